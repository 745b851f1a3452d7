// Sites joined through a real broker (mosquitto), in network namespaces:
// two segments that cannot reach each other, a copy with a relay on one, a
// gateway on the other, a copy of the original protocol on each, and a tap
// at the broker that reads what anybody with an account could.
#include "Lab.h"
#include "Segment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lanyx::e2e;

namespace {

constexpr const char* kMosquitto = "/usr/sbin/mosquitto";

class RelaySites : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kMosquitto, X_OK) != 0)
            GTEST_SKIP() << "mosquitto is not installed (tools/deps.sh installs it): no broker to relay through";
        lab_ = std::make_unique<NetworkLab>();
        if (!lab_->usable())
            GTEST_SKIP() << "network namespaces cannot be made here (" << lab_->whyNot()
                         << "): sites are simulated only in namespaces";
        char tmpl[] = "/tmp/lanyx-relay-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        chmod(tmpl, 0755);  // the broker reads its configuration as its own user
        a_ = lab_->net(0);
        b_ = lab_->net(1);
        c_ = lab_->net(2);
    }
    void TearDown() override {
        procs_.clear();
        lab_.reset();
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    // A host on a segment with the address ".1.N" of its network.
    void host(const std::string& name, const std::string& segment, const std::string& net, int n) {
        lab_->host(name);
        lab_->attach(name, segment, "eth0", net + ".1." + std::to_string(n) + "/24");
        lab_->inHost(name, "ip route add default dev eth0");
    }
    Process& start(const std::string& host, const std::string& tag, std::vector<std::string> args) {
        auto argv = lab_->on(host);
        argv.insert(argv.end(), args.begin(), args.end());
        procs_.push_back(std::make_unique<Process>(argv, out(tag), (root_ / (tag + ".err")).string()));
        return *procs_.back();
    }
    // lanyx-cli under name; a listener takes commands written with tell().
    Process& cli(const std::string& host, const std::string& name, std::vector<std::string> args) {
        std::filesystem::create_directories(root_ / name);
        std::vector<std::string> argv = lab_->on(host);
        argv.insert(argv.end(), {LANYX_CLI, "--dir", (root_ / name).string(), "--name", name, "--probe-ms", "1500"});
        argv.insert(argv.end(), args.begin(), args.end());
        std::string fifo;
        if (args.back() == "listen") {
            fifo = (root_ / (name + ".in")).string();
            mkfifo(fifo.c_str(), 0600);
        }
        procs_.push_back(std::make_unique<Process>(argv, out(name), (root_ / (name + ".err")).string(), fifo));
        return *procs_.back();
    }
    void tell(const std::string& name, const std::string& commandLine) {
        const int fd = open((root_ / (name + ".in")).c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0) << "no listener " << name;
        const std::string line = commandLine + "\n";
        ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        close(fd);
    }
    // mosquitto on a host; `extra` lines go into its configuration (a
    // bridge), or are all of it (`whole`).
    Process& broker(const std::string& host, const std::string& tag, const std::string& extra = {},
                    bool whole = false) {
        const auto conf = root_ / (tag + ".conf");
        std::ofstream(conf) << (whole ? extra : "listener 1883\nallow_anonymous true\n" + extra)
                            << "persistence false\nlog_dest stderr\n";
        return start(host, tag, {kMosquitto, "-c", conf.string()});
    }
    std::string out(const std::string& tag) const { return (root_ / (tag + ".out")).string(); }
    std::string text(const std::string& tag) const { return readFile(out(tag)); }
    std::string err(const std::string& tag) const { return readFile((root_ / (tag + ".err")).string()); }
    void ready() { ASSERT_TRUE(lab_->usable()) << lab_->whyNot(); }

    std::unique_ptr<NetworkLab> lab_;
    std::filesystem::path root_;
    std::vector<std::unique_ptr<Process>> procs_;
    std::string a_, b_, c_;
};

}  // namespace

