#pragma once
// What one datagram becomes on the broker: who put it there (the origin: a
// random id per copy or gateway), its number from there, the hops it may
// still make, and the datagram's bytes as they were on the segment.
//
//   "LXR1" | origin (8 bytes) | sequence (8, big-endian) | ttl (1) | kind (1) | datagram
//
// The broker moves these bytes only; what is private between our copies is
// sealed inside the datagram already.
#include "Error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanyx::relay {

inline constexpr std::string_view kMagic = "LXR1";
inline constexpr std::size_t kHeaderBytes = 4 + 8 + 8 + 1 + 1;
// Hops an envelope starts with; each relay that passes one on takes one.
inline constexpr std::uint8_t kStartTtl = 4;
// The largest datagram carried (a segment's datagrams are far smaller).
inline constexpr std::size_t kMaxDatagramBytes = 16384;

enum class EnvelopeKind : std::uint8_t { Datagram = 0 };

struct Envelope {
    std::uint64_t origin = 0;
    std::uint64_t sequence = 0;
    std::uint8_t ttl = kStartTtl;
    std::string_view datagram;  // into the bytes parsed
};

std::string encode(const Envelope& e);
// NotADatagram for what is no envelope of ours (wrong magic, short, an
// unknown kind, an empty datagram), NumberOutOfRange for a datagram past
// kMaxDatagramBytes.
Result<Envelope> decode(std::string_view bytes);

}  // namespace lanyx::relay
