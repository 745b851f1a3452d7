// Keyed storm: each copy is a secure link of its own (as in
// lanyx-keyed-newcomer) behind one socket that sends from the copy's address
// (IP_PKTINFO) and hands what comes to an address to the copy there. The
// copies wait for the newcomer's announcement, answer it with our presence
// (colour, keys, status, one companion) spread over the reply wait, and go
// on answering its challenges and asks. Prints what was sent and answered;
// what the newcomer listed and pinned is for its own files to say.
#include "StormKeyed.h"

#include "Crypto.h"
#include "SecureLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

namespace lanyx::storm {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::uint32_t> addresses(const KeyedOptions& o) {
    in_addr a{};
    if (inet_pton(AF_INET, o.first.c_str(), &a) != 1) return {};
    std::vector<std::uint32_t> out;
    for (std::uint32_t next = ntohl(a.s_addr); out.size() < static_cast<std::size_t>(o.copies); ++next) {
        const auto last = next & 0xFF;
        if (last != 0 && last != 255) out.push_back(next);
    }
    return out;
}

std::string dotted(std::uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
           "." + std::to_string(a & 0xFF);
}

class Wire {
public:
    explicit Wire(const KeyedOptions& o) : port_(static_cast<std::uint16_t>(o.port)) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd_ < 0) fail("socket");
        const int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
        const int buf = 32 << 20;
        if (setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &buf, sizeof buf) != 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
        if (setsockopt(fd_, SOL_SOCKET, SO_SNDBUFFORCE, &buf, sizeof buf) != 0)
            setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &buf, sizeof buf);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port_);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) fail("bind");
        if (inet_pton(AF_INET, o.broadcast.c_str(), &broadcast_) != 1) fail("broadcast address");
    }
    ~Wire() { close(fd_); }
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;

    // From `from` (one of this host's addresses) to `to` (0: the broadcast address).
    void send(std::uint32_t from, std::uint32_t to, std::string_view d) {
        sockaddr_in dest{};
        dest.sin_family = AF_INET;
        dest.sin_port = htons(port_);
        dest.sin_addr = to ? in_addr{htonl(to)} : broadcast_;
        iovec iov{const_cast<char*>(d.data()), d.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr m{};
        m.msg_name = &dest;
        m.msg_namelen = sizeof dest;
        m.msg_iov = &iov;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        auto* c = CMSG_FIRSTHDR(&m);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = htonl(from);
        std::memcpy(CMSG_DATA(c), &info, sizeof info);
        while (sendmsg(fd_, &m, 0) < 0) {
            if (errno != ENOBUFS && errno != EAGAIN && errno != EINTR) fail("sendmsg");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ++sent;
    }
    // One datagram with the address it came from and the one it was sent
    // to, or false when none came within the time.
    bool receive(std::string& out, std::uint32_t& from, std::uint32_t& to, int timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        out.resize(65536);
        sockaddr_in src{};
        iovec iov{out.data(), out.size()};
        alignas(cmsghdr) char control[256];
        msghdr m{};
        m.msg_name = &src;
        m.msg_namelen = sizeof src;
        m.msg_iov = &iov;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        const auto n = recvmsg(fd_, &m, 0);
        if (n < 0) return false;
        out.resize(static_cast<std::size_t>(n));
        from = ntohl(src.sin_addr.s_addr);
        to = 0;
        for (auto* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
            if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO) continue;
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            to = ntohl(info.ipi_addr.s_addr);
        }
        return true;
    }
    long sent = 0;

private:
    [[noreturn]] static void fail(const char* what) {
        std::perror(what);
        std::exit(1);
    }
    int fd_ = -1;
    std::uint16_t port_;
    in_addr broadcast_{};
};

std::uint64_t wallMicros() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

struct Member {
    std::string name;
    std::uint32_t address = 0;
    std::unique_ptr<SecureLink> link;
};

}  // namespace

void PrintKeyedAddresses(const KeyedOptions& o) {
    for (const auto a : addresses(o)) std::printf("%s\n", dotted(a).c_str());
}

