// The relay's rules without a broker: its settings in Network.txt, the
// envelope, what is taken from the broker and what is not, the limits, a
// gateway's echoes, and the waits between attempts to connect.
#include "Courier.h"
#include "Envelope.h"
#include "Networks.h"
#include "RelayConfig.h"
#include "RelayProbe.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace lanyx;
using namespace lanyx::relay;

TEST(RelayUrl, ReadsTheSchemesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
        bool tls;
    } cases[] = {
        {"mqtt://broker.example.org:1883", true, "broker.example.org", 1883, false},
        {"mqtts://10.1.2.3:8884", true, "10.1.2.3", 8884, true},
        {"mqtt://broker", true, "broker", 1883, false},
        {"mqtts://broker/", true, "broker", 8883, true},
        {"http://broker:1883", false, "", 0, false},
        {"mqtt://:1883", false, "", 0, false},
        {"mqtt://broker:0", false, "", 0, false},
        {"mqtt://broker:65536", false, "", 0, false},
        {"mqtt://broker:12a", false, "", 0, false},
        {"mqtt://user@broker:1883", false, "", 0, false},
        {"mqtt://broker:1883/path", false, "", 0, false},
        {"mqtt://bro ker:1883", false, "", 0, false},
        {"", false, "", 0, false},
    };
    for (const auto& c : cases) {
        const auto url = parseBrokerUrl(c.text);
        ASSERT_EQ(url.ok(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(url.error().reason, Reason::RelayUrlInvalid) << c.text;
            continue;
        }
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->tls, c.tls);
        EXPECT_EQ(parseBrokerUrl(url->text()).value(), url.value()) << "reads back: " << c.text;
    }
}

TEST(RelaySettings, LinesAreReadAndBadOnesLeftOutWithTheirCode) {
    const auto read = parseRelayLines(
        "# office A\r\n"
        "10.2.255.255\r\n"
        "relay mqtts://broker:8883\r\n"
        "relay-user office-a\n"
        "relay-password-file /etc/lanyx/pw\n"
        "relay-ca /etc/lanyx/ca.pem\n"
        "relay-topic acme/lanyx\n"
        "relay-topic bad/+/topic\n"
        "relay-colour red\n"
        "relay ftp://x\n");
    ASSERT_TRUE(read.settings.enabled());
    EXPECT_EQ(read.settings.url->host, "broker");
    EXPECT_TRUE(read.settings.url->tls);
    EXPECT_EQ(read.settings.user, "office-a");
    EXPECT_EQ(read.settings.passwordFile, "/etc/lanyx/pw");
    EXPECT_EQ(read.settings.caFile, "/etc/lanyx/ca.pem");
    EXPECT_EQ(read.settings.topic, "acme/lanyx");
    ASSERT_EQ(read.problems.size(), 3u);
    EXPECT_EQ(read.problems[0].reason, Reason::RelaySettingInvalid);  // a wildcard in the topic
    EXPECT_EQ(read.problems[1].reason, Reason::RelaySettingInvalid);  // no such setting
    EXPECT_EQ(read.problems[2].reason, Reason::RelayUrlInvalid);
    EXPECT_FALSE(parseRelayLines("10.2.255.255\n").settings.enabled());
    EXPECT_EQ(parseRelayLines("").settings.topic, kDefaultTopic);
}

TEST(RelaySettings, TopicPrefixesAreLevelsWithoutWildcards) {
    for (const char* good : {"lanyx", "acme/lanyx", "a.b-c_d/e"}) EXPECT_FALSE(topicProblem(good)) << good;
    for (const char* bad : {"", "/lanyx", "lanyx/", "a//b", "a/#", "a/+", "a b", "$SYS"})
        EXPECT_TRUE(topicProblem(bad)) << bad;
    EXPECT_EQ(segmentTopic("acme", 0xABCDEFull), "acme/seg/0000000000abcdef");
    EXPECT_EQ(subscription("acme"), "acme/seg/+");
}

