// The readers of what the system shows: nft's JSON, iptables-save, the
// kernel's route and UDP tables.
#include "Firewall.h"
#include "Json.h"
#include "SystemTables.h"

#include <gtest/gtest.h>

#include <string>

using namespace lanyx::netcheck;

namespace {

// A rule set of one table inet filter with an input chain of `policy` and
// the rules' expressions given (JSON arrays), handles from 4 on.
std::string nftSet(const std::string& policy, const std::vector<std::string>& rules,
                   const std::string& extraChains = {}) {
    std::string s = R"({"nftables": [{"metainfo": {"version": "1.0.6", "json_schema_version": 1}},
      {"table": {"family": "inet", "name": "filter", "handle": 1}},
      {"chain": {"family": "inet", "table": "filter", "name": "input", "handle": 1, "type": "filter",
                 "hook": "input", "prio": 0, "policy": ")" +
                    policy + R"("}})" + extraChains;
    int handle = 4;
    for (const auto& r : rules)
        s += R"(, {"rule": {"family": "inet", "table": "filter", "chain": "input", "handle": )" +
             std::to_string(handle++) + R"(, "expr": )" + r + "}}";
    return s + "]}";
}

const std::string kUdp1414 =
    R"({"match": {"op": "==", "left": {"payload": {"protocol": "udp", "field": "dport"}}, "right": 1414}})";
const std::string kCtEstablished =
    R"({"match": {"op": "in", "left": {"ct": {"key": "state"}}, "right": {"set": ["established", "related"]}}})";
const std::string kFromLan =
    R"({"match": {"op": "==", "left": {"payload": {"protocol": "ip", "field": "saddr"}}, "right": {"prefix": {"addr": "192.168.1.0", "len": 24}}}})";
const std::string kLo = R"({"match": {"op": "==", "left": {"meta": {"key": "iifname"}}, "right": "lo"}})";
const std::string kUdpProto = R"({"match": {"op": "==", "left": {"meta": {"key": "l4proto"}}, "right": "udp"}})";
const std::string kTcp22 =
    R"({"match": {"op": "==", "left": {"payload": {"protocol": "tcp", "field": "dport"}}, "right": 22}})";

struct NftCase {
    const char* name;
    std::string ruleset;
    // "" when nothing stops the port; else "rule:HANDLE:drop|reject" or "policy:CHAIN".
    std::string blocked;
};

std::string describe(const std::vector<Block>& blocks) {
    std::string s;
    for (const auto& b : blocks)
        s += (s.empty() ? "" : ",") +
             (b.policy ? "policy:" + b.chain : "rule:" + b.rule + ":" + (b.rejects ? "reject" : "drop"));
    return s;
}

}  // namespace

TEST(NftRules, WhatStopsUdp1414) {
    const std::string udpPorts =
        R"({"match": {"op": "==", "left": {"payload": {"protocol": "udp", "field": "dport"}}, "right": {"set": [53, {"range": [1400, 1500]}]}}})";
    const std::string thNot =
        R"({"match": {"op": "!=", "left": {"payload": {"protocol": "th", "field": "dport"}}, "right": 1414}})";
    const std::string jumpLanyx = R"({"jump": {"target": "lanyx"}})";
    const std::string lanyxChain =
        R"(, {"chain": {"family": "inet", "table": "filter", "name": "lanyx", "handle": 9}})";
    const std::string lanyxDrop =
        R"(, {"rule": {"family": "inet", "table": "filter", "chain": "lanyx", "handle": 10, "expr": [{"drop": null}]}})";
    const NftCase cases[] = {
        {"drop udp dport 1414",
         nftSet("accept", {"[" + kUdp1414 + R"(, {"counter": {"packets": 0, "bytes": 0}}, {"drop": null}])"}),
         "rule:4:drop"},
        {"reject",
         nftSet("accept", {"[" + kUdp1414 + R"(, {"reject": {"type": "icmpx", "expr": "port-unreachable"}}])"}),
         "rule:4:reject"},
        {"accept before drop",
         nftSet("accept", {"[" + kUdp1414 + R"(, {"accept": null}])", "[" + kUdp1414 + R"(, {"drop": null}])"}), ""},
        {"policy drop, no accept",
         nftSet("drop", {"[" + kCtEstablished + R"(, {"accept": null}])", "[" + kLo + R"(, {"accept": null}])",
                         "[" + kTcp22 + R"(, {"accept": null}])"}),
         "policy:input"},
        {"policy drop, accepted from the LAN",
         nftSet("drop", {"[" + kFromLan + ", " + kUdp1414 + R"(, {"accept": null}])"}), ""},
        {"policy drop, all udp accepted", nftSet("drop", {"[" + kUdpProto + R"(, {"accept": null}])"}), ""},
        {"drop of everything", nftSet("accept", {R"([{"drop": null}])"}), "rule:4:drop"},
        {"drop of a port range with it", nftSet("accept", {"[" + udpPorts + R"(, {"drop": null}])"}), "rule:4:drop"},
        {"drop of all but 1414", nftSet("accept", {"[" + thNot + R"(, {"drop": null}])"}), ""},
        {"drop from one source only", nftSet("accept", {"[" + kFromLan + R"(, {"drop": null}])"}), ""},
        {"drop of tcp", nftSet("accept", {"[" + kTcp22 + R"(, {"drop": null}])"}), ""},
        {"drop in a chain jumped to", nftSet("accept", {"[" + jumpLanyx + "]"}, lanyxChain + lanyxDrop),
         "rule:10:drop"},
        {"jump to a missing chain", nftSet("accept", {"[" + jumpLanyx + "]"}), ""},
        {"empty, accepting", nftSet("accept", {}), ""},
    };
    for (const auto& c : cases) {
        const auto blocks = nftBlocks(c.ruleset, 1414);
        ASSERT_TRUE(blocks) << c.name;
        EXPECT_EQ(describe(*blocks), c.blocked) << c.name;
    }
}

