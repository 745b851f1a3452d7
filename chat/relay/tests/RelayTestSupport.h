#pragma once
// A broker in memory for the relay's tests: links attached to it get every
// envelope any of them published (their own included, as with a wildcard
// subscription), when the test delivers; it can go away and come back.
#include "RelayLink.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace lanyx::relay::test {

class MemoryLink;

class MemoryBroker {
public:
    void attach(MemoryLink* l) { links_.push_back(l); }
    void detach(MemoryLink* l) { std::erase(links_, l); }
    void publish(std::string envelope) {
        if (up_) queue_.push_back(std::move(envelope));
    }
    void deliver();
    // Goes away (every link told) or comes back (every started link connects).
    void setUp(bool up);
    bool up() const { return up_; }
    // Everything that passed through it.
    const std::vector<std::string>& carried() const { return carried_; }

private:
    std::vector<MemoryLink*> links_;
    std::deque<std::string> queue_;
    std::vector<std::string> carried_;
    bool up_ = true;
};

class MemoryLink : public RelayLink {
public:
    explicit MemoryLink(MemoryBroker& broker) : broker_(broker) { broker_.attach(this); }
    ~MemoryLink() override { broker_.detach(this); }
    void start() override {
        started_ = true;
        changed(status());
    }
    void stop() override { started_ = false; }
    void publish(std::string_view envelope) override {
        if (status().connected()) broker_.publish(std::string(envelope));
    }
    RelayStatus status() const override {
        RelayStatus s;
        s.state = !started_      ? RelayStatus::State::Off
                  : broker_.up() ? RelayStatus::State::Connected
                                 : RelayStatus::State::Down;
        if (started_ && !broker_.up()) s.lastError = failure(Reason::RelayLost, {"memory"});
        return s;
    }
    void take(const std::vector<std::string>& envelopes) {
        if (status().connected()) received(envelopes);
    }
    void tell() {
        if (started_) changed(status());
    }

private:
    MemoryBroker& broker_;
    bool started_ = false;
};

inline void MemoryBroker::deliver() {
    while (!queue_.empty()) {
        auto e = std::move(queue_.front());
        queue_.pop_front();
        carried_.push_back(e);
        for (auto* l : std::vector<MemoryLink*>(links_)) l->take({e});
    }
}

inline void MemoryBroker::setUp(bool up) {
    up_ = up;
    if (!up) queue_.clear();
    for (auto* l : std::vector<MemoryLink*>(links_)) l->tell();
}

}  // namespace lanyx::relay::test