// The relay's lines and the destinations share Network.txt: each writer
// keeps the other's lines, and the destinations' reader takes none of the
// relay's for a destination (nor complains of them).
TEST(RelaySettings, NetworkFileKeepsBothKindsOfLines) {
    test::TempDir dir;
    const auto file = dir.path() / net::kDestinationsFile;
    { std::ofstream(file) << "10.2.255.255\nrelay mqtt://broker:1883\nrelay-user a\n"; }
    auto dest = net::readDestinations(file);
    EXPECT_EQ(dest.entries, std::vector<std::string>{"10.2.255.255"});
    EXPECT_TRUE(dest.problems.empty());

    net::writeDestinations(file, {"10.3.255.255", "office-b.example"});
    auto relay = readRelaySettings(file);
    ASSERT_TRUE(relay.settings.enabled());
    EXPECT_EQ(relay.settings.user, "a");

    RelaySettings s;
    s.url = parseBrokerUrl("mqtts://other:8883").value();
    s.caFile = "/etc/ca.pem";
    s.topic = "acme";
    writeRelaySettings(file, s);
    EXPECT_EQ(readRelaySettings(file).settings, s);
    EXPECT_EQ(net::readDestinations(file).entries, (std::vector<std::string>{"10.3.255.255", "office-b.example"}));

    RelaySettings accountOnly;  // for --relay URL: kept without a URL
    accountOnly.user = "b";
    writeRelaySettings(file, accountOnly);
    EXPECT_EQ(readRelaySettings(file).settings, accountOnly);

    writeRelaySettings(file, RelaySettings{});  // the relay off: its lines go
    EXPECT_FALSE(readRelaySettings(file).settings.enabled());
    EXPECT_EQ(net::readDestinations(file).entries.size(), 2u);
}

TEST(Envelope, RoundTripsAndRefusesWhatIsNotOne) {
    const std::string datagram = "ann|M/\xDFhello";
    const auto bytes = encode(Envelope{0x0102030405060708ull, 42, 3, datagram});
    EXPECT_EQ(bytes.size(), kHeaderBytes + datagram.size());
    const auto e = decode(bytes);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e->origin, 0x0102030405060708ull);
    EXPECT_EQ(e->sequence, 42u);
    EXPECT_EQ(e->ttl, 3);
    EXPECT_EQ(e->datagram, datagram);

    std::string otherKind = bytes;
    otherKind[21] = 1;
    std::string wrongMagic = bytes;
    wrongMagic[3] = '2';
    const std::string big = encode(Envelope{1, 1, 1, std::string(kMaxDatagramBytes + 1, 'x')});
    struct Case {
        std::string bytes;
        Reason reason;
    } cases[] = {
        {"", Reason::NotADatagram},
        {bytes.substr(0, kHeaderBytes), Reason::NotADatagram},  // no datagram
        {bytes.substr(0, 10), Reason::NotADatagram},
        {wrongMagic, Reason::NotADatagram},
        {otherKind, Reason::NotADatagram},
        {big, Reason::NumberOutOfRange},
    };
    for (const auto& c : cases) {
        const auto r = decode(c.bytes);
        ASSERT_FALSE(r.ok()) << c.bytes.size();
        EXPECT_EQ(r.error().reason, c.reason) << c.bytes.size();
    }
}

TEST(Courier, TakesOthersOnceAndNeverItsOwnOrSpentOnes) {
    Courier ours(1), theirs(2);
    const auto mine = ours.wrap("ann|M/", 0).value();
    const auto other = theirs.wrap("bob|M/", 0).value();
    Envelope e;
    EXPECT_EQ(ours.take(mine, 0, e), Verdict::OwnOrigin);
    EXPECT_EQ(ours.take(other, 0, e), Verdict::Take);
    EXPECT_EQ(e.datagram, "bob|M/");
    EXPECT_EQ(e.origin, 2u);
    EXPECT_EQ(ours.take(other, 0, e), Verdict::Repeat);  // over a second broker bridged to the first
    EXPECT_EQ(ours.take(encode(Envelope{3, 1, 0, "carl|M/"}), 0, e), Verdict::TtlSpent);
    EXPECT_EQ(ours.take("garbage", 0, e), Verdict::NotOurs);
    // The same origin's numbers go on: the next one is new.
    EXPECT_EQ(ours.take(theirs.wrap("bob|M/", 0).value(), 0, e), Verdict::Take);
    EXPECT_EQ(ours.counts().taken, 2u);
}