TEST_F(RelaySites, CopiesOnTwoSegmentsSeeEachOtherThroughOneBrokerWhichReadsNothingSealed) {
    lab_->segment("a");
    lab_->segment("b");
    // The broker's computer is on both segments and forwards nothing.
    lab_->host("m");
    lab_->attach("m", "a", "eth0", a_ + ".1.254/24");
    lab_->attach("m", "b", "eth1", b_ + ".1.254/24");
    host("p", "a", a_, 1);  // ann, with a relay
    host("r", "a", a_, 2);  // a copy of the original protocol
    host("g", "b", b_, 1);  // the gateway
    host("q", "b", b_, 2);  // bob, without a relay
    host("s", "b", b_, 3);  // a copy of the original protocol
    ready();

    auto* mosq = &broker("m", "broker");
    start("m", "tap", {LANYX_MQTT_TAP, "127.0.0.1", "1883"});
    ASSERT_TRUE(waitForText(out("tap"), "subscribed", 10000)) << err("broker");
    const std::string urlA = "mqtt://" + a_ + ".1.254:1883", urlB = "mqtt://" + b_ + ".1.254:1883";
    std::filesystem::create_directories(root_ / "gw");
    start("g", "gw", {LANYX_CLI, "--dir", (root_ / "gw").string(), "--relay", urlB, "relay"});
    ASSERT_TRUE(waitForText(out("gw"), "relay\t\tconnected " + urlB, 10000)) << err("gw");
    start("r", "rawa", {LANYX_RAWPEER, "peer", "rawa"});
    start("s", "rawb", {LANYX_RAWPEER, "peer", "rawb"});
    cli("q", "bob", {"listen"});
    ASSERT_TRUE(waitForText(out("bob"), "join\tbob\t", 10000)) << err("bob");
    cli("p", "ann", {"--relay", urlA, "listen"});

    // Listed both ways, the copies of the original protocol included.
    EXPECT_TRUE(waitForText(out("ann"), "join\tbob\t", 15000)) << text("ann") << err("ann");
    EXPECT_TRUE(waitForText(out("ann"), "join\trawb\t", 15000)) << text("ann");
    EXPECT_TRUE(waitForText(out("bob"), "join\tann\t", 15000)) << text("bob");
    EXPECT_TRUE(waitForText(out("rawb"), "listed ann", 15000)) << text("rawb");
    // The copy of the original protocol beside ann hears ann, not the other site.
    EXPECT_TRUE(waitForText(out("rawa"), "listed ann", 15000)) << text("rawa");
    EXPECT_EQ(text("rawa").find("listed bob"), std::string::npos) << text("rawa");
    auto& who = cli("p", "ann2", {"--relay", urlA, "--wait-ms", "3000", "who"});
    ASSERT_EQ(who.wait(20000), 0) << err("ann2");
    EXPECT_NE(text("ann2").find("bob\t0\t"), std::string::npos) << text("ann2");
    EXPECT_NE(text("ann2").find("\trelay\n"), std::string::npos) << text("ann2");

    // A sealed line: bob reads it, the tap at the broker cannot.
    ASSERT_TRUE(waitForText(out("ann"), "keys\tbob\t", 15000)) << text("ann");
    tell("ann", "chat --to bob zebra crossing at noon");
    EXPECT_TRUE(waitForText(out("bob"), "chat\tann\tzebra crossing at noon", 15000)) << text("bob");
    EXPECT_EQ(text("tap").find("zebra"), std::string::npos);
    EXPECT_NE(text("tap").find("msg lanyx/seg/"), std::string::npos);

    // The broker goes and comes back: ann's relay connects again by itself,
    // and a later line arrives.
    mosq->signal(SIGTERM);
    ASSERT_EQ(mosq->wait(10000), 0);
    EXPECT_TRUE(waitForText(out("ann"), "relay\t\tdown " + urlA, 10000)) << text("ann");
    mosq = &broker("m", "broker2");
    const auto connectedAgain = [&](const std::string& tag, const std::string& url) {
        for (int i = 0; i < 200; ++i) {
            const auto t = text(tag);
            const auto down = t.find("down " + url);
            if (down != std::string::npos && t.find("connected " + url, down) != std::string::npos) return true;
            waitForText(out(tag), "\x01", 100);  // a tenth of a second, or less
        }
        return false;
    };
    EXPECT_TRUE(connectedAgain("ann", urlA)) << text("ann");
    EXPECT_TRUE(connectedAgain("gw", urlB)) << text("gw");
    tell("bob", "chat --to ann after the restart");
    EXPECT_TRUE(waitForText(out("ann"), "chat\tbob\tafter the restart", 15000)) << text("ann");
}

// Each site with a broker of its own, the brokers bridged, a gateway on
// each segment and copies without a relay: they see each other, and what
// crosses arrives once.
TEST_F(RelaySites, TwoBridgedBrokersJoinTwoGatewaysSites) {
    lab_->segment("a");
    lab_->segment("b");
    lab_->segment("core");
    lab_->host("ma");
    lab_->attach("ma", "a", "eth0", a_ + ".1.254/24");
    lab_->attach("ma", "core", "eth1", c_ + ".1.1/24");
    lab_->host("mb");
    lab_->attach("mb", "b", "eth0", b_ + ".1.254/24");
    lab_->attach("mb", "core", "eth1", c_ + ".1.2/24");
    host("ga", "a", a_, 1);
    host("p", "a", a_, 2);
    host("gb", "b", b_, 1);
    host("q", "b", b_, 2);
    ready();

    broker("mb", "brokerb");
    broker("ma", "brokera", "connection tob\naddress " + c_ + ".1.2:1883\ntopic lanyx/# both 0\nrestart_timeout 1\n");
    // The bridge is up once broker b has its client from the core network.
    ASSERT_TRUE(waitForText((root_ / "brokerb.err").string(), "bridge connected from " + c_ + ".1.1", 15000))
        << err("brokera") << err("brokerb");
    const std::string urlA = "mqtt://" + a_ + ".1.254:1883", urlB = "mqtt://" + b_ + ".1.254:1883";
    for (const auto& [h, tag, url] : {std::tuple{"ga", "gwa", urlA}, std::tuple{"gb", "gwb", urlB}}) {
        std::filesystem::create_directories(root_ / tag);
        start(h, tag, {LANYX_CLI, "--dir", (root_ / tag).string(), "--relay", url, "relay"});
        ASSERT_TRUE(waitForText(out(tag), "relay\t\tconnected " + url, 10000)) << err(tag);
    }
    cli("q", "bob", {"listen"});
    ASSERT_TRUE(waitForText(out("bob"), "join\tbob\t", 10000)) << err("bob");
    cli("p", "ann", {"listen"});
    EXPECT_TRUE(waitForText(out("ann"), "join\tbob\t", 15000)) << text("ann") << err("brokera");
    EXPECT_TRUE(waitForText(out("bob"), "join\tann\t", 15000)) << text("bob") << err("brokera") << err("brokerb");
    auto& line = cli("q", "bob2", {"chat", "across the bridge"});
    ASSERT_EQ(line.wait(30000), 0) << err("bob2");
    ASSERT_TRUE(waitForText(out("ann"), "chat\tbob2\tacross the bridge", 15000)) << text("ann");
    // A last datagram after it from the same sender's site shows that
    // anything repeated would have arrived by now.
    auto& sync = cli("q", "bob3", {"chat", "sync"});
    ASSERT_EQ(sync.wait(30000), 0) << err("bob3");
    ASSERT_TRUE(waitForText(out("ann"), "chat\tbob3\tsync", 15000)) << text("ann");
    EXPECT_EQ(count(text("ann"), "across the bridge"), 1u) << text("ann");
}

