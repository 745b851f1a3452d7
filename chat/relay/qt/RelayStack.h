#pragma once
// A program's relays, registered once: for each broker configured, a
// transport beside the segment's (each around the one before), with its
// MQTT link, all under one origin id for this process; and the roster's
// care when a link goes down.
#include "MqttLink.h"
#include "RelayConfig.h"
#include "RelayPresence.h"
#include "RelayedTransport.h"

#include <memory>
#include <vector>

namespace lanyx::relay {

// The settings a run uses: the file's, or for each URL given on the
// command line the file's account with that URL.
std::vector<RelaySettings> relaysForRun(const RelaySettings& file, const std::vector<std::string>& urls);
// A random id for this process's envelopes.
std::uint64_t newOrigin();
// Milliseconds of a steady clock.
std::uint32_t steadyTicks();

class RelayStack {
public:
    RelayStack(DatagramTransport& segment, const std::vector<RelaySettings>& relays);
    ~RelayStack();
    // What the node sends through: the segment's transport when no relay is set.
    DatagramTransport& transport() { return layers_.empty() ? segment_ : *layers_.back().transport; }
    bool empty() const { return layers_.empty(); }
    // Watches the links for the node's roster; `observer` hears each link's state.
    void attach(ChatNode& node, std::function<void(const MqttLink&, const RelayStatus&)> observer = {});
    void detach();
    // Heard through a relay alone lately: no address to reach directly.
    bool onlyThroughRelay(std::string_view name) const {
        return !layers_.empty() && layers_.back().transport->onlyThroughRelay(name);
    }
    // Each link, for whoever shows its state (connected, last error).
    std::vector<const MqttLink*> links() const;

private:
    struct Layer {
        std::unique_ptr<MqttLink> link;
        std::unique_ptr<Courier> courier;
        std::unique_ptr<RelayedTransport> transport;
        std::unique_ptr<RelayPresence> presence;
    };
    DatagramTransport& segment_;
    std::uint64_t origin_;
    std::vector<Layer> layers_;
};

}  // namespace lanyx::relay
