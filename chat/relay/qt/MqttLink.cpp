#include "MqttLink.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <fstream>
#include <mosquitto.h>
#include <random>

namespace lanyx::relay {

namespace {

std::once_flag libraryStarted;

void startLibrary() {
    std::call_once(libraryStarted, [] { mosquitto_lib_init(); });
}

bool readable(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return static_cast<bool>(in);
}

// A failure of the library's own, as a reason with the broker's address.
Error errorFor(int rc, const std::string& broker, bool everAnswered) {
    switch (rc) {
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE: return failure(Reason::RelayTlsFailed, {broker});
    case MOSQ_ERR_CONN_REFUSED:
    case MOSQ_ERR_AUTH: return failure(Reason::RelayRefused, {broker});
    case MOSQ_ERR_NOT_SUPPORTED:
    case MOSQ_ERR_INVAL: return failure(Reason::RelayUrlInvalid, {broker});
    default: return failure(everAnswered ? Reason::RelayLost : Reason::RelayUnreachable, {broker});
    }
}

}  // namespace

// The client and what its callbacks report, shared with the network thread.
struct MqttClient {
    mosquitto* m = nullptr;
    std::string subscription;
    std::string broker;
    // Set by the callbacks, read by the loop around them (same thread).
    bool answered = false;  // the broker answered this attempt's CONNECT
    bool refusedNow = false;
    std::optional<Error> refusal;
    std::function<void()> onConnected;
    std::function<void(const char*, int)> onMessage;
};

namespace {

// Sets up a client for the settings: account, TLS, callbacks. Nothing (and
// `why`) when the settings cannot be used.
mosquitto* makeClient(const RelaySettings& s, const std::string& id, void* user, Error& why) {
    startLibrary();
    mosquitto* m = mosquitto_new(id.c_str(), true, user);
    if (!m) {
        why = failure(Reason::RelayUnavailable);
        return nullptr;
    }
    const std::string broker = s.url->text();
    if (!s.user.empty()) {
        std::string password;
        if (!s.passwordFile.empty()) {
            const auto p = readPassword(s.passwordFile, &why);
            if (!p) {
                mosquitto_destroy(m);
                return nullptr;
            }
            password = *p;
        }
        mosquitto_username_pw_set(m, s.user.c_str(), s.passwordFile.empty() ? nullptr : password.c_str());
    }
    if (s.url->tls) {
        if (!s.caFile.empty() && !readable(s.caFile)) {
            why = failure(Reason::RelayFileUnreadable, {s.caFile});
            mosquitto_destroy(m);
            return nullptr;
        }
        const int rc = s.caFile.empty() ? mosquitto_tls_set(m, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr)
                                        : mosquitto_tls_set(m, s.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            why = failure(Reason::RelayTlsFailed, {broker});
            mosquitto_destroy(m);
            return nullptr;
        }
        mosquitto_tls_opts_set(m, 1, nullptr, nullptr);  // the broker's certificate is checked
    }
    mosquitto_threaded_set(m, true);
    // MQTT 5: a broker refuses a subscription its ACL denies in the answer
    // (3.1.1 grants it and sends nothing).
    mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // Datagrams are small and each is sent at once: no waiting to fill a segment.
    mosquitto_int_option(m, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(m, [](mosquitto* mq, void* obj, int rc) {
        auto* c = static_cast<MqttClient*>(obj);
        c->answered = true;
        if (rc != 0) {
            // 4 (bad account or password) or 5 (not authorised): brokers
            // answer a wrong password with either. The topics' ACL shows
            // in the subscription's answer instead.
            c->refusal = failure(Reason::RelayRefused, {c->broker});
            c->refusedNow = true;
            mosquitto_disconnect(mq);
            return;
        }
        mosquitto_subscribe(mq, nullptr, c->subscription.c_str(), 0);
    });
    mosquitto_subscribe_callback_set(m, [](mosquitto* mq, void* obj, int, int count, const int* granted) {
        auto* c = static_cast<MqttClient*>(obj);
        if (count < 1 || granted[0] > 2) {
            c->refusal = failure(Reason::RelayNotAuthorised, {c->broker});
            c->refusedNow = true;
            mosquitto_disconnect(mq);
            return;
        }
        if (c->onConnected) c->onConnected();
    });
    mosquitto_message_callback_set(m, [](mosquitto*, void* obj, const mosquitto_message* msg) {
        auto* c = static_cast<MqttClient*>(obj);
        if (c->onMessage && msg->payloadlen > 0) c->onMessage(static_cast<const char*>(msg->payload), msg->payloadlen);
    });
    return m;
}

std::string clientId(std::uint64_t origin) {
    char id[32];
    std::snprintf(id, sizeof id, "lanyx-%016llx", static_cast<unsigned long long>(origin));
    return id;
}

}  // namespace

MqttLink::MqttLink(RelaySettings settings, std::uint64_t origin, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), origin_(origin), topic_(segmentTopic(settings_.topic, origin)) {
}

MqttLink::~MqttLink() {
    stop();
}

void MqttLink::setStatus(RelayStatus s) {
    status_ = std::move(s);
    changed(status_);
}

void MqttLink::start() {
    if (thread_.joinable() || !settings_.url) return;
    auto* c = new MqttClient;
    c->subscription = subscription(settings_.topic);
    c->broker = settings_.url->text();
    Error why;
    c->m = makeClient(settings_, clientId(origin_), c, why);
    if (!c->m) {
        delete c;
        setStatus({RelayStatus::State::Down, why, 1});
        return;
    }
    client_ = c;
    c->onConnected = [this] {
        connected_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                setStatus({RelayStatus::State::Connected, std::nullopt, 0});
            },
            Qt::QueuedConnection);
    };
    c->onMessage = [this](const char* data, int size) {
        if (static_cast<std::size_t>(size) > kHeaderBytes + kMaxDatagramBytes) {
            ++dropped_;
            return;
        }
        bool post = false;
        {
            std::lock_guard lock(mutex_);
            if (queuedBytes_ + static_cast<std::size_t>(size) > kMaxQueuedBytes) {
                ++dropped_;
                return;
            }
            queue_.emplace_back(data, static_cast<std::size_t>(size));
            queuedBytes_ += static_cast<std::size_t>(size);
            post = !posted_.exchange(true);
        }
        if (post) QMetaObject::invokeMethod(this, &MqttLink::drain, Qt::QueuedConnection);
    };
    stopping_ = false;
    setStatus({RelayStatus::State::Connecting, std::nullopt, 0});
    thread_ = std::thread([this] { run(); });
}