// A broker with TLS, accounts and an ACL, on one computer: the relay
// connects with the pinned CA and the account, and says in a code what
// failed otherwise.
TEST_F(RelaySites, TlsAndAccountsConnectOrSayWhatFailed) {
    if (std::system("command -v openssl >/dev/null && command -v mosquitto_passwd >/dev/null") != 0)
        GTEST_SKIP() << "openssl or mosquitto_passwd missing: no certificates or accounts to test with";
    lab_->segment("a");
    host("m", "a", a_, 1);
    ready();
    const auto d = root_.string();
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    const std::string make =
        "cd " + d + " && printf 'subjectAltName=DNS:localhost\\n' > san.ext" + " && openssl req -x509" + ec +
        "-keyout ca.key -out ca.crt -days 2 -subj /CN=LanyxTestCA" + " && openssl req -x509" + ec +
        "-keyout other.key -out other.crt -days 2 -subj /CN=OtherCA" + " && openssl req" + ec +
        "-keyout server.key -out server.csr -subj /CN=localhost" +
        " && openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2"
        " -extfile san.ext" +
        " && mosquitto_passwd -c -b passwd office-a right" +
        " && printf 'user office-a\\ntopic readwrite lanyx/seg/#\\n' > acl" +
        " && printf 'right\\n' > right.pw && printf 'wrong\\n' > wrong.pw && chmod 0644 * >/dev/null 2>&1";
    ASSERT_EQ(std::system(("(" + make + ") >/dev/null 2>&1").c_str()), 0);
    broker("m", "tls",
           "per_listener_settings true\nlistener 8883\ncertfile " + d + "/server.crt\nkeyfile " + d +
               "/server.key\ncafile " + d + "/ca.crt\nallow_anonymous false\npassword_file " + d +
               "/passwd\nacl_file " + d + "/acl\n",
           true);
    ASSERT_TRUE(waitForText((root_ / "tls.err").string(), "on port 8883", 10000)) << err("tls");

    struct Case {
        const char* tag;
        const char* url;
        const char* user;
        const char* password;
        const char* ca;
        const char* expect;
    } cases[] = {
        {"good", "mqtts://localhost:8883", "office-a", "right.pw", "ca.crt", "connected"},
        {"otherca", "mqtts://localhost:8883", "office-a", "right.pw", "other.crt",
         "down mqtts://localhost:8883 relay-tls-failed"},
        {"badpw", "mqtts://localhost:8883", "office-a", "wrong.pw", "ca.crt",
         "down mqtts://localhost:8883 relay-refused"},
        {"nocafile", "mqtts://localhost:8883", "office-a", "right.pw", "missing.crt",
         "down mqtts://localhost:8883 relay-file-unreadable"},
        {"closed", "mqtt://localhost:1", "", "", "", "down mqtt://localhost:1 relay-unreachable"},
    };
    for (const auto& c : cases) {
        const auto dir = root_ / (std::string("gw-") + c.tag);
        std::filesystem::create_directories(dir);
        std::ofstream f(dir / "Network.txt");
        f << "relay " << c.url << "\n";
        if (*c.user) f << "relay-user " << c.user << "\nrelay-password-file " << d << "/" << c.password << "\n";
        if (*c.ca) f << "relay-ca " << d << "/" << c.ca << "\n";
        f.close();
        auto& gw = start("m", c.tag, {LANYX_CLI, "--dir", dir.string(), "relay"});
        EXPECT_TRUE(waitForText(out(c.tag), std::string("relay\t\t") + c.expect, 10000))
            << c.tag << ": " << text(c.tag) << err(c.tag);
        gw.signal(SIGTERM);
        EXPECT_EQ(gw.wait(5000), 0) << c.tag;
    }
}
