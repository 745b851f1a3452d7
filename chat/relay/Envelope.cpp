#include "Envelope.h"

namespace lanyx::relay {

namespace {

void put64(std::string& out, std::uint64_t v) {
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<char>((v >> (i * 8)) & 0xFF));
}

std::uint64_t get64(std::string_view in) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<unsigned char>(in[static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace

std::string encode(const Envelope& e) {
    std::string out;
    out.reserve(kHeaderBytes + e.datagram.size());
    out += kMagic;
    put64(out, e.origin);
    put64(out, e.sequence);
    out.push_back(static_cast<char>(e.ttl));
    out.push_back(static_cast<char>(EnvelopeKind::Datagram));
    out += e.datagram;
    return out;
}

Result<Envelope> decode(std::string_view bytes) {
    if (bytes.size() <= kHeaderBytes || bytes.substr(0, 4) != kMagic) return failure(Reason::NotADatagram);
    if (static_cast<std::uint8_t>(bytes[21]) != static_cast<std::uint8_t>(EnvelopeKind::Datagram))
        return failure(Reason::NotADatagram);
    if (bytes.size() - kHeaderBytes > kMaxDatagramBytes) return failure(Reason::NumberOutOfRange);
    Envelope e;
    e.origin = get64(bytes.substr(4, 8));
    e.sequence = get64(bytes.substr(12, 8));
    e.ttl = static_cast<std::uint8_t>(bytes[20]);
    e.datagram = bytes.substr(kHeaderBytes);
    return e;
}

}  // namespace lanyx::relay
