// What the network check reads off the system (nft's JSON, iptables-save's
// text, the kernel's route and UDP tables) is whatever the tools and the
// kernel print: each reader may find nothing and never crashes; what it
// reports holds together.
#include "Firewall.h"
#include "Json.h"
#include "SystemTables.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace lanyx::netcheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto blocks = nftBlocks(text, 1414))
        for (const auto& b : *blocks)
            if (!b.policy && b.rule.size() > 16) std::abort();  // a handle is a number below 2^53
    for (const auto& b : iptablesBlocks(text, 1414))
        if (b.family != "ip" || (!b.policy && b.rule.empty())) std::abort();
    const auto routes = routesOf(text);
    if (const auto device = defaultRouteDevice(routes); device && device->empty()) std::abort();
    for (const auto& s : socketsOnPort(text, 1414))
        if (s.inode == 0) std::abort();
    (void)socketInode(text);
    (void)parseJson(text);
    return 0;
}