TEST(NftRules, NamesTheTableAndChain) {
    const auto blocks = nftBlocks(nftSet("accept", {"[" + kUdp1414 + R"(, {"drop": null}])"}), 1414);
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->size(), 1u);
    EXPECT_EQ((*blocks)[0].family, "inet");
    EXPECT_EQ((*blocks)[0].table, "filter");
    EXPECT_EQ((*blocks)[0].chain, "input");
}

TEST(NftRules, JumpLoopsEnd) {
    const std::string loop = R"(, {"chain": {"family": "inet", "table": "filter", "name": "a", "handle": 9}},
      {"rule": {"family": "inet", "table": "filter", "chain": "a", "handle": 10, "expr": [{"jump": {"target": "a"}}]}})";
    const auto blocks = nftBlocks(nftSet("drop", {R"([{"jump": {"target": "a"}}])"}, loop), 1414);
    ASSERT_TRUE(blocks);
    EXPECT_EQ(describe(*blocks), "policy:input");
}

TEST(NftRules, NotARuleSet) {
    for (const char* text : {"", "nft: Operation not permitted", "{\"nftables\": 3}", "[1, 2", "{\"a\": [}"})
        EXPECT_FALSE(nftBlocks(text, 1414)) << text;
}

TEST(Json, DepthIsBounded) {
    EXPECT_FALSE(parseJson(std::string(kMaxJsonDepth + 2, '[') + std::string(kMaxJsonDepth + 2, ']')));
    EXPECT_TRUE(parseJson(std::string(10, '[') + std::string(10, ']')));
    const auto v = parseJson(R"({"a": "x\u00e9\n", "n": -1.5e2, "t": true})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->string("a"), "x\xC3\xA9\n");
    EXPECT_EQ(v->get("n")->number, -150);
}

TEST(IptablesRules, WhatStopsUdp1414) {
    struct Case {
        const char* name;
        std::string text;
        std::string blocked;
    };
    const auto filter = [](const std::string& policy, const std::string& rules) {
        return "# Generated by iptables-save\n*filter\n:INPUT " + policy +
               " [0:0]\n:FORWARD ACCEPT [0:0]\n:OUTPUT ACCEPT [0:0]\n:LANYX - [0:0]\n" + rules + "COMMIT\n";
    };
    const Case cases[] = {
        {"drop udp dport 1414", filter("ACCEPT", "-A INPUT -p udp -m udp --dport 1414 -j DROP\n"), "rule:1:drop"},
        {"reject after another rule",
         filter("ACCEPT",
                "-A INPUT -p tcp -m tcp --dport 22 -j ACCEPT\n-A INPUT -p udp -j REJECT --reject-with "
                "icmp-port-unreachable\n"),
         "rule:2:reject"},
        {"accept before drop",
         filter("ACCEPT", "-A INPUT -s 192.168.1.0/24 -p udp -m udp --dport 1414 -j ACCEPT\n-A INPUT -j DROP\n"), ""},
        {"policy drop, no accept",
         filter("DROP",
                "-A INPUT -m conntrack --ctstate RELATED,ESTABLISHED -j ACCEPT\n-A INPUT -i lo -j ACCEPT\n-A INPUT -p "
                "tcp --dport 22 -j ACCEPT\n"),
         "policy:INPUT"},
        {"policy drop, multiport accept",
         filter("DROP",
                "-A INPUT -p udp -m multiport --dports 1414,1415 -m comment --comment \"Lanyx here\" -j ACCEPT\n"),
         ""},
        {"drop of a range with it", filter("ACCEPT", "-A INPUT -p udp --dport 1400:1500 -j DROP\n"), "rule:1:drop"},
        {"drop of all but udp", filter("ACCEPT", "-A INPUT ! -p udp -j DROP\n"), ""},
        {"drop in a chain jumped to", filter("ACCEPT", "-A INPUT -p udp -j LANYX\n-A LANYX -j DROP\n"), "rule:1:drop"},
        {"logged, then accepted", filter("DROP", "-A INPUT -p udp -j LOG\n-A INPUT -p udp --dport 1414 -j ACCEPT\n"),
         ""},
        {"counters of -c",
         "*filter\n:INPUT ACCEPT [0:0]\n[12:3400] -A INPUT -p udp -m udp --dport 1414 -j DROP\nCOMMIT\n",
         "rule:1:drop"},
        {"nothing printed", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(iptablesBlocks(c.text, 1414)), c.blocked) << c.name;
}

TEST(Routes, DefaultRouteDevice) {
    const std::string head = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* name;
        std::string table;
        std::optional<std::string> device;
    };
    const Case cases[] = {
        {"through eth0",
         head + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\neth0\t0001A8C0\t00000000\t0001\t0\t0\t10"
                "0\t00FFFFFF\t0\t0\t0\n",
         "eth0"},
        {"through tun0, lower metric",
         head + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\ntun0\t00000000\t00000000\t0001\t0\t0\t50"
                "\t00000000\t0\t0\t0\n",
         "tun0"},
        {"through wg0",
         head + "wg0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\neth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t"
                "00FFFFFF\t0\t0\t0\n",
         "wg0"},
        {"a default route that is down", head + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
         std::nullopt},
        {"none", head + "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", std::nullopt},
        {"damaged lines", head + "eth0\tzz\t0\t1\neth0 00000000\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(defaultRouteDevice(routesOf(c.table)), c.device) << c.name;
}

TEST(Routes, TunnelKinds) {
    struct Case {
        const char* name;
        std::optional<int> type;
        bool tunFlags;
        const char* kind;
    };
    const Case cases[] = {
        {"tun0", 65534, true, "tun"},       {"tap0", 1, true, "tap"},
        {"wg0", 65534, false, "wireguard"}, {"ppp0", 512, false, "ppp"},
        {"gre1", 778, false, "tunnel"},     {"eth0", 1, false, ""},
        {"wlan0", std::nullopt, false, ""}, {"tun9", std::nullopt, false, "tun"},
    };
    for (const auto& c : cases) EXPECT_EQ(tunnelKind(c.name, c.type, c.tunFlags), c.kind) << c.name;
}

TEST(ProcNetUdp, SocketsOnThePort) {
    const std::string table =
        "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode ref pointer "
        "drops\n"
        "  312: 00000000:0586 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 48211 2 "
        "0000000000000000 0\n"
        "  313: 0100007F:0586 00000000:0000 07 00000000:00000000 00:00000000 00000000     0        0 48212 2 "
        "0000000000000000 0\n"
        "  400: 00000000:0035 00000000:0000 07 00000000:00000000 00:00000000 00000000     0        0 999 2 "
        "0000000000000000 0\n"
        "  401: 00000000:0586 00000000:0000 07 00000000:00000000 00:00000000 00000000     0        0 0 2 "
        "0000000000000000 0\n"
        "  garbage line\n";
    const auto sockets = socketsOnPort(table, 1414);
    ASSERT_EQ(sockets.size(), 2u);
    EXPECT_EQ(sockets[0].inode, 48211u);
    EXPECT_EQ(sockets[0].localAddress, 0u);
    EXPECT_EQ(sockets[1].localAddress, 0x7F000001u);
    EXPECT_TRUE(socketsOnPort(table, 1415).empty());
}

TEST(ProcNetUdp, SocketLinks) {
    EXPECT_EQ(socketInode("socket:[48211]"), 48211u);
    for (const char* t : {"pipe:[48211]", "socket:[]", "socket:[12", "/dev/null", "socket:[1x]"})
        EXPECT_FALSE(socketInode(t)) << t;
}
