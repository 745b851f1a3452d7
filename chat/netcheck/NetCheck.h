#pragma once
// The network check: why a colleague is not seen. A few seconds of tests
// (the port, each interface with a probe the other copies answer, the
// firewall's rules, the default route, copies on other subnets) and the
// findings other parts of the program add through probes of their own.
#include "Finding.h"
#include "IpAddress.h"
#include "Networks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lanyx::netcheck {

// What the check reads and does on the system: /proc, /sys and the
// firewall's tools on Linux; a stub elsewhere (findings "unknown").
class System {
public:
    virtual ~System() = default;
    // False where nothing of this can be read: the check says so and ends.
    virtual bool supported() const { return true; }
    virtual std::optional<std::string> readFile(const std::string& path) = 0;
    struct Output {
        enum class How : std::uint8_t { Ran, NotInstalled, Refused } how = How::NotInstalled;
        std::string text;
    };
    // A program's standard output; Refused when it ran and failed (not root).
    virtual Output run(const std::vector<std::string>& argv) = 0;
    // The interfaces that are up, with an IPv4 address that can broadcast.
    virtual std::vector<net::LocalNetwork> interfaces() = 0;
    struct Holder {
        long pid = 0;
        std::string program;  // its command name
    };
    // The processes whose sockets are bound to the UDP port, where readable.
    virtual std::vector<Holder> udpHolders(std::uint16_t port) = 0;
    virtual long ownPid() = 0;
    // Binds the port as the program does (shared); the system's words when it cannot.
    virtual std::optional<std::string> tryBind(std::uint16_t port) = 0;
    struct Heard {
        std::vector<std::optional<std::string>> sendErrors;  // one per network given
        std::vector<IpAddress> sources;                      // every datagram's, in order
    };
    // Sends `datagram` to each network's broadcast address from the port and
    // listens there for `ms`.
    virtual Heard probe(const std::vector<net::LocalNetwork>& networks, const std::string& datagram, std::uint16_t port,
                        std::uint32_t ms) = 0;
};

// The system's own: Linux, or the stub.
System& systemLayer();

// Another part of the program adds its findings (a relay: connected or
// not). Called on the thread that runs the check (see CheckRunner for the
// programs', which calls these on the window's thread).
class CheckProbe {
public:
    virtual ~CheckProbe() = default;
    virtual std::vector<Finding> run() = 0;
};

// The probes other parts plugged in, for the programs' check to run.
class CheckProbes {
public:
    void add(CheckProbe* probe);
    void remove(CheckProbe* probe);
    const std::vector<CheckProbe*>& all() const { return probes_; }

private:
    std::vector<CheckProbe*> probes_;
};

struct CheckOptions {
    std::uint16_t port = 1414;
    // How long the check listens for answers to its probe.
    std::uint32_t listenMs = 3000;
    // The name the probe asks under: it begins with "_", as a prober's does,
    // so that every copy answers and none lists it.
    std::string probeName = "_check";
    // This process holds the port already (a running copy).
    bool ownSocket = false;
    // How many extra destinations the copy's list names.
    std::size_t listedDestinations = 0;
    // Sources of copies a running copy heard (its roster), beside those the
    // probe hears.
    std::vector<IpAddress> knownSources;
};

// Runs the tests and then the probes given, in this thread; takes about
// listenMs. Findings in the order: port, interfaces, firewall, route,
// other subnets, the probes'.
std::vector<Finding> runCheck(System& system, const CheckOptions& options, const std::vector<CheckProbe*>& probes = {});

// The parts, for tests and for the programs' runner.
std::vector<Finding> checkPort(System& system, const CheckOptions& options);
std::vector<Finding> checkFirewall(System& system, std::uint16_t port);
Finding checkRoute(System& system);
// What the interfaces heard: one finding each, then one for other subnets.
std::vector<Finding> checkAnswers(const std::vector<net::LocalNetwork>& networks, const System::Heard& heard,
                                  const CheckOptions& options);

// The roster request the probe sends: every copy answers with its presence.
std::string probeDatagram(const std::string& probeName);

}  // namespace lanyx::netcheck
