#include "Firewall.h"

#include "Json.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <set>

namespace lanyx::netcheck {

namespace {

// Whether a rule's conditions hold for a UDP datagram to the port.
enum class Match : std::uint8_t { Never, Always, Maybe };

Match both(Match a, Match b) {
    if (a == Match::Never || b == Match::Never) return Match::Never;
    if (a == Match::Maybe || b == Match::Maybe) return Match::Maybe;
    return Match::Always;
}

enum class Verdict : std::uint8_t { None, Accept, Drop, Reject, Jump, Goto, Return };

struct Rule {
    Match match = Match::Always;
    Verdict verdict = Verdict::None;
    std::string target;  // of a jump or goto
    std::string id;
};

struct Chain {
    std::string family, table, name;
    std::string policy;  // "drop", "accept"; empty for a chain jumped to
    std::vector<Rule> rules;
};

// A chain's key among those of one family and table.
std::string keyOf(const std::string& family, const std::string& table, const std::string& name) {
    return family + '\n' + table + '\n' + name;
}

// Where a datagram goes through a chain: accepted, stopped by a block, or
// on (past the chain's end, or returned).
struct Outcome {
    enum class Kind : std::uint8_t { Accepted, Blocked, Passed } kind = Kind::Passed;
    Block block;
};

constexpr int kMaxJumps = 16;

Outcome walk(const std::map<std::string, Chain>& chains, const Chain& chain, int depth) {
    for (const auto& r : chain.rules) {
        if (r.match == Match::Never) continue;
        switch (r.verdict) {
        case Verdict::None: break;
        case Verdict::Accept: return {Outcome::Kind::Accepted, {}};
        case Verdict::Drop:
        case Verdict::Reject:
            if (r.match == Match::Always)
                return {Outcome::Kind::Blocked,
                        Block{false, chain.family, chain.table, chain.name, r.id, r.verdict == Verdict::Reject}};
            break;
        case Verdict::Return:
            if (r.match == Match::Always) return {};
            break;
        case Verdict::Jump:
        case Verdict::Goto: {
            const auto to = chains.find(keyOf(chain.family, chain.table, r.target));
            if (to == chains.end() || depth >= kMaxJumps) break;
            const auto inner = walk(chains, to->second, depth + 1);
            if (inner.kind == Outcome::Kind::Accepted) return inner;
            // A block behind a conditional jump is not sure.
            if (inner.kind == Outcome::Kind::Blocked && r.match == Match::Always) return inner;
            if (r.verdict == Verdict::Goto && r.match == Match::Always) return {};
            break;
        }
        }
    }
    return {};
}

std::vector<Block> blocksOf(const std::map<std::string, Chain>& chains, const std::vector<std::string>& base) {
    std::vector<Block> out;
    for (const auto& key : base) {
        const auto& chain = chains.at(key);
        const auto o = walk(chains, chain, 0);
        if (o.kind == Outcome::Kind::Blocked) out.push_back(o.block);
        else if (o.kind == Outcome::Kind::Passed && (chain.policy == "drop" || chain.policy == "DROP"))
            out.push_back(Block{true, chain.family, chain.table, chain.name, {}, false});
    }
    return out;
}

std::optional<long> number(std::string_view s) {
    long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// ---- nft ----------------------------------------------------------------------

// Whether the value (a number, a word, a set, a range) holds what `is`
// accepts: Always yes, Never no, Maybe when it cannot be told.
Match holds(const Json& v, const std::function<Match(const Json&)>& is, int depth = 0) {
    if (depth > 4) return Match::Maybe;
    if (v.isArray() || (v.isObject() && v.get("set"))) {
        const Json& items = v.isArray() ? v : *v.get("set");
        if (!items.isArray()) return is(items);
        Match any = Match::Never;
        for (const auto& item : items.items) {
            const auto m = holds(item, is, depth + 1);
            if (m == Match::Always) return Match::Always;
            if (m == Match::Maybe) any = Match::Maybe;
        }
        return any;
    }
    return is(v);
}

std::optional<double> numberIn(const Json& v) {
    if (v.isNumber()) return v.number;
    if (v.isString())
        if (const auto n = number(v.text)) return static_cast<double>(*n);
    return std::nullopt;
}

Match portIs(const Json& v, std::uint16_t port) {
    if (const auto n = numberIn(v)) return *n == port ? Match::Always : Match::Never;
    if (const Json* range = v.get("range"); range && range->isArray() && range->items.size() == 2) {
        const auto lo = numberIn(range->items[0]);
        const auto hi = numberIn(range->items[1]);
        if (lo && hi) return *lo <= port && port <= *hi ? Match::Always : Match::Never;
    }
    return Match::Maybe;
}

Match protoIs(const Json& v) {
    if (v.isString()) return v.text == "udp" ? Match::Always : Match::Never;
    if (const auto n = numberIn(v)) return *n == 17 ? Match::Always : Match::Never;
    return Match::Maybe;
}

// `equal` for "==" and "in" (what nft prints without an op); false for "!=".
Match withOp(Match m, const std::string& op) {
    if (op.empty() || op == "==" || op == "in") return m;
    if (op == "!=") return m == Match::Always ? Match::Never : m == Match::Never ? Match::Always : Match::Maybe;
    return Match::Maybe;
}

Match nftMatch(const Json& match, std::uint16_t port) {
    const Json* left = match.get("left");
    const Json* right = match.get("right");
    const std::string op = match.string("op");
    if (!left || !right) return Match::Maybe;
    if (const Json* payload = left->get("payload")) {
        const auto proto = payload->string("protocol");
        const auto field = payload->string("field");
        if (field == "dport" && (proto == "udp" || proto == "th"))
            return withOp(holds(*right, [port](const Json& j) { return portIs(j, port); }), op);
        if ((proto == "ip" && field == "protocol") || (proto == "ip6" && field == "nexthdr"))
            return withOp(holds(*right, protoIs), op);
        // A field of another transport protocol: the datagram is no such packet.
        if (proto == "tcp" || proto == "sctp" || proto == "dccp" || proto == "icmp" || proto == "icmpv6")
            return op == "!=" ? Match::Maybe : Match::Never;
        return Match::Maybe;
    }
    if (const Json* meta = left->get("meta")) {
        const auto key = meta->string("key");
        if (key == "l4proto") return withOp(holds(*right, protoIs), op);
        if (key == "iifname" || key == "iif")
            return withOp(holds(*right,
                                [](const Json& j) {
                                    return j.isString() && j.text == "lo" ? Match::Always : Match::Maybe;
                                }),
                          op) == Match::Always
                       ? Match::Never  // only what comes from this computer itself
                       : Match::Maybe;
        return Match::Maybe;
    }
    if (const Json* ct = left->get("ct"); ct && ct->string("key") == "state") {
        // Peers' datagrams are new to the connection tracking.
        const auto m = holds(*right, [](const Json& j) {
            return j.isString() && j.text == "new" ? Match::Always : Match::Never;
        });
        return withOp(m == Match::Never ? Match::Never : Match::Maybe, op);
    }
    return Match::Maybe;
}

Rule nftRule(const Json& rule, std::uint16_t port) {
    Rule r;
    if (const Json* h = rule.get("handle")) {
        // Only a whole number in range is one: converting any other is undefined.
        if (h->isNumber() && h->number >= 0 && h->number < 9.0e15)
            r.id = std::to_string(static_cast<long long>(h->number));
    }
    const Json* exprs = rule.get("expr");
    if (!exprs || !exprs->isArray()) {
        r.match = Match::Never;
        return r;
    }
    for (const auto& e : exprs->items) {
        if (!e.isObject() || e.items.empty()) continue;
        const auto& name = e.keys.front();
        const auto& body = e.items.front();
        if (name == "match") r.match = both(r.match, nftMatch(body, port));
        else if (name == "accept") r.verdict = Verdict::Accept;
        else if (name == "drop") r.verdict = Verdict::Drop;
        else if (name == "reject") r.verdict = Verdict::Reject;
        else if (name == "return") r.verdict = Verdict::Return;
        else if (name == "jump" || name == "goto") {
            r.verdict = name == "jump" ? Verdict::Jump : Verdict::Goto;
            r.target = body.string("target");
        } else if (name != "counter" && name != "log" && name != "comment" && name != "notrack")
            r.match = both(r.match, Match::Maybe);  // a limit, a quota, a set lookup...
        if (r.verdict != Verdict::None) break;      // what follows a verdict never runs
    }
    return r;
}

// ---- iptables-save ------------------------------------------------------------

// Words of a line, quotes as iptables-save writes them ("a comment").
std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                w += line[i++];
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
        }
        out.push_back(std::move(w));
    }
    return out;
}

