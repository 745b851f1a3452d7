#pragma once
// What in a firewall's rules stops UDP datagrams to a port: the rules as
// `nft -j list ruleset` and `iptables-save` print them, read as text. Only
// what is sure is reported: a rule that drops or rejects whatever reaches
// the port, or a chain that drops what no rule accepts where none accepts
// the port. A rule with conditions this reader does not weigh (a source
// address, a rate) counts as accepting when it accepts, and as nothing
// when it drops.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanyx::netcheck {

struct Block {
    bool policy = false;   // the chain's policy, not one rule
    std::string family;    // nft's family ("inet", "ip"); "ip" for iptables
    std::string table;     // "filter"
    std::string chain;     // "input", "INPUT"
    std::string rule;      // nft's handle, or the rule's number in its chain (1 first)
    bool rejects = false;  // rejects rather than drops
};

// Nothing when the text is not a rule set nft printed.
std::optional<std::vector<Block>> nftBlocks(std::string_view json, std::uint16_t port);
// Nothing when the text holds no table at all (what iptables-save prints
// without rules is empty, and stops nothing: an empty list).
std::vector<Block> iptablesBlocks(std::string_view text, std::uint16_t port);

}  // namespace lanyx::netcheck
