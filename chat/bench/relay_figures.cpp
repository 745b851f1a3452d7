// Prints the relay's figures over a real broker: two segments in this
// process (each a bus of its own), joined by a mosquitto on loopback that
// this program starts on a free port.
//   - the time from a copy's start on A (its relay connecting first) to its
//     being listed on B, where a gateway joins the segment;
//   - the time a sealed chat line takes from A to B (median and p99 over
//     1,000 lines, one after the other);
//   - a gateway's CPU and memory while 1,000 datagrams a second pass it
//     (500 a second each way), against the feeders alone.
// Usage: lanyx-relay-figures [seconds of load, default 10]
#include "ChatNode.h"
#include "Envelope.h"
#include "MqttLink.h"
#include "QtEventPump.h"
#include "RelayedTransport.h"
#include "RelayStack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace lanyx;

namespace {

// A segment in memory: what one endpoint sends reaches every open endpoint
// (itself included) from the event loop.
class Bus;
class BusTransport : public DatagramTransport {
public:
    explicit BusTransport(Bus& bus);
    ~BusTransport() override;
    void open() override { open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void send(std::string_view bytes) override;
    void take(const std::string& bytes) {
        if (open_) deliver(bytes);
    }
    std::uint64_t taken = 0;

private:
    Bus& bus_;
    bool open_ = false;
};

class Bus {
public:
    std::vector<BusTransport*> ends;
    void post(std::string bytes) {
        QTimer::singleShot(0, [this, b = std::move(bytes)] {
            for (auto* e : std::vector<BusTransport*>(ends)) e->take(b);
        });
    }
};

BusTransport::BusTransport(Bus& bus) : bus_(bus) {
    bus_.ends.push_back(this);
}
BusTransport::~BusTransport() {
    std::erase(bus_.ends, this);
}
void BusTransport::send(std::string_view bytes) {
    bus_.post(std::string(bytes));
}

struct Quiet : UserInterface, MessageSink {
    void messageBox(const std::string&, const std::string&, int) override {}
    bool opensWindows() const override { return false; }
    void show(const Message& m) override {
        ++shown;
        last = m.text;
    }
    std::uint64_t shown = 0;
    std::string last;
};

struct Copy {
    Copy(const std::filesystem::path& dir, const std::string& name, DatagramTransport& t, QtEventPump& pump) {
        std::filesystem::create_directories(dir);
        NodeConfig c;
        c.dataDir = dir;
        c.langFile = LANYX_SOURCE_DIR "/resources/chat/Lang.con";
        c.logonName = name;
        c.nameForRun = name;
        node = std::make_unique<ChatNode>(c, t, q, q, pump);
        node->readSettings();
        node->state().MyName = name;
    }
    Quiet q;
    std::unique_ptr<ChatNode> node;
};

// Turns the event loop (sleeping while nothing happens) until `done`.
bool runUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long rssKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    const int loadSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
    QCoreApplication app(argc, argv);
    const auto root = std::filesystem::temp_directory_path() / ("lanyx-relay-figures-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    const int port = 20000 + getpid() % 20000;
    {
        std::ofstream(root / "broker.conf") << "listener " << port << " 127.0.0.1\nallow_anonymous true\n"
                                            << "persistence false\nmax_queued_messages 100000\nset_tcp_nodelay true\n";
    }
    const pid_t broker = fork();
    if (broker == 0) {
        const std::string conf = (root / "broker.conf").string();
        execl("/usr/sbin/mosquitto", "mosquitto", "-c", conf.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    relay::RelaySettings settings;
    settings.url = relay::parseBrokerUrl("mqtt://127.0.0.1:" + std::to_string(port)).value();
    for (int i = 0; i < 50 && !relay::MqttLink::testNow(settings, 200); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    QtEventPump pump;
    Bus segA, segB;
    // Site B: a gateway and bob.
    BusTransport gwWire(segB), bobWire(segB);
    relay::MqttLink gwLink(settings, 0xB0);
    relay::Courier gwCourier(0xB0);
    relay::RelayGateway gateway(gwWire, gwLink, gwCourier, relay::steadyTicks);
    gateway.start();
    Copy bob(root / "bob", "bob", bobWire, pump);
    bob.node->OpenNetwork();
    runUntil([&] { return gwLink.status().connected(); }, 5000);

    // Site A: ann, with a relay of her own, started now.
    BusTransport annWire(segA);
    auto annRelay = std::make_unique<relay::RelayStack>(annWire, std::vector<relay::RelaySettings>{settings});
    auto ann = std::make_unique<Copy>(root / "ann", "ann", annRelay->transport(), pump);
    annRelay->attach(*ann->node);
    QElapsedTimer clock;
    clock.start();
    ann->node->OpenNetwork();
    const bool listed = runUntil([&] { return bob.node->users().findNoCase("ann").has_value(); }, 10000);
    const auto listedMs = clock.nsecsElapsed() / 1e6;
    runUntil([&] { return ann->node->secure() && ann->node->secure()->hasKey("bob"); }, 5000);
    std::printf("start on A to listed on B: %s %.1f ms (the relay's connection included; without the probe)\n",
                listed ? "" : "NOT LISTED after", listedMs);

    // Sealed lines, one after the other.
    std::vector<double> latencies;
    for (int i = 0; i < 1000; ++i) {
        const auto before = bob.q.shown;
        const auto t0 = clock.nsecsElapsed();
        ann->node->SendPrivate("bob \xC3\x9Eline " + std::to_string(i));
        if (!runUntil([&] { return bob.q.shown > before; }, 2000)) continue;
        latencies.push_back(static_cast<double>(clock.nsecsElapsed() - t0) / 1e6);
    }
    std::printf("sealed chat line A to B: %zu of 1000 arrived, median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.9), percentile(latencies, 0.99),
                percentile(latencies, 1.0));

    // The same beside ann on her own segment, for comparison: what the
    // relay adds and what the node's own rules take.
    BusTransport doraWire(segA);
    Copy dora(root / "dora", "dora", doraWire, pump);
    dora.node->OpenNetwork();
    runUntil([&] { return ann->node->secure()->hasKey("dora") && dora.node->users().findNoCase("ann"); }, 5000);
    std::vector<double> local;
    for (int i = 0; i < 1000; ++i) {
        const auto before = dora.q.shown;
        const auto t0 = clock.nsecsElapsed();
        ann->node->SendPrivate("dora \xC3\x9Eline " + std::to_string(i));
        if (!runUntil([&] { return dora.q.shown > before; }, 2000)) continue;
        local.push_back(static_cast<double>(clock.nsecsElapsed() - t0) / 1e6);
    }
    std::printf(
        "sealed chat line on A's own segment (no broker between): %zu of 1000, median %.2f ms, p99 %.2f ms, "
        "max %.2f ms\n",
        local.size(), percentile(local, 0.5), percentile(local, 0.99), percentile(local, 1.0));
    dora.node.reset();

    // The copies go: what follows is the gateway's alone.
    annRelay->detach();
    ann.reset();
    annRelay.reset();
    bobWire.close();

    // The gateway under load: 500 a second from its segment, 500 a second
    // from two other sites' origins through the broker.
    relay::MqttLink feeder(settings, 0xF0);
    feeder.start();
    runUntil([&] { return feeder.status().connected(); }, 5000);
    BusTransport sender(segB);
    sender.open();
    relay::Courier siteC(0xC0), siteD(0xD0);
    int tick = 0;
    bool feedGateway = false;
    QTimer load;
    load.setInterval(10);  // 5 from the segment and 5 from the broker every 10 ms
    QObject::connect(&load, &QTimer::timeout, [&] {
        for (int k = 0; k < 5; ++k) {
            const std::string n = std::to_string(++tick);
            if (feedGateway) sender.send("load" + n + "|M/\xDF" + std::string(100, 'x'));
            auto& c = (tick % 2) ? siteC : siteD;
            if (auto e = c.wrap("far" + n + "|M/\xDF" + std::string(100, 'y'), relay::steadyTicks()))
                feeder.publish(*e);
        }
    });
    const auto measure = [&](bool withGateway) {
        feedGateway = withGateway;
        if (!withGateway) {
            gateway.stop();
        } else {
            gateway.start();
            runUntil([&] { return gwLink.status().connected(); }, 5000);
        }
        const auto c0 = cpuSeconds();
        const auto before = gateway.counts();
        load.start();
        QElapsedTimer t;
        t.start();
        runUntil([] { return false; }, loadSeconds * 1000);
        load.stop();
        const double secs = static_cast<double>(t.elapsed()) / 1000.0;
        const auto after = gateway.counts();
        return std::tuple{(cpuSeconds() - c0) / secs * 100.0, (after.toBroker - before.toBroker) / secs,
                          (after.toSegment - before.toSegment) / secs};
    };
    const auto rss0 = rssKiB();
    const auto [idleCpu, idleUp, idleDown] = measure(false);
    (void)idleUp;
    (void)idleDown;
    const auto [cpu, up, down] = measure(true);
    std::printf(
        "gateway at 1000 datagrams/s (%.0f/s to the broker, %.0f/s to the segment): %.1f%% of a core "
        "(the process %.1f%%, feeders alone %.1f%%), memory %ld KiB resident (%+ld KiB under load)\n",
        up, down, cpu - idleCpu, cpu, idleCpu, rssKiB(), rssKiB() - rss0);
    const auto& gc = gateway.courier().counts();
    std::printf("gateway's courier: %llu sent, %llu taken, %llu limited in, %llu limited out\n",
                static_cast<unsigned long long>(gc.sent), static_cast<unsigned long long>(gc.taken),
                static_cast<unsigned long long>(gc.inLimited), static_cast<unsigned long long>(gc.outLimited));

    feeder.stop();
    gateway.stop();
    bob.node.reset();
    kill(broker, SIGTERM);
    waitpid(broker, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