TEST(Courier, RecentEnvelopesAreBoundedOldestFirst) {
    RecentEnvelopes r;
    for (std::uint64_t i = 0; i < RecentEnvelopes::kCapacity; ++i) ASSERT_TRUE(r.first(7, i));
    EXPECT_FALSE(r.first(7, 0));
    EXPECT_TRUE(r.first(7, RecentEnvelopes::kCapacity));  // pushes 0 out
    EXPECT_EQ(r.size(), RecentEnvelopes::kCapacity);
    EXPECT_TRUE(r.first(7, 0));
    EXPECT_FALSE(r.first(7, RecentEnvelopes::kCapacity - 1));
}

// A flood from one site spends that site's budget, not the others'.
TEST(Courier, AFloodFromOneOriginLeavesRoomForTheOthers) {
    Limits l;
    l.inBurstEach = 10;
    l.inRefillMsEach = 100;
    l.inBurstAll = 100;
    l.inRefillMsAll = 10;
    Courier ours(1, l);
    Courier flood(2), calm(3);
    Envelope e;
    int taken = 0;
    for (int i = 0; i < 50; ++i)
        taken += ours.take(flood.wrap("x|M/" + std::to_string(i), 0).value(), 0, e) == Verdict::Take;
    EXPECT_EQ(taken, 10);
    EXPECT_EQ(ours.counts().inLimited, 40u);
    EXPECT_EQ(ours.take(calm.wrap("bob|M/", 0).value(), 0, e), Verdict::Take);
    // The flooder's budget comes back with time.
    EXPECT_EQ(ours.take(flood.wrap("x|M/late", 100).value(), 100, e), Verdict::Take);
}

TEST(Courier, OutgoingIsCappedInSizeAndPace) {
    Limits l;
    l.outBurst = 3;
    l.outRefillMs = 10;
    l.maxDatagram = 100;
    Courier c(1, l);
    EXPECT_FALSE(c.wrap(std::string(101, 'x'), 0));
    EXPECT_FALSE(c.wrap("", 0));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.wrap("a|M/", 0));
    EXPECT_FALSE(c.wrap("a|M/", 0));
    EXPECT_TRUE(c.wrap("a|M/", 10));
    EXPECT_EQ(c.counts().outTooLarge, 2u);
    EXPECT_EQ(c.counts().outLimited, 1u);
    // Too large from the broker too.
    Courier big(2);
    Envelope e;
    EXPECT_EQ(c.take(big.wrap(std::string(101, 'y'), 0).value(), 0, e), Verdict::TooLarge);
}

TEST(GatewayRules, NothingGoesBackWhereItCameFrom) {
    GatewayRules g;
    // From the broker, broadcast; heard back on the segment: not sent again.
    EXPECT_TRUE(g.fromBroker("bob|M/hi", 2, 0));
    EXPECT_FALSE(g.fromSegment("bob|M/hi", 5));
    // Heard on the segment (its sender relays too), then from the broker: not broadcast twice.
    EXPECT_TRUE(g.fromSegment("ann|M/yo", 10));
    EXPECT_FALSE(g.fromBroker("ann|M/yo", 1, 60));
    // One datagram from a sender's own relay and from its site's gateway: broadcast once.
    EXPECT_TRUE(g.fromBroker("carl|M/x", 3, 100));
    EXPECT_FALSE(g.fromBroker("carl|M/x", 4, 120));
    // A user who says the same twice is heard twice.
    EXPECT_TRUE(g.fromBroker("dora|M/ok", 5, 200));
    EXPECT_TRUE(g.fromBroker("dora|M/ok", 5, 210));
    EXPECT_FALSE(g.fromSegment("dora|M/ok", 220));
    EXPECT_FALSE(g.fromSegment("dora|M/ok", 221));
    EXPECT_TRUE(g.fromSegment("dora|M/ok", 222));  // a third, said here
}

