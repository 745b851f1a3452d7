#include "Finding.h"

#include "Error.h"

#include <algorithm>
#include <array>

namespace lanyx::netcheck {

namespace {

struct Texts {
    Code code;
    std::string_view key;
    std::string_view machine;
    std::string_view words;
};

// One row per code, in the enum's order.
constexpr std::array kTexts{
    Texts{Code::PortHeldByUs, "port-held-by-us", "port %1 bound", "UDP port %1 is bound by this copy of Lanyx."},
    Texts{Code::PortFree, "port-free", "port %1 free", "UDP port %1 is free: Lanyx can bind it."},
    Texts{Code::PortSharedWithOurs, "port-shared-with-ours", "port %1 shared %2 %3",
          "UDP port %1 is also held by another copy of Lanyx (%2, process %3): copies on one computer share it."},
    Texts{Code::PortSharedWithOther, "port-shared-with-other", "port %1 other %2 %3",
          "UDP port %1 is also held by another program, %2 (process %3): it may take datagrams meant for Lanyx. "
          "End that program or move it to another port."},
    Texts{Code::PortHeldByOther, "port-held-by-other", "port %1 held %2 %3",
          "UDP port %1 is held by another program, %2 (process %3), and Lanyx cannot bind it. "
          "End that program or move it to another port."},
    Texts{Code::PortCannotBind, "port-cannot-bind", "port %1 cannot-bind",
          "UDP port %1 cannot be bound (%2). Another program may hold it: end it, or start Lanyx again."},
    Texts{Code::InterfaceAnswered, "interface-answered", "interface %1 %2 broadcast %3 answers %4",
          "Interface %1 (%2, broadcast %3) is up; %4 other computer(s) running Lanyx answered there."},
    Texts{Code::InterfaceSilent, "interface-silent", "interface %1 %2 broadcast %3 answers 0",
          "Interface %1 (%2, broadcast %3) is up, but no other computer answered there. If a colleague runs "
          "Lanyx on this network, the firewall on either computer may drop UDP port 1414, or the access point "
          "may isolate its clients (common on guest Wi-Fi)."},
    Texts{Code::InterfaceSendFailed, "interface-send-failed", "interface %1 %2 broadcast %3 send-failed",
          "Nothing could be sent through interface %1 (%2, broadcast %3): %4. A VPN's kill switch or a "
          "firewall on this computer may stop it."},
    Texts{Code::NoInterface, "no-interface", "interface none",
          "No network interface is up with an IPv4 address that can broadcast: connect a cable or Wi-Fi."},
    Texts{Code::FirewallOpen, "firewall-open", "firewall %1 open", "The %1 rules let UDP port 1414 in."},
    Texts{Code::FirewallDrops, "firewall-drops", "firewall %1 %2 %3 %4 %6 udp %7 rule %5",
          "The firewall (%1, table %2 %3, chain %4, rule %5) %6 UDP port %7: allow the port from your local "
          "network (see the manual's \"Opening the firewall\")."},
    Texts{Code::FirewallPolicyDrops, "firewall-policy-drops", "firewall %1 %2 %3 %4 policy-drop udp %5",
          "The firewall (%1, table %2 %3, chain %4) drops what no rule accepts, and no rule accepts UDP port "
          "%5: allow the port from your local network (see the manual's \"Opening the firewall\")."},
    Texts{Code::FirewallUnreadable, "firewall-unreadable", "firewall %1 unreadable",
          "Could not read the %1 rules (needs root): run the check as root to have them looked at."},
    Texts{Code::RouteDirect, "route-direct", "route default %1", "The default route goes through %1."},
    Texts{Code::RouteThroughTunnel, "route-tunnel", "route default %1 tunnel %2",
          "The default route goes through %1, a tunnel (%2): a VPN. Lanyx still broadcasts on every local "
          "network, but a VPN's kill switch may block the local network: allow local traffic in the VPN's "
          "settings."},
    Texts{Code::RouteNone, "route-none", "route default none",
          "There is no default route: only the local networks are reached."},
    Texts{Code::RemoteHeard, "remote-heard", "remote %1 %2", "%1 copy(ies) were heard from other subnets: %2."},
    Texts{Code::RemoteNoneListed, "remote-none-listed", "remote 0 listed 0",
          "No other subnet is listed, and no copy was heard from one."},
    Texts{Code::RemoteNoneHeard, "remote-none-heard", "remote 0 listed %1",
          "%1 destination(s) on other subnets are listed, but no copy was heard from another subnet: the "
          "router between them may not pass UDP port 1414."},
    Texts{Code::Other, "other", "%1 %3 %4 %5 %6", "%2"},
};

constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (kTexts[i].code != static_cast<Code>(i)) return false;
    return true;
}
static_assert(inEnumOrder(), "one row per code, in the enum's order");

const Texts& textsOf(Code code) {
    const auto i = static_cast<std::size_t>(code);
    return i < kTexts.size() ? kTexts[i] : kTexts.back();
}

// Machine words are split by blanks: a detail with blanks (a program's
// name) keeps its blanks as "_".
std::vector<std::string> oneWordEach(const std::vector<std::string>& details) {
    std::vector<std::string> out = details;
    for (auto& d : out) {
        for (char& c : d)
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '_';
        if (d.empty()) d = "-";
    }
    return out;
}

}  // namespace

std::string_view stateWord(State state) {
    switch (state) {
    case State::Ok: return "ok";
    case State::Warning: return "warning";
    case State::Problem: return "problem";
    case State::Unknown: break;
    }
    return "unknown";
}

std::string_view keyOf(Code code) {
    return textsOf(code).key;
}

std::string machineWords(const Finding& finding) {
    auto words = fillWords(textsOf(finding.code).machine, oneWordEach(finding.details));
    // A missing detail leaves no double blank.
    std::string out;
    for (char c : words)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string machineLine(const Finding& finding) {
    return std::string(stateWord(finding.state)) + " " + machineWords(finding);
}

std::string_view wordsFor(Code code) {
    return textsOf(code).words;
}

std::string englishWords(const Finding& finding) {
    return fillWords(wordsFor(finding.code), finding.details);
}

bool anyProblem(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.state == State::Problem; });
}

}  // namespace lanyx::netcheck
