#include "SystemTables.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace lanyx::netcheck {

namespace {

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const auto start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

template <typename F> void eachLine(std::string_view text, F f) {
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        f(text.substr(start, end - start));
        start = end + 1;
    }
}

template <typename T> std::optional<T> parseNumber(std::string_view s, int base) {
    T v{};
    if (s.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// /proc/net/route writes addresses as the 32-bit word in memory, printed in
// hexadecimal: on little-endian machines the bytes are reversed.
std::uint32_t fromKernelWord(std::uint32_t w) {
    if constexpr (std::endian::native == std::endian::big) return w;
    return ((w & 0xFFu) << 24) | ((w & 0xFF00u) << 8) | ((w >> 8) & 0xFF00u) | (w >> 24);
}

}  // namespace

std::vector<UdpSocket> socketsOnPort(std::string_view procNetUdp, std::uint16_t port) {
    std::vector<UdpSocket> out;
    eachLine(procNetUdp, [&](std::string_view line) {
        // "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode"
        const auto f = fieldsOf(line);
        if (f.size() < 10) return;
        const auto local = f[1];
        const auto colon = local.find(':');
        if (colon == std::string_view::npos) return;
        // IPv6 sockets (/proc/net/udp6) have 32 digits: their address is not kept.
        const auto hex = local.substr(0, colon);
        const auto address = hex.size() == 8 ? parseNumber<std::uint32_t>(hex, 16) : std::optional<std::uint32_t>(0);
        const auto p = parseNumber<std::uint32_t>(local.substr(colon + 1), 16);
        const auto inode = parseNumber<std::uint64_t>(f[9], 10);
        if (!address || !p || !inode || *p != port || *inode == 0) return;
        out.push_back({fromKernelWord(*address), *inode});
    });
    return out;
}

std::optional<std::uint64_t> socketInode(std::string_view linkTarget) {
    constexpr std::string_view prefix = "socket:[";
    if (linkTarget.substr(0, prefix.size()) != prefix || linkTarget.size() < prefix.size() + 2 ||
        linkTarget.back() != ']')
        return std::nullopt;
    return parseNumber<std::uint64_t>(linkTarget.substr(prefix.size(), linkTarget.size() - prefix.size() - 1), 10);
}

std::vector<Route> routesOf(std::string_view procNetRoute) {
    std::vector<Route> out;
    eachLine(procNetRoute, [&](std::string_view line) {
        // "Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT"
        const auto f = fieldsOf(line);
        if (f.size() < 8) return;
        const auto dest = parseNumber<std::uint32_t>(f[1], 16);
        const auto gw = parseNumber<std::uint32_t>(f[2], 16);
        const auto flags = parseNumber<std::uint32_t>(f[3], 16);
        const auto metric = parseNumber<unsigned>(f[6], 10);
        const auto mask = parseNumber<std::uint32_t>(f[7], 16);
        if (!dest || !gw || !flags || !metric || !mask) return;  // the heading, or damage
        Route r;
        r.device = std::string(f[0]);
        r.destination = fromKernelWord(*dest);
        r.gateway = fromKernelWord(*gw);
        r.mask = fromKernelWord(*mask);
        r.metric = *metric;
        r.up = (*flags & 0x1u) != 0;  // RTF_UP
        out.push_back(std::move(r));
    });
    return out;
}

std::optional<std::string> defaultRouteDevice(const std::vector<Route>& routes) {
    const Route* best = nullptr;
    for (const auto& r : routes)
        if (r.up && r.destination == 0 && r.mask == 0 && (!best || r.metric < best->metric)) best = &r;
    if (!best) return std::nullopt;
    return best->device;
}

std::string tunnelKind(std::string_view name, std::optional<int> type, bool hasTunFlags) {
    const auto starts = [name](std::string_view p) { return name.substr(0, p.size()) == p; };
    if (hasTunFlags) return type == 1 || starts("tap") ? "tap" : "tun";
    if (starts("wg")) return "wireguard";
    if (type) {
        switch (*type) {
        case 512: return "ppp";  // ARPHRD_PPP
        case 65534:              // ARPHRD_NONE: tun, wireguard
            return starts("tun") ? "tun" : "tunnel";
        case 768:  // ARPHRD_TUNNEL (ipip)
        case 769:  // ARPHRD_TUNNEL6
        case 776:  // ARPHRD_SIT
        case 778:  // ARPHRD_IPGRE
        case 823:  // ARPHRD_IP6GRE
            return "tunnel";
        default: break;
        }
    }
    // Without /sys to tell (another system's names): the usual names of VPNs.
    if (!type) {
        if (starts("tun") || starts("utun")) return "tun";
        if (starts("tap")) return "tap";
        if (starts("ppp")) return "ppp";
        if (starts("ipsec") || starts("vpn")) return "tunnel";
    }
    return "";
}

}  // namespace lanyx::netcheck