TEST(GatewayRules, EchoesAreRememberedForAWindowOnly) {
    RecentBytes r(1000);
    r.add("a", 0);
    EXPECT_TRUE(r.match("a", 999));
    EXPECT_FALSE(r.match("a", 999));  // each passing once
    r.add("b", 0);
    EXPECT_FALSE(r.match("b", 1001));
    for (std::size_t i = 0; i < RecentBytes::kCapacity + 10; ++i) r.add(std::to_string(i), 2000);
    EXPECT_EQ(r.size(), RecentBytes::kCapacity);
    EXPECT_FALSE(r.match("0", 2000));
    EXPECT_TRUE(r.match(std::to_string(RecentBytes::kCapacity), 2000));
}

TEST(Backoff, DoublesUpToItsCapWithJitterAndStartsAgainOnceConnected) {
    Backoff b(500, 4000);
    const std::uint32_t noJitter = 0;
    std::vector<std::uint32_t> waits;
    for (int i = 0; i < 6; ++i) waits.push_back(b.failed(noJitter));
    EXPECT_EQ(waits, (std::vector<std::uint32_t>{500, 1000, 2000, 4000, 4000, 4000}));
    // Up to a quarter off at random, never more.
    for (std::uint32_t r : {1u, 999u, 0xFFFFFFFFu}) {
        const auto w = b.failed(r);
        EXPECT_LE(w, 4000u);
        EXPECT_GE(w, 3000u);
    }
    b.connected();
    EXPECT_EQ(b.attempts(), 0u);
    EXPECT_EQ(b.failed(noJitter), 500u);
}

// The Options dialog's fields read as the file's lines would.
TEST(RelaySettings, FieldsOfTheFormReadAsTheLinesWould) {
    struct Case {
        const char *url, *user, *topic;
        bool ok;
        Reason reason;
    } cases[] = {
        {"", "ignored", "", true, Reason::Unknown},  // no relay
        {" mqtt://b:1883 ", "a", "", true, Reason::Unknown},
        {"mqtts://b", "", "acme", true, Reason::Unknown},
        {"tcp://b", "", "", false, Reason::RelayUrlInvalid},
        {"mqtt://b", "", "a/#", false, Reason::RelaySettingInvalid},
        {"mqtt://b", "two\nlines", "", false, Reason::RelaySettingInvalid},
    };
    for (const auto& c : cases) {
        const auto s = settingsFromFields(c.url, c.user, "", "", c.topic);
        ASSERT_EQ(s.ok(), c.ok) << c.url << " " << c.topic;
        if (!c.ok) {
            EXPECT_EQ(s.error().reason, c.reason) << c.url;
        }
    }
    const auto s = settingsFromFields("mqtt://b", " a ", "/pw", "/ca", "");
    EXPECT_EQ(s->user, "a");
    EXPECT_EQ(s->topic, kDefaultTopic);
    EXPECT_FALSE(settingsFromFields("", "a", "", "", "")->enabled());
}

// The network check tells each broker's connection: a problem only when it
// is down, with the reason's key for scripts.
TEST(RelayProbe, EachBrokerIsAFindingAndOnlyADownOneIsAProblem) {
    using netcheck::State;
    RelayStatus up;
    up.state = RelayStatus::State::Connected;
    RelayStatus first;
    first.state = RelayStatus::State::Connecting;
    RelayStatus retrying = first;
    retrying.lastError = failure(Reason::RelayRefused, {"hq"});
    RelayStatus down;
    down.state = RelayStatus::State::Down;
    down.lastError = failure(Reason::RelayTlsFailed, {"hq"});
    const struct Case {
        RelayStatus status;
        State state;
        const char* words;
    } cases[] = {
        {up, State::Ok, "relay mqtts://hq:8883 connected"},
        {first, State::Warning, "relay mqtts://hq:8883 connecting"},
        {retrying, State::Problem, "relay mqtts://hq:8883 down relay-refused"},
        {down, State::Problem, "relay mqtts://hq:8883 down relay-tls-failed"},
    };
    std::vector<RelayProbe::Link> links;
    for (const auto& c : cases) links.push_back({"mqtts://hq:8883", c.status});
    RelayProbe probe([&] { return links; });
    const auto found = probe.run();
    ASSERT_EQ(found.size(), std::size(cases));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].state, cases[i].state) << i;
        EXPECT_EQ(netcheck::machineWords(found[i]), cases[i].words) << i;
    }
    EXPECT_TRUE(netcheck::anyProblem(found));
}
