#include "RelayedTransport.h"

#include <algorithm>

#include "Cp1252.h"
#include "Text.h"
#include "Wire.h"

namespace lanyx::relay {

namespace {

// The sender of a datagram as the roster names it; empty for what is no
// datagram.
std::string senderOf(std::string_view bytes) {
    const auto bar = bytes.find('|');
    if (bar == std::string_view::npos || bar == 0 || bar > 64) return {};
    return toLower(cp1252::toUtf8(bytes.substr(0, bar)));
}

}  // namespace

void SiteBook::heard(std::string_view wireName, bool relayed, std::uint32_t now) {
    if (wireName.empty()) return;
    if (names_.size() >= kMaxNames && !names_.count(std::string(wireName))) names_.clear();
    auto& h = names_[std::string(wireName)];
    if (relayed) {
        h.relayed = now;
        h.anyRelayed = true;
    } else {
        h.direct = now;
        h.anyDirect = true;
    }
}

bool SiteBook::onlyThroughRelay(std::string_view name, std::uint32_t now) const {
    const auto it = names_.find(toLower(name));
    if (it == names_.end() || !it->second.anyRelayed) return false;
    return !it->second.anyDirect || now - it->second.direct > kDirectMs;
}

bool SiteBook::anyOnlyThroughRelay(std::uint32_t now) const {
    return std::any_of(names_.begin(), names_.end(), [now](const auto& n) {
        return n.second.anyRelayed && (!n.second.anyDirect || now - n.second.direct > kDirectMs);
    });
}

RelayedTransport::RelayedTransport(DatagramTransport& segment, RelayLink& link, Courier& courier, Clock clock)
    : segment_(segment), link_(link), courier_(courier), clock_(std::move(clock)) {
    segment_.setReceiver([this](std::string_view bytes) { fromSegment(bytes); });
    segment_.setBatchEnd([this] {
        if (forwardingBatch_) {
            forwardingBatch_ = false;
            endBatch();
        }
    });
    segment_.setDropReporter([this](std::uint32_t total) { reportDrops(total); });
    segment_.setNetworksJoined([this] { networksJoined(); });
    segment_.setReceiveFailure(
        [this](int number, const std::string& text, bool reopened) { receiveFailed(number, text, reopened); });
    link_.setIncoming([this](const std::vector<std::string>& envelopes) { fromBroker(envelopes); });
    link_.setStatusChanged([this](const RelayStatus& st) {
        if (st.connected() && !wasConnected_ && segment_.isOpen()) {
            // The other sites are a network this copy just came onto.
            relayOnly_ = true;
            networksJoined();
            relayOnly_ = false;
        }
        wasConnected_ = st.connected();
        if (statusObserver_) statusObserver_(st);
    });
}

RelayedTransport::~RelayedTransport() {
    link_.setIncoming({});
    link_.setStatusChanged({});
    segment_.setReceiver({});
    segment_.setBatchEnd({});
    segment_.setDropReporter({});
    segment_.setNetworksJoined({});
    segment_.setReceiveFailure({});
}

void RelayedTransport::open() {
    segment_.open();
    link_.start();
}

void RelayedTransport::close() {
    link_.stop();
    segment_.close();
}

void RelayedTransport::send(std::string_view bytes) {
    if (!relayOnly_) segment_.send(bytes);
    if (auto envelope = courier_.wrap(bytes, clock_())) link_.publish(*envelope);
}

void RelayedTransport::fromSegment(std::string_view bytes) {
    if (segment_.inBatch() && !forwardingBatch_) {
        forwardingBatch_ = true;
        beginBatch();
    }
    if (!paths_.admit(bytes, 0, clock_())) return;
    // Beneath may be another relay (to a second broker).
    const bool relayed = segment_.currentRelayed();
    sites_.heard(senderOf(bytes), relayed, clock_());
    if (relayed) deliverRelayed(bytes);
    else deliver(bytes, segment_.currentSource(), segment_.currentHeardBefore());
}

void RelayedTransport::fromBroker(const std::vector<std::string>& envelopes) {
    beginBatch();
    for (const auto& bytes : envelopes) {
        Envelope e;
        const auto now = clock_();
        if (courier_.take(bytes, now, e) != Verdict::Take) continue;
        // Path 0 is the segment; an origin of 0 would pass for it.
        if (!paths_.admit(e.datagram, e.origin | 1ull << 63, now)) continue;
        sites_.heard(senderOf(e.datagram), true, now);
        deliverRelayed(e.datagram);
    }
    endBatch();
}

RelayGateway::RelayGateway(DatagramTransport& segment, RelayLink& link, Courier& courier, Clock clock)
    : segment_(segment), link_(link), courier_(courier), clock_(std::move(clock)) {
    segment_.setReceiver([this](std::string_view bytes) {
        const auto now = clock_();
        if (!rules_.fromSegment(bytes, now)) {
            ++counts_.echoes;
            return;
        }
        if (auto envelope = courier_.wrap(bytes, now)) {
            link_.publish(*envelope);
            ++counts_.toBroker;
        }
    });
    link_.setStatusChanged([this](const RelayStatus& st) {
        if (statusObserver_) statusObserver_(st);
        if (!st.connected() || !segment_.isOpen()) return;
        const auto now = clock_();
        if (auto envelope = courier_.wrap(kRosterRequest, now)) link_.publish(*envelope);
        try {
            rules_.fromBroker(kRosterRequest, 0, now);  // its echo is not passed on
            segment_.send(kRosterRequest);
        } catch (const LanyxError&) {
            // The segment's socket failed this once; its copies announce themselves when they join.
        }
    });
    link_.setIncoming([this](const std::vector<std::string>& envelopes) {
        for (const auto& bytes : envelopes) {
            Envelope e;
            const auto now = clock_();
            if (courier_.take(bytes, now, e) != Verdict::Take) continue;
            if (!rules_.fromBroker(e.datagram, e.origin, now)) {
                ++counts_.alreadyHere;
                continue;
            }
            if (!segment_.isOpen()) continue;
            try {
                segment_.send(e.datagram);
                ++counts_.toSegment;
            } catch (const LanyxError&) {
                // The segment's socket failed this once: the next datagram tries again.
            }
        }
    });
}

RelayGateway::~RelayGateway() {
    link_.setIncoming({});
    link_.setStatusChanged({});
    segment_.setReceiver({});
}

void RelayGateway::start() {
    segment_.open();
    link_.start();
}

void RelayGateway::stop() {
    link_.stop();
    segment_.close();
}

}  // namespace lanyx::relay
