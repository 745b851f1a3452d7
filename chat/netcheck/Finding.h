#pragma once
// One result of the network check: how it stands (a state), what it is
// about (a code) and what it found (the port, the interface, the rule's
// table and chain). Words for people and the machine-readable line are
// made from the code and the details, never kept in the finding.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanyx::netcheck {

enum class State : std::uint8_t { Ok, Warning, Problem, Unknown };

enum class Code : std::uint8_t {
    // The port: %1 the port; %2 the program, %3 its process number; %2 the
    // system's words when it cannot be bound.
    PortHeldByUs,         // this copy holds it
    PortFree,             // nobody held it; the check could bind it
    PortSharedWithOurs,   // other copies of ours hold it too
    PortSharedWithOther,  // another program holds it beside us
    PortHeldByOther,      // another program holds it; it cannot be bound
    PortCannotBind,       // it cannot be bound, nobody known holds it
    // An interface: %1 name, %2 address/prefix, %3 broadcast, %4 copies that answered.
    InterfaceAnswered,
    InterfaceSilent,
    InterfaceSendFailed,  // %4 the system's words
    NoInterface,          // nothing up with an IPv4 broadcast address
    // The firewall: %1 the tool (nft, iptables), %2 family or table, %3 table or
    // chain, %4 chain or rule, %5 the rule (handle or number).
    FirewallOpen,         // %1 the tool: nothing found that stops the port
    FirewallDrops,        // %1 tool, %2 family, %3 table, %4 chain, %5 rule, %6 drop/reject
    FirewallPolicyDrops,  // %1 tool, %2 family, %3 table, %4 chain
    FirewallUnreadable,   // %1 tool: could not read the rules (needs root)
    // The default route: %1 the device, %2 its kind (tun, wireguard, ppp, tap, tunnel).
    RouteDirect,
    RouteThroughTunnel,
    RouteNone,
    // Copies heard from other subnets: %1 how many, %2 their addresses.
    RemoteHeard,
    RemoteNoneListed,  // none heard, no other subnet listed: nothing expected
    RemoteNoneHeard,   // %1 how many destinations are listed, none heard from
    // Findings other parts of the program add (a relay's connection):
    // %1 what it is about, %2 the words, %3 to %6 the machine words after %1;
    // the state says the rest.
    Other,
};

struct Finding {
    State state = State::Unknown;
    Code code = Code::Other;
    std::vector<std::string> details{};
};

// "ok", "warning", "problem", "unknown".
std::string_view stateWord(State state);
// A name for the code that never changes when its words do: what a
// translation is looked up by ("port-held-by-other").
std::string_view keyOf(Code code);
// The machine-readable words after the state, details filled in:
// "port 1414 bound", "firewall nft inet filter input drops udp 1414".
std::string machineWords(const Finding& finding);
// The state word, a blank and the machine words.
std::string machineLine(const Finding& finding);
// What people read, English, with what to do; %1... where the details go.
std::string_view wordsFor(Code code);
// wordsFor filled with the finding's details.
std::string englishWords(const Finding& finding);

// Whether any finding is a problem.
bool anyProblem(const std::vector<Finding>& findings);

}  // namespace lanyx::netcheck
