// The check's findings from what a system shows (a fake one), their lines,
// and the run by itself after a quiet minute on a fake clock.
#include "MemorySegment.h"
#include "NetCheck.h"
#include "QuietWatch.h"

#include <gtest/gtest.h>

#include <map>

using namespace lanyx;
using namespace lanyx::netcheck;

namespace {

class FakeSystem : public System {
public:
    std::map<std::string, std::string> files;
    std::map<std::string, Output> tools;
    std::vector<net::LocalNetwork> nets;
    std::vector<Holder> holders;
    std::optional<std::string> bindError;
    Heard heard;
    std::string sent;

    std::optional<std::string> readFile(const std::string& path) override {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional(it->second);
    }
    Output run(const std::vector<std::string>& argv) override {
        const auto it = tools.find(argv.front());
        return it == tools.end() ? Output{} : it->second;
    }
    std::vector<net::LocalNetwork> interfaces() override { return nets; }
    std::vector<Holder> udpHolders(std::uint16_t) override { return holders; }
    long ownPid() override { return 100; }
    std::optional<std::string> tryBind(std::uint16_t) override { return bindError; }
    Heard probe(const std::vector<net::LocalNetwork>&, const std::string& datagram, std::uint16_t,
                std::uint32_t) override {
        sent = datagram;
        return heard;
    }
};

net::LocalNetwork lan(const std::string& name, const char* address, const char* mask, const char* broadcast) {
    net::LocalNetwork n;
    n.name = name;
    n.address = *IpAddress::parseV4(address);
    n.netmask = *IpAddress::parseV4(mask);
    n.broadcast = *IpAddress::parseV4(broadcast);
    return n;
}

IpAddress ip(const char* text) {
    return *IpAddress::parseV4(text);
}

std::vector<std::string> lines(const std::vector<Finding>& found) {
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(machineLine(f));
    return out;
}

bool has(const std::vector<Finding>& found, const std::string& line) {
    const auto l = lines(found);
    return std::find(l.begin(), l.end(), line) != l.end();
}

}  // namespace

TEST(CheckPort, WhoHoldsIt) {
    struct Case {
        const char* name;
        bool ownSocket;
        std::vector<System::Holder> holders;
        std::optional<std::string> bindError;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"free", false, {}, std::nullopt, {"ok port 1414 free"}},
        {"ours", true, {{100, "lanyx"}}, std::nullopt, {"ok port 1414 bound"}},
        {"shared with a copy",
         true,
         {{100, "lanyx"}, {200, "lanyx-cli"}},
         std::nullopt,
         {"ok port 1414 bound", "ok port 1414 shared lanyx-cli 200"}},
        {"shared with a stranger",
         false,
         {{300, "socat"}},
         std::nullopt,
         {"ok port 1414 free", "warning port 1414 other socat 300"}},
        {"held by a stranger", false, {{300, "nc x"}}, "Address already in use", {"problem port 1414 held nc_x 300"}},
        {"held, holder unknown", false, {}, "Address already in use", {"problem port 1414 cannot-bind"}},
    };
    for (const auto& c : cases) {
        FakeSystem sys;
        sys.holders = c.holders;
        sys.bindError = c.bindError;
        CheckOptions o;
        o.ownSocket = c.ownSocket;
        EXPECT_EQ(lines(checkPort(sys, o)), c.expected) << c.name;
    }
}

TEST(CheckFirewall, StatesOfEachTool) {
    struct Case {
        const char* name;
        System::Output nft, iptables;
        std::vector<std::string> expected;
    };
    using How = System::Output::How;
    const std::string drop = R"({"nftables": [{"chain": {"family": "inet", "table": "filter", "name": "input",
        "type": "filter", "hook": "input", "policy": "accept"}}, {"rule": {"family": "inet", "table": "filter",
        "chain": "input", "handle": 7, "expr": [{"match": {"op": "==", "left": {"payload": {"protocol": "udp",
        "field": "dport"}}, "right": 1414}}, {"drop": null}]}}]})";
    const Case cases[] = {
        {"neither installed", {}, {}, {}},
        {"not root",
         {How::Refused, ""},
         {How::Refused, ""},
         {"unknown firewall nft unreadable", "unknown firewall iptables unreadable"}},
        {"nft drops", {How::Ran, drop}, {}, {"problem firewall nft inet filter input drops udp 1414 rule 7"}},
        {"empty nft, iptables policy",
         {How::Ran, ""},
         {How::Ran, "*filter\n:INPUT DROP [0:0]\nCOMMIT\n"},
         {"ok firewall nft open", "problem firewall iptables ip filter INPUT policy-drop udp 1414"}},
        {"nft printed something else", {How::Ran, "Error: syntax"}, {}, {"unknown firewall nft unreadable"}},
    };
    for (const auto& c : cases) {
        FakeSystem sys;
        if (c.nft.how != How::NotInstalled) sys.tools["nft"] = c.nft;
        if (c.iptables.how != How::NotInstalled) sys.tools["iptables-save"] = c.iptables;
        EXPECT_EQ(lines(checkFirewall(sys, 1414)), c.expected) << c.name;
    }
}