Match portsHold(std::string_view list, std::uint16_t port) {
    // "1414", "1400:1500", "80,443,1414" (multiport)
    Match any = Match::Never;
    std::size_t start = 0;
    while (start <= list.size()) {
        auto end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        const auto item = list.substr(start, end - start);
        const auto colon = item.find(':');
        const auto lo = number(item.substr(0, colon));
        const auto hi = colon == std::string_view::npos ? lo : number(item.substr(colon + 1));
        if (!lo || !hi) any = Match::Maybe;
        else if (*lo <= port && port <= *hi) return Match::Always;
        start = end + 1;
    }
    return any;
}

Rule iptablesRule(const std::vector<std::string>& w, std::size_t from, std::uint16_t port) {
    Rule r;
    bool negate = false;
    for (std::size_t i = from; i < w.size(); ++i) {
        const auto& opt = w[i];
        if (opt == "!") {
            negate = true;
            continue;
        }
        // The option's arguments: the words up to the next option.
        std::vector<std::string> args;
        std::size_t j = i + 1;
        for (; j < w.size() && w[j] != "!" && !(w[j].size() > 1 && w[j][0] == '-'); ++j) args.push_back(w[j]);
        const std::string arg = args.empty() ? std::string() : args.front();
        Match m = Match::Always;
        if (opt == "-j" || opt == "--jump" || opt == "-g" || opt == "--goto") {
            const bool jump = opt == "-j" || opt == "--jump";
            if (arg == "ACCEPT") r.verdict = Verdict::Accept;
            else if (arg == "DROP") r.verdict = Verdict::Drop;
            else if (arg == "REJECT") r.verdict = Verdict::Reject;
            else if (arg == "RETURN") r.verdict = Verdict::Return;
            else if (!arg.empty()) {
                // A chain of the table's own, or a target that decides nothing here
                // (LOG, MARK): the walk finds no chain by that name and goes on.
                r.verdict = jump ? Verdict::Jump : Verdict::Goto;
                r.target = arg;
            }
            // The target's own options follow: none is a condition.
            break;
        }
        if (opt == "-p" || opt == "--protocol") {
            m = arg == "udp" || arg == "17" || arg == "all" || arg == "0" ? Match::Always : Match::Never;
        } else if (opt == "--dport" || opt == "--destination-port" || opt == "--dports" ||
                   opt == "--destination-ports") {
            m = portsHold(arg, port);
        } else if (opt == "-i" || opt == "--in-interface") {
            m = arg == "lo" ? Match::Never : Match::Maybe;
            if (negate && arg == "lo") {
                m = Match::Maybe;
                negate = false;
            }
        } else if (opt == "--state" || opt == "--ctstate") {
            m = arg.find("NEW") != std::string::npos ? Match::Maybe : Match::Never;
        } else if (opt == "-m" || opt == "--match" || opt == "--comment" || opt == "-c" || opt == "--set-counters") {
            m = Match::Always;  // a module loaded, a comment, counters: no condition
            negate = false;
        } else {
            m = Match::Maybe;
        }
        if (negate) m = m == Match::Always ? Match::Never : m == Match::Never ? Match::Always : Match::Maybe;
        negate = false;
        r.match = both(r.match, m);
        i = j - 1;
    }
    return r;
}

}  // namespace

