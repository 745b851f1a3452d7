#pragma once
// The roster across a relay. Presence has no heartbeat: users leave with a
// notice, and a roster request drops whoever does not answer it. A leave
// notice sent while the broker was away never arrives, and the users of
// other sites cannot answer while it is away. So when the link goes down
// the roster is asked for with the silent taken off (the users of this
// segment answer and stay; those of other sites go). When it comes back,
// the transport has the node announce itself through it, and the other
// sites' copies answer the newcomer. And while it is up, a site whose
// gateway or copies went away without a word ages out: every few minutes,
// while somebody is heard through the relay alone, the roster is asked for
// in the same way.
#include "ChatNode.h"
#include "RelayedTransport.h"

#include <memory>

namespace lanyx::relay {

class RelayPresence {
public:
    // How often the roster is asked for while users of other sites are
    // listed: how long a site gone silent stays listed at most (and the
    // time its copies take to answer).
    static constexpr std::uint32_t kSweepMs = 5 * 60 * 1000;
    RelayPresence(ChatNode& node, RelayedTransport& transport);
    ~RelayPresence();
    RelayPresence(const RelayPresence&) = delete;
    RelayPresence& operator=(const RelayPresence&) = delete;
    // Called with every state the link reports (after this class's own
    // work), for a program that shows it.
    void setObserver(std::function<void(const RelayStatus&)> f) { observer_ = std::move(f); }

private:
    void changed(const RelayStatus& s);
    void sweepLater();
    ChatNode& node_;
    RelayedTransport& transport_;
    bool wasConnected_ = false;
    bool sweeping_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::function<void(const RelayStatus&)> observer_;
};

}  // namespace lanyx::relay
