// Two sites on segments of their own, joined through a broker in memory:
// a copy with a relay on one, a gateway on the other, and copies without a
// relay beside each.
#include "Cp1252.h"
#include "Envelope.h"
#include "MemorySegment.h"
#include "RelayPresence.h"
#include "RelayTestSupport.h"
#include "RelayedTransport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace lanyx;
using namespace lanyx::relay;
using lanyx::relay::test::MemoryBroker;
using lanyx::relay::test::MemoryLink;
using lanyx::test::MemorySegment;
using lanyx::test::MemoryTransport;
using lanyx::test::Peer;
using lanyx::test::Recorder;
using lanyx::test::TempDir;

namespace {

// A copy whose transport is the segment's beside the broker's.
struct RelayPeer {
    RelayPeer(MemorySegment& seg, MemoryBroker& broker, const std::string& name, std::uint64_t origin)
        : wire(seg),
          link(broker),
          courier(origin),
          transport(wire, link, courier, [&seg] { return seg.ticks(); }),
          node(config(name), transport, rec, rec, seg),
          presence(node, transport) {
        seg.attach(&wire);
    }
    ~RelayPeer() { wire.segment().detach(&wire); }
    NodeConfig config(const std::string& name) {
        NodeConfig c;
        c.dataDir = dir.path();
        c.langFile = lanyx::test::shippedLangFile();
        c.logonName = name;
        c.nameForRun = name;
        return c;
    }
    void joinAs(const std::string& name) {
        node.readSettings();
        node.state().MyName = name;
        node.OpenNetwork();
    }
    TempDir dir;
    MemoryTransport wire;
    MemoryLink link;
    Courier courier;
    RelayedTransport transport;
    Recorder rec;
    ChatNode node;
    RelayPresence presence;
};

struct Gateway {
    Gateway(MemorySegment& seg, MemoryBroker& broker, std::uint64_t origin)
        : wire(seg), link(broker), courier(origin), gateway(wire, link, courier, [&seg] { return seg.ticks(); }) {
        seg.attach(&wire);
    }
    ~Gateway() { wire.segment().detach(&wire); }
    MemoryTransport wire;
    MemoryLink link;
    Courier courier;
    RelayGateway gateway;
};

bool listed(ChatNode& node, const std::string& name) {
    return node.users().findNoCase(name).has_value();
}

class Sites : public ::testing::Test {
protected:
    // Both segments and the broker, step by step, as if at one time.
    void run(std::uint32_t ms) {
        for (std::uint32_t t = 0; t < ms; t += 10) {
            siteA.runFor(10);
            siteB.runFor(10);
            broker.deliver();
        }
    }
    MemorySegment siteA, siteB;
    MemoryBroker broker;
};

}  // namespace

TEST_F(Sites, UsersAreListedAcrossBothWaysAndSealedLinesStaySealedOnTheBroker) {
    Gateway gw(siteB, broker, 0xB0);
    gw.gateway.start();
    RelayPeer ann(siteA, broker, "ann", 0xA0);
    Peer local(siteA, "al");  // beside ann, without a relay
    Peer bob(siteB, "bob");
    local.joinAs("al");
    bob.joinAs("bob");
    run(500);
    ann.joinAs("ann");
    run(3000);

    EXPECT_TRUE(listed(ann.node, "bob"));
    EXPECT_TRUE(listed(bob.node, "ann"));
    EXPECT_TRUE(listed(ann.node, "al"));
    // Only ann has the relay: al and bob stay apart.
    EXPECT_FALSE(listed(local.node, "bob"));
    EXPECT_FALSE(listed(bob.node, "al"));
    EXPECT_TRUE(ann.transport.onlyThroughRelay("bob"));
    EXPECT_FALSE(ann.transport.onlyThroughRelay("al"));

    // A copy following the original protocol on site B, heard at A.
    siteB.post("carl|M/");
    run(500);
    EXPECT_TRUE(listed(ann.node, "carl"));

    // A private line between copies with keys: readable at bob, sealed on the broker.
    ASSERT_TRUE(ann.node.secure() && ann.node.secure()->hasKey("bob"));
    ann.node.SendPrivate("bob " + lanyx::test::C + "the vault code is 4711");
    run(2000);
    const auto& got = bob.rec.items;
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const Recorder::Item& i) {
        return i.sender == "ann" && i.isPrivate && i.text == "the vault code is 4711";
    }));
    for (const auto& e : broker.carried()) EXPECT_EQ(e.find("4711"), std::string::npos);
    // Nothing came back where it came from: the gateway put none of ann's
    // datagrams (which it broadcast on its segment) on the broker again.
    std::set<std::string> fromAnn;
    for (const auto& bytes : broker.carried()) {
        const auto e = decode(bytes).value();
        if (e.origin == 0xA0) fromAnn.insert(std::string(e.datagram));
        else EXPECT_EQ(fromAnn.count(std::string(e.datagram)), 0u) << e.datagram;
    }
    EXPECT_GT(gw.gateway.counts().echoes, 0u);
}

