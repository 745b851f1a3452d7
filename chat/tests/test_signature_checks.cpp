// Signature checks handed to other threads come back in the order they were
// handed in, and the secure link decides on them as it would in line.
#include "Crypto.h"
#include "SecureLink.h"
#include "SignatureChecks.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

using namespace lanyx;

namespace {

// Checks that finish only when the test says, in the order it says.
class ManualChecks final : public SignatureChecks {
public:
    void verify(Check check, std::function<void(bool)> done) override {
        handedIn.emplace_back(results.number(std::move(done)), std::move(check));
    }
    void after(std::function<void()> then) override {
        const auto n = results.number([then = std::move(then)](bool) { then(); });
        results.finish(n, true);
        results.release();
    }
    std::size_t pending() const override { return results.waiting(); }
    // Every check handed in so far, the last first.
    void finishBackwards() {
        auto jobs = std::move(handedIn);
        handedIn.clear();
        for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
            results.finish(it->first, crypto::Verify(it->second.message, it->second.signature, it->second.publicKey));
        results.release();
    }
    InOrderResults results;
    std::vector<std::pair<std::uint64_t, Check>> handedIn;
};

}  // namespace

TEST(InOrderResults, HandsBackInTheOrderHandedInWhateverOrderTheyFinish) {
    struct Case {
        std::vector<std::uint64_t> finishOrder;
        std::vector<std::size_t> releasedAfterEach;  // release() after each finish
    };
    const std::vector<Case> cases = {
        {{0, 1, 2, 3}, {1, 1, 1, 1}},
        {{3, 2, 1, 0}, {0, 0, 0, 4}},
        {{1, 0, 3, 2}, {0, 2, 0, 2}},
        {{2, 0, 1, 3}, {0, 1, 2, 1}},
    };
    for (const auto& c : cases) {
        InOrderResults r;
        std::vector<std::pair<std::uint64_t, bool>> back;
        for (std::uint64_t i = 0; i < 4; ++i)
            EXPECT_EQ(r.number([&back, i](bool valid) { back.emplace_back(i, valid); }), i);
        for (std::size_t k = 0; k < c.finishOrder.size(); ++k) {
            const auto n = c.finishOrder[k];
            r.finish(n, n % 2 == 0);
            EXPECT_EQ(r.release(), c.releasedAfterEach[k]) << "finishing " << n;
        }
        ASSERT_EQ(back.size(), 4u);
        for (std::uint64_t i = 0; i < 4; ++i) {
            EXPECT_EQ(back[i].first, i);
            EXPECT_EQ(back[i].second, i % 2 == 0);
        }
        EXPECT_EQ(r.waiting(), 0u);
    }
}

TEST(InOrderResults, FinishSaysWhenTheNextOneDueIsIn) {
    InOrderResults r;
    for (int i = 0; i < 3; ++i) r.number([](bool) {});
    EXPECT_FALSE(r.finish(1, true));
    EXPECT_TRUE(r.finish(0, true));
    EXPECT_EQ(r.release(), 2u);
    EXPECT_TRUE(r.finish(2, false));
}

