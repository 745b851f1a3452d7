#include "Courier.h"

#include <functional>

namespace lanyx::relay {

bool RecentEnvelopes::first(std::uint64_t origin, std::uint64_t sequence) {
    const Key k{origin, sequence};
    if (!seen_.insert(k).second) return false;
    order_.push_back(k);
    if (order_.size() > kCapacity) {
        seen_.erase(order_.front());
        order_.pop_front();
    }
    return true;
}

Courier::Courier(std::uint64_t origin, Limits limits)
    : origin_(origin),
      limits_(limits),
      out_(limits.outBurst, limits.outRefillMs),
      in_({limits.inBurstEach, limits.inRefillMsEach}, {limits.inBurstAll, limits.inRefillMsAll}, 256) {
}

std::optional<std::string> Courier::wrap(std::string_view datagram, std::uint32_t now) {
    if (datagram.empty() || datagram.size() > limits_.maxDatagram) {
        ++counts_.outTooLarge;
        return std::nullopt;
    }
    if (!out_.take(now)) {
        ++counts_.outLimited;
        return std::nullopt;
    }
    ++counts_.sent;
    return encode(Envelope{origin_, next_++, kStartTtl, datagram});
}

Verdict Courier::take(std::string_view bytes, std::uint32_t now, Envelope& out) {
    const auto judged = [&]() -> Verdict {
        auto e = decode(bytes);
        if (!e) return e.error().reason == Reason::NumberOutOfRange ? Verdict::TooLarge : Verdict::NotOurs;
        if (e->datagram.size() > limits_.maxDatagram) return Verdict::TooLarge;
        if (e->origin == origin_) return Verdict::OwnOrigin;
        if (e->ttl == 0) return Verdict::TtlSpent;
        if (!recent_.first(e->origin, e->sequence)) return Verdict::Repeat;
        if (!in_.take(e->origin, now)) return Verdict::RateLimited;
        out = *e;
        return Verdict::Take;
    }();
    if (judged == Verdict::Take) ++counts_.taken;
    else if (judged == Verdict::RateLimited) ++counts_.inLimited;
    else ++counts_.dropped;
    return judged;
}

void RecentBytes::expire(std::uint32_t now) {
    while (!order_.empty() && (now - order_.front().at > windowMs_ || order_.size() > kCapacity)) {
        const auto it = live_.find(order_.front().hash);
        if (it != live_.end()) {
            // The used ones go first: they matched already.
            if (it->second.used > 0) --it->second.used;
            else if (it->second.unused > 0) --it->second.unused;
            if (it->second.used == 0 && it->second.unused == 0) live_.erase(it);
        }
        order_.pop_front();
    }
}

void RecentBytes::add(std::string_view bytes, std::uint32_t now) {
    expire(now);
    const auto h = std::hash<std::string_view>{}(bytes) ^ (bytes.size() * 0x9E3779B97F4A7C15ull);
    order_.push_back({h, now});
    ++live_[h].unused;
    expire(now);
}

bool RecentBytes::match(std::string_view bytes, std::uint32_t now) {
    expire(now);
    const auto h = std::hash<std::string_view>{}(bytes) ^ (bytes.size() * 0x9E3779B97F4A7C15ull);
    const auto it = live_.find(h);
    if (it == live_.end() || it->second.unused == 0) return false;
    --it->second.unused;
    ++it->second.used;
    return true;
}

bool GatewayRules::fromSegment(std::string_view datagram, std::uint32_t now) {
    // Our own broadcast of what came from the broker, heard back.
    if (broadcast_.match(datagram, now)) return false;
    heard_.add(datagram, now);
    return true;
}

bool GatewayRules::fromBroker(std::string_view datagram, std::uint64_t origin, std::uint32_t now) {
    if (!sites_.admit(datagram, origin, now)) return false;
    // The segment heard it already (its sender relays, or another gateway
    // broadcast it here).
    if (heard_.match(datagram, now)) return false;
    broadcast_.add(datagram, now);
    return true;
}

std::uint32_t Backoff::failed(std::uint32_t random) {
    std::uint64_t wait = firstMs_;
    for (std::uint32_t i = 0; i < attempts_ && wait < maxMs_; ++i) wait *= 2;
    if (wait > maxMs_) wait = maxMs_;
    if (attempts_ < 64) ++attempts_;
    const auto quarter = static_cast<std::uint32_t>(wait / 4);
    return static_cast<std::uint32_t>(wait) - (quarter ? random % (quarter + 1) : 0);
}

}  // namespace lanyx::relay