TEST_F(Sites, OtherSitesUsersGoWhenTheBrokerGoesAndComeBackWithIt) {
    Gateway gw(siteB, broker, 0xB0);
    gw.gateway.start();
    RelayPeer ann(siteA, broker, "ann", 0xA0);
    Peer local(siteA, "al");
    Peer bob(siteB, "bob");
    local.joinAs("al");
    bob.joinAs("bob");
    run(500);
    ann.joinAs("ann");
    run(3000);
    ASSERT_TRUE(listed(ann.node, "bob"));

    broker.setUp(false);
    run(ChatNode::kRosterAnswerMs + 1000);
    EXPECT_FALSE(listed(ann.node, "bob"));
    EXPECT_TRUE(listed(ann.node, "al"));  // the segment goes on as before
    local.node.SendToAll(lanyx::test::C + "still here");
    run(200);
    EXPECT_TRUE(lanyx::test::anyHas(
        [&] {
            std::vector<std::string> t;
            for (const auto& i : ann.rec.items) t.push_back(i.text);
            return t;
        }(),
        "still here"));

    // Back: ann announces herself through it, and bob's copy answers.
    broker.setUp(true);
    run(3000);
    EXPECT_TRUE(listed(ann.node, "bob"));
    EXPECT_TRUE(listed(bob.node, "ann"));
}

// Anyone with an account at the broker can inject datagrams, as any host on
// a segment can: under a name pinned across the relay, an unsigned leave is
// ignored and an unsigned alert is marked, as on the segment.
TEST_F(Sites, WhatTheBrokerInjectsUnderAPinnedNameIsIgnoredOrMarked) {
    Gateway gw(siteB, broker, 0xB0);
    gw.gateway.start();
    RelayPeer ann(siteA, broker, "ann", 0xA0);
    Peer bob(siteB, "bob");
    bob.joinAs("bob");
    run(500);
    ann.joinAs("ann");
    run(3000);
    ASSERT_TRUE(ann.node.secure() && ann.node.secure()->hasKey("bob"));
    MemoryLink rogue(broker);
    rogue.start();
    std::uint64_t sequence = 1;
    for (const std::string& forged : {std::string("bob|L/"), "bob|M/" + lanyx::test::A + "from the broker"})
        rogue.publish(encode({0xBAD, sequence++, kStartTtl, cp1252::fromUtf8(forged)}));
    run(SecureLink::kHoldMs + 500);
    EXPECT_TRUE(listed(ann.node, "bob"));
    std::vector<std::string> alerts;
    for (const auto& i : ann.rec.items)
        if (i.kind == "alert" && i.sender == "bob") alerts.push_back(i.text);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0], "from the broker");  // not taken as bob's own
    EXPECT_NE(alerts[0].find("from the broker"), std::string::npos);
}

// A site that goes away while the broker stays (its gateway ended without
// a word) ages out within a sweep; the segment's own users stay.
TEST_F(Sites, ASiteGoneSilentAgesOutWhileTheBrokerStays) {
    auto gw = std::make_unique<Gateway>(siteB, broker, 0xB0);
    gw->gateway.start();
    RelayPeer ann(siteA, broker, "ann", 0xA0);
    Peer local(siteA, "al");
    Peer bob(siteB, "bob");
    local.joinAs("al");
    bob.joinAs("bob");
    run(500);
    ann.joinAs("ann");
    run(3000);
    ASSERT_TRUE(listed(ann.node, "bob"));
    gw.reset();
    run(RelayPresence::kSweepMs + ChatNode::kRosterAnswerMs + 1000);
    EXPECT_FALSE(listed(ann.node, "bob"));
    EXPECT_TRUE(listed(ann.node, "al"));
}

// Two gateways, one on each site, and copies without a relay on both:
// everybody sees everybody, and each line arrives once.
TEST_F(Sites, TwoGatewaysJoinCopiesWithoutARelayAndNothingLoops) {
    Gateway ga(siteA, broker, 0xA1), gb(siteB, broker, 0xB1);
    ga.gateway.start();
    gb.gateway.start();
    Peer ann(siteA, "ann");
    Peer bob(siteB, "bob");
    ann.joinAs("ann");
    run(500);
    bob.joinAs("bob");
    run(3000);
    EXPECT_TRUE(listed(ann.node, "bob"));
    EXPECT_TRUE(listed(bob.node, "ann"));
    ann.node.SendToAll(lanyx::test::C + "hello B");
    run(1000);
    int seen = 0;
    for (const auto& i : bob.rec.items) seen += i.text.find("hello B") != std::string::npos;
    EXPECT_EQ(seen, 1);
    const auto carried = broker.carried().size();
    run(3000);
    EXPECT_EQ(broker.carried().size(), carried) << "something kept going round";
}
