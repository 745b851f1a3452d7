// A newcomer among many of our copies, each with keys, all answering its
// join at once: figures only, nothing fails.
//   lanyx-keyed-newcomer [N] [SPREAD_MS]
// N copies (default 2000) answer with the presence our copies send (colour,
// keys, status, one companion) from addresses of their own, spread evenly
// over SPREAD_MS (default 2000, the longest reply wait), and answer what the
// newcomer sends them (its challenges, its asks). The newcomer is a whole
// chat node on a simulated clock; the copies are their secure links alone.
// Prints, at each second of that clock until every copy is pinned (or 30 s):
// listed, pinned, waiting to be pinned, without keys, conflicts; then the
// newcomer's processor time (the copies' is not counted).
#include "BenchNode.h"
#include "Crypto.h"
#include "SecureLink.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

using namespace lanyx;
using namespace lanyx::bench;
using Clock = std::chrono::steady_clock;

namespace {

std::uint64_t wallMicros() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

struct Timers : NullPorts {
    std::uint32_t ticks() override { return now; }
    void callAfter(std::uint32_t ms, std::function<void()> fn) override {
        due.push({now + ms, order++, std::move(fn)});
    }
    struct Due {
        std::uint32_t at;
        std::uint64_t order;
        std::function<void()> fn;
        bool operator>(const Due& o) const { return at != o.at ? at > o.at : order > o.order; }
    };
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    std::uint32_t now = 1000;
    std::uint64_t order = 0;
};

struct Wire : DatagramTransport {
    void open() override { open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void send(std::string_view b) override { broadcast.emplace_back(b); }
    void sendTo(IpAddress to, std::string_view b) override { unicast.emplace_back(to, std::string(b)); }
    void hand(std::string_view b, IpAddress from) { deliver(b, from); }
    std::vector<std::string> broadcast;
    std::vector<std::pair<IpAddress, std::string>> unicast;
    bool open_ = false;
};

constexpr std::uint32_t kFirst = 0x0A010002;

struct Member {
    std::string name;
    IpAddress address;
    std::unique_ptr<SecureLink> link;
};

}  // namespace

int main(int argc, char** argv) {
    if (!crypto::available()) {
        std::puts("no cryptography in this build");
        return 0;
    }
    const std::size_t n = std::max<std::size_t>(1, argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000);
    const std::uint32_t spread = argc > 2 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 2000;

    ScratchDir dir;
    Wire wire;
    Timers ports;
    NodeConfig c;
    c.dataDir = dir.path();
    c.langFile = std::filesystem::path(LANYX_SOURCE_DIR) / "resources" / "chat" / "Lang.con";
    c.logonName = c.nameForRun.emplace("newcomer");
    c.wallMicros = wallMicros;
    ChatNode node(c, wire, ports, ports, ports);
    node.readSettings();
    node.state().MyName = "newcomer";
    node.OpenNetwork();

    // What reaches the newcomer, by the time it arrives.
    struct Arrival {
        std::uint32_t at;
        std::uint64_t order;
        std::string bytes;
        IpAddress from;
        bool operator>(const Arrival& o) const { return at != o.at ? at > o.at : order > o.order; }
    };
    std::priority_queue<Arrival, std::vector<Arrival>, std::greater<>> arrivals;
    std::uint64_t order = 0;
    std::vector<Arrival> later;

    std::vector<std::unique_ptr<Member>> crowd;
    crowd.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto m = std::make_unique<Member>();
        m->name = "u" + std::to_string(i);
        m->address = IpAddress::v4(kFirst + static_cast<std::uint32_t>(i));
        SecureLink::Hooks h;
        auto* self = m.get();
        h.send = [&, self](std::string_view b) {
            arrivals.push({ports.now + 1, order++, std::string(b), self->address});
        };
        h.process = [](std::string_view, Trust) {};
        h.ticks = [&] { return ports.now; };
        h.callAfter = [](std::uint32_t, std::function<void()>) {};
        h.wallMicros = wallMicros;
        m->link = std::make_unique<SecureLink>(Identity::generate(), PinStore{}, std::filesystem::path{}, h);
        m->link->setMyName(m->name);
        crowd.push_back(std::move(m));
    }
    const auto hearNewcomer = [&] {
        for (const auto& d : wire.broadcast) {
            if (d.find("|K/") == std::string::npos) continue;
            for (auto& m : crowd) {
                Trust t;
                m->link->incoming(d, t);
            }
        }
        wire.broadcast.clear();
        for (const auto& [to, d] : wire.unicast) {
            const auto i = static_cast<std::size_t>(to.toV4() - kFirst);
            if (i >= crowd.size()) continue;
            Trust t;
            crowd[i]->link->incoming(d, t);
        }
        wire.unicast.clear();
    };
    hearNewcomer();
    // The answers: each copy's presence, its copy's datagrams together,
    // spread evenly over the wait.
    const std::uint32_t start = ports.now;
    for (std::size_t i = 0; i < n; ++i) {
        auto& m = *crowd[i];
        const auto first = order;
        m.link->sendTogether({m.name + "|C/0", m.link->announcement(), m.name + "|S/0"});
        std::vector<Arrival> mine;
        while (!arrivals.empty()) {
            mine.push_back(arrivals.top());
            arrivals.pop();
        }
        for (auto& a : mine) {
            if (a.order >= first) a.at = start + 1 + static_cast<std::uint32_t>(spread * i / n);
            later.push_back(std::move(a));
        }
    }
    for (auto& a : later) arrivals.push(std::move(a));
    later.clear();

