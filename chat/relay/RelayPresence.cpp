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
    } else if (wasConnected_) {
        wasConnected_ = false;
        node_.RequestRoster(true);
    }
    if (observer_) observer_(s);
}

}  // namespace lanyx::relay
