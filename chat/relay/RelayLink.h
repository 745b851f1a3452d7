#pragma once
// The connection to the broker, as the relay's rules see it: envelopes out
// on this segment's topic, envelopes in from every segment's, and the
// connection's state. The real one is the MQTT client (qt/MqttLink); tests
// join links in memory.
#include "Error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanyx::relay {

struct RelayStatus {
    enum class State { Off, Connecting, Connected, Down };
    State state = State::Off;
    // The last failure (none since connected, or never): RelayUnreachable,
    // RelayRefused, RelayNotAuthorised, RelayTlsFailed, RelayLost, ...
    std::optional<Error> lastError;
    std::uint32_t attempts = 0;  // failed attempts since last connected
    bool connected() const { return state == State::Connected; }
};

class RelayLink {
public:
    using Incoming = std::function<void(const std::vector<std::string>& envelopes)>;
    virtual ~RelayLink() = default;
    // Connects, and connects again whenever the connection breaks, until stopped.
    virtual void start() = 0;
    virtual void stop() = 0;
    // One envelope on this segment's topic; dropped while not connected
    // (the segment goes on by itself meanwhile).
    virtual void publish(std::string_view envelope) = 0;
    virtual RelayStatus status() const = 0;
    // Envelopes from the broker, in batches, on the user-interface thread.
    void setIncoming(Incoming f) { incoming_ = std::move(f); }
    // The state changed, on the user-interface thread.
    void setStatusChanged(std::function<void(const RelayStatus&)> f) { statusChanged_ = std::move(f); }

protected:
    void received(const std::vector<std::string>& envelopes) {
        if (incoming_) incoming_(envelopes);
    }
    void changed(const RelayStatus& s) {
        if (statusChanged_) statusChanged_(s);
    }

private:
    Incoming incoming_;
    std::function<void(const RelayStatus&)> statusChanged_;
};

}  // namespace lanyx::relay