void MqttLink::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    mosquitto_destroy(client_->m);
    delete client_;
    client_ = nullptr;
    connected_ = false;
    std::lock_guard lock(mutex_);
    queue_.clear();
    queuedBytes_ = 0;
    posted_ = false;
    status_ = {};
}

void MqttLink::publish(std::string_view envelope) {
    if (!connected_ || !client_) return;
    mosquitto_publish(client_->m, nullptr, topic_.c_str(), static_cast<int>(envelope.size()), envelope.data(), 0,
                      false);
}

void MqttLink::drain() {
    std::vector<std::string> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
        queuedBytes_ = 0;
        posted_ = false;
    }
    if (!batch.empty()) received(batch);
}

void MqttLink::run() {
    MqttClient& c = *client_;
    Backoff backoff;
    std::minstd_rand random(static_cast<std::uint32_t>(origin_));
    const auto report = [this](RelayStatus s) {
        QMetaObject::invokeMethod(
            this, [this, s] { setStatus(s); }, Qt::QueuedConnection);
    };
    const auto pause = [&](std::uint32_t ms) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
    };
    bool socketUp = false, first = true;
    const auto host = settings_.url->host;
    const int port = settings_.url->port;
    while (!stopping_) {
        if (!socketUp) {
            c.answered = false;
            c.refusedNow = false;
            const int rc = first ? mosquitto_connect_async(c.m, host.c_str(), port, 30)
                                 : mosquitto_reconnect_async(c.m);
            first = false;
            if (rc != MOSQ_ERR_SUCCESS) {
                const auto wait = backoff.failed(static_cast<std::uint32_t>(random()));
                report({RelayStatus::State::Down, errorFor(rc, c.broker, false), backoff.attempts()});
                pause(wait);
                continue;
            }
            socketUp = true;
        }
        const int rc = mosquitto_loop(c.m, 200, 1);
        if (rc == MOSQ_ERR_SUCCESS && !c.refusedNow) {
            if (connected_) backoff.connected();
            continue;
        }
        const bool wasConnected = connected_.exchange(false);
        socketUp = false;
        if (stopping_) break;
        const auto wait = backoff.failed(static_cast<std::uint32_t>(random()));
        Error why = c.refusedNow && c.refusal ? *c.refusal : errorFor(rc, c.broker, wasConnected);
        if (!c.refusedNow && rc == MOSQ_ERR_NO_CONN && !c.answered) why = failure(Reason::RelayUnreachable, {c.broker});
        report({RelayStatus::State::Down, why, backoff.attempts()});
        pause(wait);
    }
    mosquitto_disconnect(c.m);
    mosquitto_loop(c.m, 50, 1);
}

Result<void> MqttLink::testNow(const RelaySettings& settings, int timeoutMs) {
    if (!settings.url) return failure(Reason::RelayUrlInvalid, {""});
    MqttClient c;
    c.subscription = subscription(settings.topic);
    c.broker = settings.url->text();
    std::random_device rd;
    Error why;
    c.m = makeClient(settings, clientId((std::uint64_t{rd()} << 32) | rd()), &c, why);
    if (!c.m) return why;
    bool ok = false;
    c.onConnected = [&ok] { ok = true; };
    int rc = mosquitto_connect_async(c.m, settings.url->host.c_str(), settings.url->port, 10);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (rc == MOSQ_ERR_SUCCESS && !ok && !c.refusedNow && std::chrono::steady_clock::now() < until)
        rc = mosquitto_loop(c.m, 100, 1);
    Result<void> result;
    if (ok) result = Result<void>();
    else if (c.refusedNow && c.refusal) result = *c.refusal;
    else if (rc != MOSQ_ERR_SUCCESS) result = errorFor(rc, c.broker, c.answered);
    else result = failure(Reason::RelayUnreachable, {c.broker});
    mosquitto_disconnect(c.m);
    mosquitto_loop(c.m, 50, 1);
    mosquitto_destroy(c.m);
    return result;
}

void MqttLink::testOnce(const RelaySettings& settings, QObject* context, std::function<void(Result<void>)> done,
                        int timeoutMs) {
    QPointer<QObject> guard(context);
    std::thread([settings, guard, done = std::move(done), timeoutMs] {
        auto result = testNow(settings, timeoutMs);
        if (guard)
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, done, result] {
                    if (guard) done(result);
                },
                Qt::QueuedConnection);
    }).detach();
}

}  // namespace lanyx::relay
