#pragma once
// The link to the broker over MQTT (libmosquitto). The client runs in a
// network thread of its own, which connects, reconnects after a back-off
// whenever the connection breaks, and moves envelopes; what arrives is
// handed to the user-interface thread in batches, as the UDP transport
// hands over datagrams.
#include "Courier.h"
#include "RelayConfig.h"
#include "RelayLink.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;

namespace lanyx::relay {

struct MqttClient;

class MqttLink : public QObject, public RelayLink {
    Q_OBJECT
public:
    MqttLink(RelaySettings settings, std::uint64_t origin, QObject* parent = nullptr);
    ~MqttLink() override;

    void start() override;
    void stop() override;
    void publish(std::string_view envelope) override;
    RelayStatus status() const override { return status_; }
    const RelaySettings& settings() const { return settings_; }

    // What arrived and waits for the user-interface thread may hold at most;
    // past it a flood costs drops, not memory.
    static constexpr std::size_t kMaxQueuedBytes = 4 << 20;
    // Connects once with these settings (and subscribes, which shows whether
    // the account may use the topics), then hangs up; `done` gets the result
    // on `context`'s thread. For the Options page's test.
    static void testOnce(const RelaySettings& settings, QObject* context, std::function<void(Result<void>)> done,
                         int timeoutMs = 8000);
    // The same, waiting for the answer.
    static Result<void> testNow(const RelaySettings& settings, int timeoutMs = 8000);

private:
    void run();
    void setStatus(RelayStatus s);
    void drain();

    RelaySettings settings_;
    std::uint64_t origin_;
    std::string topic_;
    RelayStatus status_;
    MqttClient* client_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;  // guards queue_, queuedBytes_ and the wait
    std::condition_variable wake_;
    std::vector<std::string> queue_;
    std::size_t queuedBytes_ = 0;
    std::atomic<bool> posted_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> connected_{false};
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace lanyx::relay