int KeyedStorm(const KeyedOptions& o) {
    if (!crypto::available()) {
        std::fputs("lanyx-storm: no cryptography in this build\n", stderr);
        return 2;
    }
    const auto addrs = addresses(o);
    if (addrs.empty()) {
        std::fputs("lanyx-storm: bad first address\n", stderr);
        return 2;
    }
    Wire wire(o);
    const auto t0 = Clock::now();
    const auto ms = [&] {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
    };
    struct Out {
        std::uint32_t from, to;
        std::string bytes;
    };
    std::vector<Out> out;
    long answers = 0, challenges = 0;
    std::vector<std::unique_ptr<Member>> crowd;
    std::unordered_map<std::uint32_t, Member*> byAddress;
    crowd.reserve(addrs.size());
    for (std::size_t i = 0; i < addrs.size(); ++i) {
        auto m = std::make_unique<Member>();
        m->name = "k" + std::to_string(i);
        m->address = addrs[i];
        SecureLink::Hooks h;
        auto* self = m.get();
        h.send = [&out, &answers, self](std::string_view b) {
            if (b.find("|A/") != std::string_view::npos) ++answers;
            out.push_back({self->address, 0, std::string(b)});
        };
        h.sendTo = [&out, self](IpAddress to, std::string_view b) {
            out.push_back({self->address, to.toV4(), std::string(b)});
        };
        h.process = [](std::string_view, Trust) {};
        h.ticks = ms;
        h.callAfter = [](std::uint32_t, std::function<void()>) {};
        h.wallMicros = wallMicros;
        m->link = std::make_unique<SecureLink>(Identity::generate(), PinStore{}, std::filesystem::path{}, h);
        m->link->setMyName(m->name);
        byAddress[m->address] = m.get();
        crowd.push_back(std::move(m));
    }
    const auto flush = [&] {
        for (const auto& d : out) wire.send(d.from, d.to, d.bytes);
        out.clear();
    };
    std::printf("copies ready\t%zu\n", crowd.size());
    std::fflush(stdout);
    // What the newcomer sends: its announcement and asks to every copy, a
    // challenge to the copy at its address.
    std::string d;
    std::uint32_t from = 0, to = 0;
    bool heardNewcomer = false;
    const auto take = [&](int waitMs) {
        if (!wire.receive(d, from, to, waitMs)) return false;
        if (byAddress.count(from)) return true;  // our own
        const auto bar = d.find('|');
        if (bar == std::string::npos || (!o.node.empty() && d.compare(0, bar, o.node) != 0)) return true;
        Trust t;
        if (const auto it = byAddress.find(to); it != byAddress.end()) {
            if (d.compare(bar + 1, 2, "Q/") == 0) ++challenges;
            it->second->link->incoming(d, t);
        } else if (d.compare(bar + 1, 2, "K/") == 0) {
            heardNewcomer = true;
            for (auto& m : crowd) m->link->incoming(d, t);
        }
        flush();
        return true;
    };
    while (!heardNewcomer && ms() < static_cast<std::uint32_t>(o.timeoutMs)) take(100);
    if (!heardNewcomer) {
        std::fprintf(stderr, "lanyx-storm: no announcement from %s\n", o.node.c_str());
        return 3;
    }
    out.clear();  // what the copies said to the newcomer's announcement: their presence follows
    const auto start = Clock::now();
    std::printf("answering at\t%ld\n",
                static_cast<long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(start.time_since_epoch()).count()));
    std::fflush(stdout);
    const auto n = crowd.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto& m = *crowd[i];
        m.link->sendTogether({m.name + "|C/0", m.link->announcement(), m.name + "|S/0"});
        flush();
        const auto due = start + std::chrono::microseconds(static_cast<long long>(o.spreadMs) * 1000 * i / n);
        if (i % 16 == 15) {
            while (Clock::now() < due && take(0)) {
            }
            std::this_thread::sleep_until(due);
        }
    }
    const auto spreadEnd = Clock::now();
    while (Clock::now() - spreadEnd < std::chrono::milliseconds(o.timeoutMs)) take(100);
    std::printf("sent\t%ld\nchallenges heard\t%ld\nanswers sent\t%ld\n", wire.sent, challenges, answers);
    std::fflush(stdout);
    return 0;
}

}  // namespace lanyx::storm
