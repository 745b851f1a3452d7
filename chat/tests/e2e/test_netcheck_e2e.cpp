// lanyx-cli check in network namespaces: what the kernel of a computer
// holds (a firewall's rule, a default route through a tunnel) and what the
// other copies answer, over real UDP.
#include "Lab.h"
#include "Segment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace lanyx::e2e;

namespace {

class NetCheckE2e : public ::testing::Test {
protected:
    void SetUp() override {
        lab_ = std::make_unique<NetworkLab>();
        if (!lab_->usable())
            GTEST_SKIP() << "network namespaces cannot be made here (" << lab_->whyNot()
                         << "): the check of a computer's firewall and routes runs only in namespaces";
        char tmpl[] = "/tmp/lanyx-netcheck-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        a_ = lab_->net(0);
    }
    void TearDown() override {
        procs_.clear();
        lab_.reset();
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    Process& cli(const std::string& host, const std::string& tag, std::vector<std::string> args) {
        std::filesystem::create_directories(root_ / tag);
        auto argv = lab_->on(host);
        argv.insert(argv.end(), {LANYX_CLI, "--dir", (root_ / tag).string(), "--name", tag});
        argv.insert(argv.end(), args.begin(), args.end());
        procs_.push_back(std::make_unique<Process>(argv, out(tag), (root_ / (tag + ".err")).string()));
        return *procs_.back();
    }
    std::string out(const std::string& tag) const { return (root_ / (tag + ".out")).string(); }
    std::string text(const std::string& tag) const { return readFile(out(tag)); }
    bool has(const std::string& tag, const std::string& line) const {
        return text(tag).find("\n" + line) != std::string::npos || text(tag).rfind(line, 0) == 0;
    }
    // Skips when the lab could not be built (a command the kernel refused).
    bool ready() {
        if (lab_->usable()) return true;
        return false;
    }

    std::unique_ptr<NetworkLab> lab_;
    std::filesystem::path root_;
    std::vector<std::unique_ptr<Process>> procs_;
    std::string a_;
};

}  // namespace

// An nftables rule that drops UDP 1414 on one computer: its check fails
// and names the table, the chain and the rule.
TEST_F(NetCheckE2e, AFirewallRuleThatDropsThePortIsAProblem) {
    lab_->segment("office");
    lab_->host("f");
    lab_->attach("f", "office", "eth0", a_ + ".1.1/24");
    lab_->inHost("f", "nft add table inet filter");
    lab_->inHost("f", "nft 'add chain inet filter input { type filter hook input priority 0 ; policy accept ; }'");
    lab_->inHost("f", "nft add rule inet filter input udp dport 1414 drop");
    if (!ready()) GTEST_SKIP() << "nftables cannot be set up in a namespace here: " << lab_->whyNot();

    auto& check = cli("f", "fw", {"check", "--seconds", "1"});
    EXPECT_EQ(check.wait(20000), 8) << text("fw");
    EXPECT_NE(text("fw").find("problem firewall nft inet filter input drops udp 1414 rule "), std::string::npos)
        << text("fw");
    EXPECT_TRUE(has("fw", "ok port 1414 free")) << text("fw");
}

// The default route through a tunnel device: named, with its kind. A copy
// listening on the segment answers the check's probe there.
TEST_F(NetCheckE2e, ADefaultRouteThroughATunnelIsNamedAndAnswersAreCounted) {
    lab_->segment("office");
    lab_->host("t");
    lab_->host("p");
    lab_->attach("t", "office", "eth0", a_ + ".1.1/24");
    lab_->attach("p", "office", "eth0", a_ + ".1.2/24");
    lab_->inHost("p", "ip route add default dev eth0");
    lab_->inHost("t", "ip tuntap add tun0 mode tun");
    lab_->inHost("t", "ip link set tun0 up");
    lab_->inHost("t", "ip route add default dev tun0");
    if (!ready()) GTEST_SKIP() << "a tun device cannot be made in a namespace here: " << lab_->whyNot();

    cli("p", "pat", {"--probe-ms", "1500", "listen"});
    ASSERT_TRUE(waitForText(out("pat"), "join\tpat\t", 10000)) << text("pat");
    auto& check = cli("t", "tunnel", {"check", "--seconds", "2"});
    EXPECT_EQ(check.wait(20000), 0) << text("tunnel");
    EXPECT_TRUE(has("tunnel", "warning route default tun0 tunnel tun")) << text("tunnel");
    EXPECT_TRUE(has("tunnel", "ok interface eth0 " + a_ + ".1.1/24 broadcast " + a_ + ".1.255 answers 1"))
        << text("tunnel");
}