std::optional<std::vector<Block>> nftBlocks(std::string_view json, std::uint16_t port) {
    const auto doc = parseJson(json);
    if (!doc) return std::nullopt;
    const Json* list = doc->get("nftables");
    if (!list || !list->isArray()) return std::nullopt;
    std::map<std::string, Chain> chains;
    std::vector<std::string> base;
    for (const auto& item : list->items) {
        if (const Json* c = item.get("chain"); c && c->isObject()) {
            Chain chain{c->string("family"), c->string("table"), c->string("name"), {}, {}};
            const auto key = keyOf(chain.family, chain.table, chain.name);
            const auto hook = c->string("hook");
            const bool filters = c->string("type") == "filter" && (chain.family == "inet" || chain.family == "ip") &&
                                 (hook == "input" || hook == "prerouting");
            if (filters) chain.policy = c->string("policy").empty() ? "accept" : c->string("policy");
            if (chains.emplace(key, std::move(chain)).second && filters) base.push_back(key);
        } else if (const Json* r = item.get("rule"); r && r->isObject()) {
            const auto it = chains.find(keyOf(r->string("family"), r->string("table"), r->string("chain")));
            if (it != chains.end()) it->second.rules.push_back(nftRule(*r, port));
        }
    }
    return blocksOf(chains, base);
}

std::vector<Block> iptablesBlocks(std::string_view text, std::uint16_t port) {
    std::map<std::string, Chain> chains;
    std::vector<std::string> base;
    std::map<std::string, int> counts;
    std::string table;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '*') {
            table = std::string(line.substr(1));
            continue;
        }
        if (line == "COMMIT") {
            table.clear();
            continue;
        }
        if (table.empty()) continue;
        auto w = wordsOf(line);
        if (w.empty()) continue;
        if (line.front() == ':') {
            // ":INPUT DROP [0:0]": a built-in chain with its policy, or "-" for a user chain.
            Chain c{"ip", table, w[0].substr(1), w.size() > 1 && w[1] != "-" ? w[1] : std::string(), {}};
            const auto key = keyOf(c.family, table, c.name);
            const bool looked = (table == "filter" && c.name == "INPUT") ||
                                (table == "raw" && c.name == "PREROUTING") ||
                                (table == "mangle" && (c.name == "PREROUTING" || c.name == "INPUT"));
            if (chains.emplace(key, std::move(c)).second && looked) base.push_back(key);
            continue;
        }
        std::size_t from = 0;
        if (!w[0].empty() && w[0].front() == '[') from = 1;  // counters of iptables-save -c
        if (w.size() < from + 2 || (w[from] != "-A" && w[from] != "--append")) continue;
        const auto key = keyOf("ip", table, w[from + 1]);
        const auto it = chains.find(key);
        if (it == chains.end()) continue;
        auto rule = iptablesRule(w, from + 2, port);
        rule.id = std::to_string(++counts[key]);
        it->second.rules.push_back(std::move(rule));
    }
    return blocksOf(chains, base);
}

}  // namespace lanyx::netcheck