    Clock::duration cpu{};
    const auto count = [&] {
        std::map<KeyState, std::size_t> states;
        std::size_t listed = 0;
        for (const auto& m : crowd) {
            if (node.users().findExact(m->name)) ++listed;
            ++states[node.KeyStateOf(m->name)];
        }
        std::printf("%6.1f s  listed %zu  pinned %zu  waiting %zu  without keys %zu  conflicts %zu  changed %zu\n",
                    (ports.now - start) / 1000.0, listed, states[KeyState::New] + states[KeyState::Checked],
                    states[KeyState::Unconfirmed], states[KeyState::NoKeys], states[KeyState::Conflict],
                    states[KeyState::Changed]);
        return states[KeyState::New] + states[KeyState::Checked];
    };
    std::uint32_t allPinnedAt = 0;
    for (std::uint32_t second = 1; second <= 30 && !allPinnedAt; ++second) {
        const std::uint32_t end = start + second * 1000;
        while (ports.now < end) {
            // The next thing due: an arrival or a timer, at most 1 ms on.
            std::uint32_t next = end;
            if (!arrivals.empty()) next = std::min(next, arrivals.top().at);
            if (!ports.due.empty()) next = std::min(next, ports.due.top().at);
            ports.now = std::max(ports.now, next);
            const auto t0 = Clock::now();
            while (!arrivals.empty() && arrivals.top().at <= ports.now) {
                const auto a = arrivals.top();
                arrivals.pop();
                wire.hand(a.bytes, a.from);
            }
            while (!ports.due.empty() && ports.due.top().at <= ports.now) {
                auto fn = ports.due.top().fn;
                ports.due.pop();
                fn();
            }
            cpu += Clock::now() - t0;
            hearNewcomer();
            if (ports.now == end) break;
        }
        if (count() == n) allPinnedAt = ports.now - start;
    }
    std::printf("copies: %zu, answers spread over %u ms\n", n, spread);
    if (allPinnedAt) std::printf("all pinned after %.1f s of the segment's clock\n", allPinnedAt / 1000.0);
    else std::printf("not all pinned within 30 s\n");
    std::printf("newcomer's processor time: %.2f s\n", std::chrono::duration<double>(cpu).count());
    return 0;
}
