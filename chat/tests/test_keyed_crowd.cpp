// A newcomer among many of our copies at once: more signatures arrive than
// the budget checks, and still every one of them is pinned in its turn,
// none judged a copy without keys.
#include "Crypto.h"
#include "SecureLink.h"
#include "KeyedPeers.h"

#include <gtest/gtest.h>

#include <map>

using namespace lanyx;
using namespace lanyx::test;

namespace {

// Copies of ours without a program around them: each answers a newcomer
// with the presence our copies send (colour, keys, status and one
// companion), from an address of its own, and takes what the newcomer
// announces (a newcomer's ask for its keys is answered as a copy would).
class Crowd {
public:
    Crowd(MemorySegment& seg, std::size_t n) : seg_(seg) {
        members_.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto m = std::make_unique<Member>();
            m->name = "u" + std::to_string(i);
            m->address = IpAddress::v4(kFirst + static_cast<std::uint32_t>(i));
            SecureLink::Hooks h;
            auto* self = m.get();
            h.send = [this, self](std::string_view b) { seg_.post(std::string(b), self->address); };
            h.process = [](std::string_view, Trust) {};
            h.ticks = [this] { return seg_.ticks(); };
            h.callAfter = [](std::uint32_t, std::function<void()>) {};
            h.wallMicros = wallNow;
            m->link = std::make_unique<SecureLink>(Identity::generate(), PinStore{}, std::filesystem::path{}, h);
            m->link->setMyName(m->name);
            members_.push_back(std::move(m));
        }
    }
    // Every member's presence, posted at once.
    void answer() {
        for (auto& m : members_) m->link->sendTogether({m->name + "|C/0", m->link->announcement(), m->name + "|S/0"});
    }
    // What the newcomer sent, heard by every member.
    void hear(const std::vector<std::string>& datagrams) {
        for (const auto& d : datagrams) {
            if (d.find("|K/") == std::string::npos) continue;
            for (auto& m : members_) {
                Trust t;
                m->link->incoming(d, t);
            }
        }
    }
    // What the newcomer sent to single addresses, heard by the member there.
    void hearAt(const std::vector<std::pair<IpAddress, std::string>>& datagrams) {
        for (const auto& [to, d] : datagrams) {
            const auto i = static_cast<std::size_t>(to.toV4() - kFirst);
            if (i >= members_.size()) continue;
            Trust t;
            members_[i]->link->incoming(d, t);
        }
    }
    const std::string& name(std::size_t i) const { return members_[i]->name; }
    std::size_t size() const { return members_.size(); }

private:
    static constexpr std::uint32_t kFirst = 0x0A010002;
    struct Member {
        std::string name;
        IpAddress address;
        std::unique_ptr<SecureLink> link;
    };
    MemorySegment& seg_;
    std::vector<std::unique_ptr<Member>> members_;
};

}  // namespace

TEST(KeyedCrowd, ABurstOverTheBudgetLeavesNoneKeylessAndAllArePinnedInTheirTurn) {
    MemorySegment seg;
    Peer me(seg, "newcomer");
    me.transport.address = IpAddress::v4(0x0A000001);
    me.joinAs("newcomer");
    // More of our copies than the budget checks at once, and than new keys
    // are pinned at their own pace.
    Crowd crowd(seg, SecureLink::kVerifyAllBurst - SecureLink::kVerifyReserve + 128);
    ASSERT_GT(crowd.size(), SecureLink::kVerifyAllBurst - SecureLink::kVerifyReserve);
    crowd.hear(me.transport.allSent);
    const auto start = seg.ticks();
    crowd.answer();
    const auto tally = [&] {
        std::map<KeyState, std::size_t> states;
        for (std::size_t i = 0; i < crowd.size(); ++i) {
            EXPECT_TRUE(me.node.users().findExact(crowd.name(i))) << crowd.name(i);
            EXPECT_FALSE(me.node.secure()->pins().isPlain(crowd.name(i))) << crowd.name(i);
            ++states[me.node.KeyStateOf(crowd.name(i))];
        }
        return states;
    };
    std::size_t heard = me.transport.allSent.size();
    std::map<KeyState, std::size_t> states;
    // Past the sweep of names without keys, until every one is pinned.
    while (seg.ticks() - start < 60000) {
        seg.runFor(SecureLink::kRecheckMs);
        crowd.hear({me.transport.allSent.begin() + static_cast<std::ptrdiff_t>(heard), me.transport.allSent.end()});
        heard = me.transport.allSent.size();
        crowd.hearAt(me.transport.sentTo);
        me.transport.sentTo.clear();
        states = tally();
        ASSERT_EQ(states[KeyState::Conflict], 0u);
        if (seg.ticks() - start > SecureLink::kKeylessAfterMs + 1000 && states[KeyState::New] == crowd.size()) break;
    }
    EXPECT_EQ(states[KeyState::New], crowd.size());
    EXPECT_LT(seg.ticks() - start, 15000u);
}
