#include "NetCheck.h"

#include "Cp1252.h"
#include "Firewall.h"
#include "SystemTables.h"
#include "Wire.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace lanyx::netcheck {

void CheckProbes::add(CheckProbe* probe) {
    if (probe && std::find(probes_.begin(), probes_.end(), probe) == probes_.end()) probes_.push_back(probe);
}

void CheckProbes::remove(CheckProbe* probe) {
    probes_.erase(std::remove(probes_.begin(), probes_.end(), probe), probes_.end());
}

std::string probeDatagram(const std::string& probeName) {
    // As ChatNode::RequestRoster asks: a prober's status, which every copy
    // (ours and those of the original program) answers with its presence.
    return cp1252::fromUtf8(probeName + "|" + std::string(wire::StatusAnnounce) + "0");
}

namespace {

bool ours(const std::string& program) {
    return program == "lanyx" || program == "lanyx-cli" || program.rfind("lanyx-cli-", 0) == 0;
}

std::string portText(std::uint16_t port) {
    return std::to_string(port);
}

}  // namespace

std::vector<Finding> checkPort(System& system, const CheckOptions& options) {
    const auto port = portText(options.port);
    const auto own = system.ownPid();
    std::vector<System::Holder> others;
    for (const auto& h : system.udpHolders(options.port))
        if (h.pid != own) others.push_back(h);
    std::vector<Finding> out;
    const System::Holder* stranger = nullptr;
    for (const auto& h : others)
        if (!ours(h.program)) {
            stranger = &h;
            break;
        }
    std::optional<std::string> bindError;
    if (!options.ownSocket) bindError = system.tryBind(options.port);
    if (bindError) {
        if (stranger)
            out.push_back(
                {State::Problem, Code::PortHeldByOther, {port, stranger->program, std::to_string(stranger->pid)}});
        else out.push_back({State::Problem, Code::PortCannotBind, {port, *bindError}});
        return out;
    }
    out.push_back({State::Ok, options.ownSocket ? Code::PortHeldByUs : Code::PortFree, {port}});
    if (stranger)
        out.push_back(
            {State::Warning, Code::PortSharedWithOther, {port, stranger->program, std::to_string(stranger->pid)}});
    else if (!others.empty())
        out.push_back(
            {State::Ok, Code::PortSharedWithOurs, {port, others.front().program, std::to_string(others.front().pid)}});
    return out;
}

std::vector<Finding> checkFirewall(System& system, std::uint16_t port) {
    std::vector<Finding> out;
    const auto report = [&](const std::string& tool, const std::vector<Block>& blocks) {
        if (blocks.empty()) out.push_back({State::Ok, Code::FirewallOpen, {tool}});
        for (const auto& b : blocks) {
            if (b.policy)
                out.push_back(
                    {State::Problem, Code::FirewallPolicyDrops, {tool, b.family, b.table, b.chain, portText(port)}});
            else
                out.push_back(
                    {State::Problem,
                     Code::FirewallDrops,
                     {tool, b.family, b.table, b.chain, b.rule, b.rejects ? "rejects" : "drops", portText(port)}});
        }
    };
    const auto nft = system.run({"nft", "-j", "list", "ruleset"});
    if (nft.how == System::Output::How::Refused) {
        out.push_back({State::Unknown, Code::FirewallUnreadable, {"nft"}});
    } else if (nft.how == System::Output::How::Ran) {
        // An empty rule set prints nothing at all on some versions.
        if (nft.text.find_first_not_of(" \t\r\n") == std::string::npos) report("nft", {});
        else if (const auto blocks = nftBlocks(nft.text, port)) report("nft", *blocks);
        else out.push_back({State::Unknown, Code::FirewallUnreadable, {"nft"}});
    }
    const auto ipt = system.run({"iptables-save"});
    if (ipt.how == System::Output::How::Refused)
        out.push_back({State::Unknown, Code::FirewallUnreadable, {"iptables"}});
    else if (ipt.how == System::Output::How::Ran) report("iptables", iptablesBlocks(ipt.text, port));
    return out;
}

