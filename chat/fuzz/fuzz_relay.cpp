// What reaches a relay: envelopes from the broker (anybody with an account
// can publish any bytes) and the relay lines of Network.txt. The readers
// may refuse, never crash; an envelope taken encodes back to its bytes, and
// settings read write back the same.
#include "Courier.h"
#include "Envelope.h"
#include "RelayConfig.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace lanyx;
using namespace lanyx::relay;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (const auto e = decode(bytes)) {
        if (e->datagram.empty() || e->datagram.size() > kMaxDatagramBytes) std::abort();
        if (encode(*e) != bytes) std::abort();
    }
    static Courier courier(0x5EED);
    static GatewayRules rules;
    static std::uint32_t now = 0;
    Envelope taken;
    if (courier.take(bytes, ++now, taken) == Verdict::Take) {
        if (taken.origin == courier.origin() || taken.ttl == 0) std::abort();
        rules.fromBroker(taken.datagram, taken.origin, now);
    }
    rules.fromSegment(bytes, now);

    const auto read = parseRelayLines(bytes);
    if (read.settings.url && read.settings.url->host.empty()) std::abort();
    if (topicProblem(read.settings.topic)) std::abort();
    const auto again = parseRelayLines(withRelayLines(bytes, read.settings));
    if (!(again.settings == read.settings)) std::abort();
    return 0;
}