TEST(CheckRoute, NamesTheTunnel) {
    const std::string head = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* name;
        std::string route;
        std::map<std::string, std::string> sys;
        std::string expected;
    };
    const Case cases[] = {
        {"eth0",
         head + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         {{"/sys/class/net/eth0/type", "1\n"}},
         "ok route default eth0"},
        {"tun0",
         head + "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         {{"/sys/class/net/tun0/type", "65534\n"}, {"/sys/class/net/tun0/tun_flags", "0x1001\n"}},
         "warning route default tun0 tunnel tun"},
        {"none", head, {}, "ok route default none"},
        {"a name no device has",
         head + "../x\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         {},
         "ok route default ../x"},
    };
    for (const auto& c : cases) {
        FakeSystem sys;
        sys.files = c.sys;
        sys.files["/proc/net/route"] = c.route;
        EXPECT_EQ(machineLine(checkRoute(sys)), c.expected) << c.name;
    }
    FakeSystem unreadable;
    EXPECT_EQ(checkRoute(unreadable).state, State::Unknown);
}

TEST(CheckAnswers, PerInterfaceAndOtherSubnets) {
    const std::vector nets{lan("eth0", "192.168.1.5", "255.255.255.0", "192.168.1.255"),
                           lan("wlan0", "10.0.0.7", "255.255.0.0", "10.0.255.255")};
    System::Heard heard;
    heard.sendErrors = {std::nullopt, std::nullopt};
    // Our own probe comes back, two computers answer on eth0 (one twice), one from another subnet.
    heard.sources = {ip("192.168.1.5"), ip("192.168.1.9"), ip("192.168.1.9"), ip("192.168.1.20"), ip("172.16.4.2")};
    CheckOptions o;
    const auto found = checkAnswers(nets, heard, o);
    EXPECT_EQ(lines(found), (std::vector<std::string>{
                                "ok interface eth0 192.168.1.5/24 broadcast 192.168.1.255 answers 2",
                                "warning interface wlan0 10.0.0.7/16 broadcast 10.0.255.255 answers 0",
                                "ok remote 1 172.16.4.2",
                            }));

    heard.sources.clear();
    heard.sendErrors[1] = "Network is unreachable";
    o.listedDestinations = 2;
    const auto quiet = checkAnswers(nets, heard, o);
    EXPECT_EQ(quiet[1].state, State::Problem);
    EXPECT_EQ(quiet[1].code, Code::InterfaceSendFailed);
    EXPECT_EQ(machineLine(quiet.back()), "warning remote 0 listed 2");
    // A running copy's roster counts too.
    o.knownSources = {ip("10.9.0.1")};
    EXPECT_EQ(machineLine(checkAnswers(nets, heard, o).back()), "ok remote 1 10.9.0.1");

    EXPECT_EQ(lines(checkAnswers({}, {}, CheckOptions{})),
              (std::vector<std::string>{"problem interface none", "ok remote 0 listed 0"}));
}

TEST(RunCheck, ProbesAsARosterRequestAndAddsPluggedInFindings) {
    FakeSystem sys;
    sys.nets = {lan("eth0", "192.168.1.5", "255.255.255.0", "192.168.1.255")};
    sys.heard.sendErrors = {std::nullopt};
    struct Relay : CheckProbe {
        std::vector<Finding> run() override {
            return {{State::Problem, Code::Other, {"relay", "The relay is not connected.", "not-connected"}}};
        }
    } relay;
    CheckOptions o;
    o.probeName = "_ann";
    const auto found = runCheck(sys, o, {&relay});
    EXPECT_EQ(sys.sent, "_ann|S/0");
    EXPECT_TRUE(has(found, "ok port 1414 free"));
    EXPECT_TRUE(has(found, "warning interface eth0 192.168.1.5/24 broadcast 192.168.1.255 answers 0"));
    EXPECT_EQ(machineLine(found.back()), "problem relay not-connected");
    EXPECT_TRUE(anyProblem(found));
}

TEST(RunCheck, NoProbeWithoutThePort) {
    FakeSystem sys;
    sys.nets = {lan("eth0", "192.168.1.5", "255.255.255.0", "192.168.1.255")};
    sys.bindError = "Address already in use";
    const auto found = runCheck(sys, CheckOptions{});
    EXPECT_TRUE(sys.sent.empty());
    // What the interface heard cannot be told, so it is no warning of its own.
    EXPECT_TRUE(has(found, "unknown interface eth0 192.168.1.5/24 broadcast 192.168.1.255 answers 0"));
}

TEST(Findings, EveryCodeHasItsWords) {
    for (int c = 0; c <= static_cast<int>(Code::Other); ++c) {
        const auto code = static_cast<Code>(c);
        EXPECT_FALSE(keyOf(code).empty());
        EXPECT_FALSE(wordsFor(code).empty());
        for (int d = c + 1; d <= static_cast<int>(Code::Other); ++d)
            EXPECT_NE(keyOf(code), keyOf(static_cast<Code>(d)));
    }
}

// Nobody heard within a minute of the start: told once; somebody heard: never.
TEST(QuietWatch, TellsOnceAfterAQuietMinute) {
    struct Case {
        const char* name;
        std::vector<std::string> listed;  // names listed in the first minute
        int told;
    };
    const Case cases[] = {
        {"alone", {}, 1},
        {"only our own datagrams", {"Ann"}, 1},
        {"a colleague", {"ann", "bob"}, 0},
    };
    for (const auto& c : cases) {
        test::MemorySegment segment;
        UserList users;
        int told = 0;
        QuietWatch watch(
            users, segment, [] { return std::string("ann"); }, [&] { ++told; });
        watch.start();
        segment.runFor(QuietWatch::kQuietMs / 2);
        for (const auto& n : c.listed) ASSERT_TRUE(users.tryAddUser(n));
        segment.runFor(QuietWatch::kQuietMs / 2 - 1);
        EXPECT_EQ(told, 0) << c.name;
        segment.runFor(1);
        segment.runFor(10 * QuietWatch::kQuietMs);
        EXPECT_EQ(told, c.told) << c.name;
    }
}
