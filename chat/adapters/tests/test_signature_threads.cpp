// The programs' signature checks: done on their threads, handed back on the
// application's thread, in the order handed in.
#include "Crypto.h"
#include "QtSignatureChecks.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace lanyx;

TEST(QtSignatureChecks, ResultsComeBackOnTheApplicationsThreadInOrder) {
    if (!crypto::available()) GTEST_SKIP() << "no cryptography in this build";
    static int argc = 1;
    static char arg0[] = "lanyx_adapters_tests";
    static char* argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    const auto checks = MakeThreadedChecks();
    const auto keys = *crypto::SigningKeysFromSeed(std::string(32, 'q'));
    const auto self = std::this_thread::get_id();
    constexpr int kChecks = 100;
    std::vector<int> order;
    bool allHere = true;
    for (int i = 0; i < kChecks; ++i) {
        const auto message = std::to_string(i);
        auto signature = crypto::Sign(message, keys.secretKey);
        if (i % 7 == 0) signature[5] = static_cast<char>(signature[5] ^ 0x40);
        checks->verify({message, signature, keys.publicKey}, [&, i](bool valid) {
            allHere = allHere && std::this_thread::get_id() == self;
            EXPECT_EQ(valid, i % 7 != 0) << i;
            order.push_back(i);
        });
    }
    QElapsedTimer t;
    t.start();
    while (order.size() < kChecks && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kChecks));
    for (int i = 0; i < kChecks; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allHere);
    EXPECT_EQ(checks->pending(), 0u);
}