TEST(ThreadedChecks, RealChecksOnTheirThreadsComeBackInOrder) {
    if (!crypto::available()) GTEST_SKIP() << "no cryptography in this build";
    std::mutex m;
    std::condition_variable posted;
    std::deque<std::function<void()>> queue;
    ThreadedChecks checks(
        [&](std::function<void()> fn) {
            const std::lock_guard lock(m);
            queue.push_back(std::move(fn));
            posted.notify_one();
        },
        2);
    const auto keys = *crypto::SigningKeysFromSeed(std::string(32, 's'));
    constexpr int kChecks = 200;
    std::vector<int> order;
    std::vector<bool> valid;
    for (int i = 0; i < kChecks; ++i) {
        const auto message = "m" + std::to_string(i);
        auto signature = crypto::Sign(message, keys.secretKey);
        if (i % 3 == 0) signature[0] = static_cast<char>(signature[0] ^ 1);
        checks.verify({message, signature, keys.publicKey}, [&order, &valid, i](bool ok) {
            order.push_back(i);
            valid.push_back(ok);
        });
        if (i % 50 == 49) checks.after([&order] { order.push_back(-1); });
    }
    while (order.size() < kChecks + kChecks / 50) {
        std::unique_lock lock(m);
        posted.wait(lock, [&] { return !queue.empty(); });
        auto fn = std::move(queue.front());
        queue.pop_front();
        lock.unlock();
        fn();
    }
    EXPECT_EQ(checks.pending(), 0u);
    int expected = 0;
    std::size_t v = 0;
    for (const auto got : order) {
        if (got == -1) {
            EXPECT_EQ(expected % 50, 0);
            continue;
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(valid[v++], expected % 3 != 0) << expected;
        ++expected;
    }
}

TEST(ThreadedChecks, ALinkDecidesOnChecksThatFinishLaterAsInLine) {
    if (!crypto::available()) GTEST_SKIP() << "no cryptography in this build";
    std::uint32_t now = 1000;
    const auto wall = [] {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    };
    std::vector<std::string> fromAnn;
    SecureLink::Hooks ha;
    ha.send = [&](std::string_view b) { fromAnn.emplace_back(b); };
    ha.process = [](std::string_view, Trust) {};
    ha.ticks = [&] { return now; };
    ha.callAfter = [](std::uint32_t, std::function<void()>) {};
    ha.wallMicros = wall;
    SecureLink ann(Identity::generate(), PinStore{}, {}, ha);
    ann.setMyName("ann");

    auto checks = std::make_shared<ManualChecks>();
    std::vector<std::pair<std::string, Trust>> processed;
    SecureLink::Hooks hb = ha;
    hb.send = [](std::string_view) {};
    hb.process = [&](std::string_view b, Trust t) { processed.emplace_back(std::string(b), t); };
    hb.isListed = [](const std::string&) { return true; };
    hb.source = [] { return IpAddress::v4(0x0A000002u); };
    SecureLink bob(Identity::generate(), PinStore{}, {}, hb, LinkBuild::Current, checks);
    bob.setMyName("bob");
    const auto hear = [&] {
        for (const auto& d : std::exchange(fromAnn, {})) {
            Trust t;
            bob.incoming(d, t);  // what is held comes back through process
        }
    };

    ann.sendTogether({"ann|C/0", ann.announcement(), "ann|S/0"});
    const auto presence = fromAnn;
    hear();
    // The announcement waits for its check; the companion after it.
    EXPECT_EQ(bob.stateOf("ann"), KeyState::NoKeys);
    EXPECT_EQ(checks->pending(), 2u);
    checks->finishBackwards();  // the announcement: pinned; the companion's check handed in now
    EXPECT_EQ(bob.stateOf("ann"), KeyState::New);
    checks->finishBackwards();
    EXPECT_EQ(checks->pending(), 0u);
    // What came after the announcement waited for the key it pinned.
    ASSERT_EQ(processed.size(), 1u);
    EXPECT_EQ(processed[0], (std::pair<std::string, Trust>{"ann|S/0", Trust::Verified}));
    // Played back, the companion is refused and nothing of it is verified.
    processed.clear();
    fromAnn = presence;
    hear();
    checks->finishBackwards();
    for (const auto& [bytes, trust] : processed) EXPECT_NE(trust, Trust::Verified) << bytes;

    // Under the pinned name a datagram waits for its companion's check.
    processed.clear();
    ann.send("ann|S/1");
    hear();
    EXPECT_TRUE(processed.empty());
    ASSERT_EQ(checks->handedIn.size(), 1u);
    checks->finishBackwards();
    ASSERT_EQ(processed.size(), 1u);
    EXPECT_EQ(processed[0].first, "ann|S/1");
    EXPECT_EQ(processed[0].second, Trust::Verified);

    // A bad signature decided later is as bad as one decided at once.
    processed.clear();
    ann.send("ann|S/2");
    auto forged = fromAnn;
    forged[1][forged[1].size() - 3] = forged[1][forged[1].size() - 3] == 'A' ? 'B' : 'A';
    fromAnn = forged;
    hear();
    checks->finishBackwards();
    EXPECT_TRUE(processed.empty());  // held until its hold runs out, never verified
}
