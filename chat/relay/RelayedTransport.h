#pragma once
// A copy's transport with a relay: the segment's transport (UDP) beside the
// broker. Every datagram sent goes to both; what the broker brings is
// handed over as if heard on the segment, marked as relayed
// (currentRelayed(), no source address). The node does not know the relay
// is there.
#include "Courier.h"
#include "Networks.h"
#include "RelayLink.h"
#include "Transport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace lanyx::relay {

// Where each sender was heard last: on the segment, or only through the
// relay (from another site).
class SiteBook {
public:
    static constexpr std::size_t kMaxNames = 4096;
    // A direct datagram this long ago still makes the user reachable.
    static constexpr std::uint32_t kDirectMs = 60000;
    void heard(std::string_view wireName, bool relayed, std::uint32_t now);
    // Heard through the relay and not on the segment lately: no address of
    // that user can be reached from here.
    bool onlyThroughRelay(std::string_view name, std::uint32_t now) const;
    // Somebody is heard through the relay alone.
    bool anyOnlyThroughRelay(std::uint32_t now) const;

private:
    struct Heard {
        std::uint32_t direct = 0, relayed = 0;
        bool anyDirect = false, anyRelayed = false;
    };
    std::unordered_map<std::string, Heard> names_;  // lower case, UTF-8
};

class RelayedTransport : public DatagramTransport {
public:
    using Clock = std::function<std::uint32_t()>;
    RelayedTransport(DatagramTransport& segment, RelayLink& link, Courier& courier, Clock clock);
    ~RelayedTransport() override;

    void open() override;
    void close() override;
    bool isOpen() const override { return segment_.isOpen(); }
    void send(std::string_view bytes) override;
    void sendTo(IpAddress address, std::string_view bytes) override { segment_.sendTo(address, bytes); }
    void sendLocal(std::string_view bytes) override { segment_.sendLocal(bytes); }
    void sourceVerified(IpAddress address, std::string_view wireName) override {
        segment_.sourceVerified(address, wireName);
    }
    void sourceLeft(IpAddress address, std::string_view wireName) override { segment_.sourceLeft(address, wireName); }

    RelayLink& link() { return link_; }
    // The link's state as it changes (after the transport's own work: once
    // connected, the node announces itself through the relay alone).
    void setStatusObserver(std::function<void(const RelayStatus&)> f) { statusObserver_ = std::move(f); }
    const Courier& courier() const { return courier_; }
    // `name` (UTF-8) was heard through the relay alone lately.
    bool onlyThroughRelay(std::string_view name) const { return sites_.onlyThroughRelay(name, clock_()); }
    bool anyOnlyThroughRelay() const { return sites_.anyOnlyThroughRelay(clock_()); }

private:
    void fromSegment(std::string_view bytes);
    void fromBroker(const std::vector<std::string>& envelopes);

    DatagramTransport& segment_;
    RelayLink& link_;
    Courier& courier_;
    Clock clock_;
    // The same datagram through the relay and on the segment (a gateway of
    // this segment passes ours on; a sender's own relay and its gateway
    // both do) is taken once.
    net::DuplicateFilter paths_;
    SiteBook sites_;
    bool forwardingBatch_ = false;
    bool relayOnly_ = false;  // announcing to the other sites
    bool wasConnected_ = false;
    std::function<void(const RelayStatus&)> statusObserver_;
};

// A gateway joins a whole segment to the broker without a user of its
// own: what the segment's copies broadcast goes to the broker, what the
// broker brings is broadcast on the segment, and nothing goes back where
// it came from.
class RelayGateway {
public:
    using Clock = std::function<std::uint32_t()>;
    RelayGateway(DatagramTransport& segment, RelayLink& link, Courier& courier, Clock clock);
    ~RelayGateway();
    // The roster request a gateway sends once connected, on the segment and
    // through the broker: every copy on every site announces itself, and the
    // announcements cross. A name beginning with "_" is answered, never listed.
    static constexpr std::string_view kRosterRequest = "_lanyx-relay|S/0";
    void start();
    void stop();
    struct GatewayCounts {
        std::uint64_t toBroker = 0, toSegment = 0, echoes = 0, alreadyHere = 0;
    };
    const GatewayCounts& counts() const { return counts_; }
    const Courier& courier() const { return courier_; }
    RelayLink& link() { return link_; }
    void setStatusObserver(std::function<void(const RelayStatus&)> f) { statusObserver_ = std::move(f); }

private:
    std::function<void(const RelayStatus&)> statusObserver_;
    DatagramTransport& segment_;
    RelayLink& link_;
    Courier& courier_;
    Clock clock_;
    GatewayRules rules_;
    GatewayCounts counts_;
};

}  // namespace lanyx::relay
