// The Network check window, offscreen: one row per finding with its state,
// "Run again" closed while a run goes on.
#include "UiTestApp.h"
#include "frmNetCheck.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace lanyx;
using namespace lanyx::netcheck;

namespace {

// A computer with one interface nobody answers on and nft's rules unreadable.
class QuietSystem : public System {
public:
    std::optional<std::string> readFile(const std::string&) override { return std::nullopt; }
    Output run(const std::vector<std::string>& argv) override {
        return argv.front() == "nft" ? Output{Output::How::Refused, {}} : Output{};
    }
    std::vector<net::LocalNetwork> interfaces() override {
        net::LocalNetwork n;
        n.name = "eth0";
        n.address = *IpAddress::parseV4("192.168.1.5");
        n.netmask = *IpAddress::parseV4("255.255.255.0");
        n.broadcast = *IpAddress::parseV4("192.168.1.255");
        return {n};
    }
    std::vector<Holder> udpHolders(std::uint16_t) override { return {}; }
    long ownPid() override { return 1; }
    std::optional<std::string> tryBind(std::uint16_t) override { return std::nullopt; }
    Heard probe(const std::vector<net::LocalNetwork>& n, const std::string&, std::uint16_t, std::uint32_t) override {
        Heard h;
        h.sendErrors.resize(n.size());
        return h;
    }
};

}  // namespace

TEST(NetCheckWindow, ShowsEachFindingWithItsState) {
    test::app();
    QuietSystem system;
    CheckRunner runner(system, [] { return CheckOptions{}; });
    frmNetCheck window(runner);
    window.show();
    EXPECT_EQ(window.list()->topLevelItemCount(), 0);

    QSignalSpy done(&runner, &CheckRunner::finished);
    ASSERT_TRUE(runner.start());
    EXPECT_FALSE(window.runAgain()->isEnabled());
    EXPECT_FALSE(runner.start());  // one run at a time
    ASSERT_TRUE(done.wait(5000));

    EXPECT_TRUE(window.runAgain()->isEnabled());
    ASSERT_EQ(window.list()->topLevelItemCount(), static_cast<int>(runner.findings().size()));
    std::vector<std::pair<std::string, int>> rows;
    for (int i = 0; i < window.list()->topLevelItemCount(); ++i) {
        const auto* row = window.list()->topLevelItem(i);
        rows.emplace_back(row->data(1, Qt::UserRole).toString().toStdString(), row->data(0, Qt::UserRole).toInt());
        EXPECT_FALSE(row->text(1).isEmpty());
    }
    const std::vector<std::pair<std::string, int>> expected{
        {"port-free", int(State::Ok)},
        {"interface-silent", int(State::Warning)},
        {"firewall-unreadable", int(State::Unknown)},
        {"route-none", int(State::Unknown)},
        {"remote-none-listed", int(State::Ok)},
    };
    EXPECT_EQ(rows, expected);

    // Run again: the list empties while it runs and fills at its end.
    window.runAgain()->click();
    EXPECT_EQ(window.list()->topLevelItemCount(), 0);
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(window.list()->topLevelItemCount(), static_cast<int>(expected.size()));
}
