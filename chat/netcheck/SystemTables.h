#pragma once
// The kernel's tables as Linux shows them in /proc and /sys, read as text:
// the UDP sockets (/proc/net/udp), the routes (/proc/net/route), and what
// kind of device an interface is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanyx::netcheck {

// A socket of /proc/net/udp bound to the port: its inode (to find the
// process holding it in /proc/*/fd) and local address (host order).
struct UdpSocket {
    std::uint32_t localAddress = 0;
    std::uint64_t inode = 0;
};
// The sockets bound to `port`; lines that do not parse are left out.
std::vector<UdpSocket> socketsOnPort(std::string_view procNetUdp, std::uint16_t port);
// The inode in a /proc/PID/fd link's target "socket:[12345]".
std::optional<std::uint64_t> socketInode(std::string_view linkTarget);

struct Route {
    std::string device;
    std::uint32_t destination = 0;  // host order
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;
    unsigned metric = 0;
    bool up = false;
};
std::vector<Route> routesOf(std::string_view procNetRoute);
// The device of the default route that is up with the lowest metric.
std::optional<std::string> defaultRouteDevice(const std::vector<Route>& routes);

// What an interface is, from its name, /sys/class/net/NAME/type (the ARPHRD
// number; nothing when not read) and whether it has tun_flags (a tun or tap
// device). "tun", "tap", "wireguard", "ppp", "tunnel", or "" for none.
std::string tunnelKind(std::string_view name, std::optional<int> type, bool hasTunFlags);

}  // namespace lanyx::netcheck
