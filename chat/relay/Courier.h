#pragma once
// The rules between a segment and the broker, without the broker: what is
// put on it (numbered, capped in size, at a bounded pace) and what is taken
// from it (never our own, never twice, never past its hops, at a bounded
// pace per origin so that a flood from one site cannot drown the others).
// Time is the caller's millisecond ticks.
#include "Envelope.h"
#include "Networks.h"
#include "RateLimit.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace lanyx::relay {

// What the courier lets through at most.
struct Limits {
    // To the broker: a burst, then one a millisecond (1000 a second).
    std::uint32_t outBurst = 2000, outRefillMs = 1;
    // From each origin, and from all together.
    std::uint32_t inBurstEach = 1000, inRefillMsEach = 2;  // 500 a second
    std::uint32_t inBurstAll = 2000, inRefillMsAll = 1;    // 1000 a second
    std::size_t maxDatagram = kMaxDatagramBytes;
};

// (origin, sequence) pairs taken lately: an envelope that comes again (over
// two bridged brokers, a second subscription) is dropped. Bounded: the
// oldest go first.
class RecentEnvelopes {
public:
    static constexpr std::size_t kCapacity = 8192;
    // True the first time.
    bool first(std::uint64_t origin, std::uint64_t sequence);
    std::size_t size() const { return order_.size(); }

private:
    struct Key {
        std::uint64_t origin, sequence;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const { return std::hash<std::uint64_t>{}(k.origin * 31 ^ k.sequence); }
    };
    std::unordered_set<Key, Hash> seen_;
    std::deque<Key> order_;
};

enum class Verdict {
    Take,
    NotOurs,      // not an envelope
    TooLarge,     // past the size cap
    OwnOrigin,    // what we put there ourselves
    TtlSpent,     // no hops left
    Repeat,       // taken before
    RateLimited,  // its origin (or all) sent more than the pace allows
};

struct Counts {
    std::uint64_t sent = 0, outTooLarge = 0, outLimited = 0;
    std::uint64_t taken = 0, dropped = 0, inLimited = 0;
};

class Courier {
public:
    Courier(std::uint64_t origin, Limits limits = {});
    std::uint64_t origin() const { return origin_; }
    // The envelope for a datagram of the segment; nothing when it is too
    // large or the pace is exceeded.
    std::optional<std::string> wrap(std::string_view datagram, std::uint32_t now);
    // Judges an envelope from the broker; `out` is set when it is taken.
    Verdict take(std::string_view bytes, std::uint32_t now, Envelope& out);
    const Counts& counts() const { return counts_; }

private:
    std::uint64_t origin_;
    Limits limits_;
    std::uint64_t next_ = 1;
    TokenBucket out_;
    KeyedLimiter<std::uint64_t> in_;
    RecentEnvelopes recent_;
    Counts counts_;
};

// The bytes of datagrams that passed lately, for a gateway that joins a
// whole segment: what it broadcast is heard back on the segment and must
// not go to the broker again, and what the segment already heard (from a
// copy with a relay of its own, or another gateway) must not be broadcast
// a second time. Each passing is matched once; entries go after `windowMs`
// or when more than kCapacity are kept.
class RecentBytes {
public:
    static constexpr std::size_t kCapacity = 8192;
    explicit RecentBytes(std::uint32_t windowMs = 3000) : windowMs_(windowMs) {}
    void add(std::string_view bytes, std::uint32_t now);
    // True (and the entry used up) when those bytes passed within the window.
    bool match(std::string_view bytes, std::uint32_t now);
    std::size_t size() const { return order_.size(); }

private:
    void expire(std::uint32_t now);
    struct Entry {
        std::uint64_t hash;
        std::uint32_t at;
    };
    struct Live {
        std::uint32_t unused = 0, used = 0;
    };
    std::uint32_t windowMs_;
    std::deque<Entry> order_;
    std::unordered_map<std::uint64_t, Live> live_;
};

// What a gateway does with each datagram (the courier's rules come first).
class GatewayRules {
public:
    // Heard on the segment: true when it goes to the broker.
    bool fromSegment(std::string_view datagram, std::uint32_t now);
    // Taken from the broker (put there by `origin`): true when it is
    // broadcast on the segment. The same bytes from another origin soon
    // after (the sender's own relay and a gateway of its segment) are one
    // datagram.
    bool fromBroker(std::string_view datagram, std::uint64_t origin, std::uint32_t now);

private:
    net::DuplicateFilter sites_;
    RecentBytes broadcast_;  // from the broker, broadcast here
    RecentBytes heard_;      // heard on the segment, sent to the broker
};

// Waits between attempts to reach the broker: doubling from `firstMs` up to
// `maxMs`, each with up to a quarter taken off at random (so that the copies
// of a site do not all come back in the same millisecond), and from the
// start again once connected.
class Backoff {
public:
    Backoff(std::uint32_t firstMs = 500, std::uint32_t maxMs = 30000) : firstMs_(firstMs), maxMs_(maxMs) {}
    // After a failed attempt: how long to wait. `random` is any number.
    std::uint32_t failed(std::uint32_t random);
    void connected() { attempts_ = 0; }
    std::uint32_t attempts() const { return attempts_; }

private:
    std::uint32_t firstMs_, maxMs_;
    std::uint32_t attempts_ = 0;
};

}  // namespace lanyx::relay
