#include "RelayPresence.h"

namespace lanyx::relay {

RelayPresence::RelayPresence(ChatNode& node, RelayedTransport& transport) : node_(node), transport_(transport) {
    transport_.setStatusObserver([this](const RelayStatus& s) { changed(s); });
}

RelayPresence::~RelayPresence() {
    transport_.setStatusObserver({});
}

void RelayPresence::changed(const RelayStatus& s) {
    if (s.connected()) {
        wasConnected_ = true;
        if (!sweeping_) sweepLater();
    } else if (wasConnected_) {
        wasConnected_ = false;
        node_.RequestRoster(true);
    }
    if (observer_) observer_(s);
}

void RelayPresence::sweepLater() {
    sweeping_ = true;
    const std::weak_ptr<int> alive = alive_;
    auto scheduling = std::make_shared<bool>(true);
    node_.pump().callAfter(kSweepMs, [this, alive, scheduling] {
        // A pump without timers calls at once: no sweeps there.
        if (alive.expired() || *scheduling) return;
        sweeping_ = false;
        if (!wasConnected_) return;  // down: asked for when it went
        if (transport_.anyOnlyThroughRelay()) node_.RequestRoster(true);
        sweepLater();
    });
    *scheduling = false;
}

}  // namespace lanyx::relay
