// The check's system layer on Linux: /proc, /sys, getifaddrs and the
// firewall's own tools, run without a shell.
#include "NetCheck.h"
#include "SystemTables.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace lanyx::netcheck {

namespace {

constexpr std::size_t kMaxOutput = 16u << 20;  // a rule set larger than this is not read
constexpr int kToolTimeoutMs = 5000;

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::optional<std::string> findTool(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The firewall's tools live in sbin, which a user's PATH often lacks.
    path += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const auto dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        const auto file = dir + "/" + name;
        if (::access(file.c_str(), X_OK) == 0) return file;
    }
    return std::nullopt;
}

int openShared(std::uint16_t port, std::string* error) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::strerror(errno);
        return -1;
    }
    const int on = 1;
    // As the transport binds it: every copy on this computer shares the port.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        *error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

class LinuxSystem final : public System {
public:
    std::optional<std::string> readFile(const std::string& path) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::string text;
        char buf[65536];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) {
            text.append(buf, static_cast<std::size_t>(in.gcount()));
            if (text.size() > kMaxOutput) break;
        }
        return text;
    }

    Output run(const std::vector<std::string>& argv) override {
        Output out;
        const auto tool = argv.empty() ? std::nullopt : findTool(argv[0]);
        if (!tool) return out;
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            out.how = Output::How::Refused;
            return out;
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, STDIN_FILENO);
                ::dup2(null, STDERR_FILENO);
            }
            ::execv(tool->c_str(), args.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        if (pid < 0) {
            ::close(pipeFds[0]);
            out.how = Output::How::Refused;
            return out;
        }
        const auto deadline = nowMs() + kToolTimeoutMs;
        bool complete = false;
        for (;;) {
            const auto left = deadline - nowMs();
            if (left <= 0) break;
            pollfd p{pipeFds[0], POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) {
                if (errno == EINTR) continue;
                break;
            }
            char buf[65536];
            const auto n = ::read(pipeFds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                complete = true;
                break;
            }
            out.text.append(buf, static_cast<std::size_t>(n));
            if (out.text.size() > kMaxOutput) break;
        }
        ::close(pipeFds[0]);
        if (!complete) ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Cut short, killed or failed (not allowed to read the rules): not read.
        const bool ran = complete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        out.how = ran ? Output::How::Ran : Output::How::Refused;
        if (!ran) out.text.clear();
        return out;
    }

    std::vector<net::LocalNetwork> interfaces() override {
        std::vector<net::LocalNetwork> out;
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0) return out;
        for (auto* i = list; i; i = i->ifa_next) {
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_netmask) continue;
            const auto f = i->ifa_flags;
            if (!(f & IFF_UP) || !(f & IFF_RUNNING) || !(f & IFF_BROADCAST) || (f & IFF_LOOPBACK)) continue;
            net::LocalNetwork n;
            n.name = i->ifa_name;
            n.index = ::if_nametoindex(i->ifa_name);
            n.address = IpAddress::v4(ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr));
            n.netmask = IpAddress::v4(ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr));
            // An address added without "brd" shows no broadcast address of its
            // own (or the address itself): the subnet's is used, as the transport does.
            n.broadcast = IpAddress::v4(n.address.toV4() | ~n.netmask.toV4());
            if (i->ifa_broadaddr && i->ifa_broadaddr->sa_family == AF_INET) {
                const auto given = IpAddress::v4(
                    ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr));
                if (given != n.address && given.toV4() != 0 && n.holds(given)) n.broadcast = given;
            }
            if (n.prefixLength() >= 31) continue;
            out.push_back(std::move(n));
        }
        ::freeifaddrs(list);
        return out;
    }

    std::vector<Holder> udpHolders(std::uint16_t port) override {
        std::set<std::uint64_t> inodes;
        for (const char* table : {"/proc/net/udp", "/proc/net/udp6"})
            if (const auto text = readFile(table))
                for (const auto& s : socketsOnPort(*text, port)) inodes.insert(s.inode);
        std::vector<Holder> out;
        if (inodes.empty()) return out;
        DIR* proc = ::opendir("/proc");
        if (!proc) return out;
        while (const dirent* e = ::readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(e->d_name, &end, 10);
            if (pid <= 0 || *end) continue;
            const std::string fdDir = std::string("/proc/") + e->d_name + "/fd";
            DIR* fds = ::opendir(fdDir.c_str());
            if (!fds) continue;  // another user's process, unless we are root
            bool holds = false;
            while (const dirent* fd = ::readdir(fds)) {
                char target[128];
                const auto n = ::readlinkat(::dirfd(fds), fd->d_name, target, sizeof target - 1);
                if (n <= 0) continue;
                const auto inode = socketInode(std::string_view(target, static_cast<std::size_t>(n)));
                if (inode && inodes.count(*inode)) {
                    holds = true;
                    break;
                }
            }
            ::closedir(fds);
            if (!holds) continue;
            auto comm = readFile(std::string("/proc/") + e->d_name + "/comm").value_or("?");
            while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
            out.push_back({pid, comm});
        }
        ::closedir(proc);
        return out;
    }

    long ownPid() override { return static_cast<long>(::getpid()); }

    std::optional<std::string> tryBind(std::uint16_t port) override {
        std::string error;
        const int fd = openShared(port, &error);
        if (fd < 0) return error;
        ::close(fd);
        return std::nullopt;
    }

    Heard probe(const std::vector<net::LocalNetwork>& networks, const std::string& datagram, std::uint16_t port,
                std::uint32_t ms) override {
        Heard heard;
        heard.sendErrors.resize(networks.size());
        std::string error;
        const int fd = openShared(port, &error);
        if (fd < 0) {
            for (auto& e : heard.sendErrors) e = error;
            return heard;
        }
        for (std::size_t i = 0; i < networks.size(); ++i) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(networks[i].broadcast.toV4());
            if (::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
                heard.sendErrors[i] = std::strerror(errno);
        }
        const auto deadline = nowMs() + ms;
        for (;;) {
            const auto left = deadline - nowMs();
            if (left <= 0) break;
            pollfd p{fd, POLLIN, 0};
            const int r = ::poll(&p, 1, static_cast<int>(left));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            char buf[2048];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            if (::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len) < 0) continue;
            // Only the sources are kept, a bounded number: a flood cannot grow them.
            if (heard.sources.size() < 4096) heard.sources.push_back(IpAddress::v4(ntohl(from.sin_addr.s_addr)));
        }
        ::close(fd);
        return heard;
    }
};

}  // namespace

System& systemLayer() {
    static LinuxSystem system;
    return system;
}

}  // namespace lanyx::netcheck