Finding checkRoute(System& system) {
    const auto table = system.readFile("/proc/net/route");
    if (!table) return {State::Unknown, Code::RouteNone, {}};
    const auto device = defaultRouteDevice(routesOf(*table));
    if (!device) return {State::Ok, Code::RouteNone, {}};
    // A device name from the kernel's table: never a path of its own.
    if (device->find('/') != std::string::npos || *device == "." || *device == "..")
        return {State::Ok, Code::RouteDirect, {*device}};
    const std::string sys = "/sys/class/net/" + *device;
    std::optional<int> type;
    if (const auto t = system.readFile(sys + "/type")) {
        int v = 0;
        const auto first = t->data();
        const auto last = first + t->find_last_not_of(" \r\n") + 1;
        if (const auto [end, ec] = std::from_chars(first, last, v); ec == std::errc() && end == last) type = v;
    }
    const bool tunFlags = system.readFile(sys + "/tun_flags").has_value();
    const auto kind = tunnelKind(*device, type, tunFlags);
    if (!kind.empty()) return {State::Warning, Code::RouteThroughTunnel, {*device, kind}};
    return {State::Ok, Code::RouteDirect, {*device}};
}

std::vector<Finding> checkAnswers(const std::vector<net::LocalNetwork>& networks, const System::Heard& heard,
                                  const CheckOptions& options) {
    std::vector<Finding> out;
    if (networks.empty()) out.push_back({State::Problem, Code::NoInterface, {}});
    std::set<std::string> remote;
    const auto local = [&](IpAddress a) {
        return std::any_of(networks.begin(), networks.end(),
                           [a](const net::LocalNetwork& n) { return n.address == a; });
    };
    for (std::size_t i = 0; i < networks.size(); ++i) {
        const auto& n = networks[i];
        std::set<std::string> answered;
        for (const auto& s : heard.sources)
            if (s.isV4() && n.holds(s) && !local(s)) answered.insert(s.toString());
        std::vector<std::string> details{n.name, n.subnet().toString(), n.broadcast.toString(),
                                         std::to_string(answered.size())};
        // The address itself, not the subnet's: "10.1.0.5/16".
        details[1] = n.address.toString() + "/" + std::to_string(n.prefixLength());
        if (i < heard.sendErrors.size() && heard.sendErrors[i]) {
            details.push_back(*heard.sendErrors[i]);
            out.push_back({State::Problem, Code::InterfaceSendFailed, std::move(details)});
        } else {
            out.push_back({answered.empty() ? State::Warning : State::Ok,
                           answered.empty() ? Code::InterfaceSilent : Code::InterfaceAnswered, std::move(details)});
        }
    }
    std::vector<IpAddress> all = heard.sources;
    all.insert(all.end(), options.knownSources.begin(), options.knownSources.end());
    for (const auto& s : all)
        if (s.isV4() && !s.isLoopback() && !net::onLocalSubnet(s, networks) && !local(s)) remote.insert(s.toString());
    if (!remote.empty()) {
        std::string list;
        for (const auto& r : remote) list += (list.empty() ? "" : ",") + r;
        out.push_back({State::Ok, Code::RemoteHeard, {std::to_string(remote.size()), list}});
    } else if (options.listedDestinations == 0) {
        out.push_back({State::Ok, Code::RemoteNoneListed, {}});
    } else {
        out.push_back({State::Warning, Code::RemoteNoneHeard, {std::to_string(options.listedDestinations)}});
    }
    return out;
}

std::vector<Finding> runCheck(System& system, const CheckOptions& options, const std::vector<CheckProbe*>& probes) {
    std::vector<Finding> out;
    if (!system.supported()) {
        out.push_back(
            {State::Unknown, Code::Other, {"check", "The network check cannot look at this system.", "unsupported"}});
        for (auto* p : probes) {
            auto more = p->run();
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }
    out = checkPort(system, options);
    const auto networks = system.interfaces();
    // The probe needs the port: when it cannot be had, nothing can be heard.
    const bool portUsable = !anyProblem(out);
    System::Heard heard;
    if (portUsable && !networks.empty())
        heard = system.probe(networks, probeDatagram(options.probeName), options.port, options.listenMs);
    auto answers = checkAnswers(networks, heard, options);
    if (!portUsable)
        for (auto& f : answers)
            if (f.code == Code::InterfaceSilent) f.state = State::Unknown;
    out.insert(out.end(), answers.begin(), answers.end() - 1);
    const auto firewall = checkFirewall(system, options.port);
    out.insert(out.end(), firewall.begin(), firewall.end());
    out.push_back(checkRoute(system));
    out.push_back(answers.back());
    for (auto* p : probes) {
        auto more = p->run();
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

}  // namespace lanyx::netcheck
