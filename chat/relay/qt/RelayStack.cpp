#include "RelayStack.h"

#include <chrono>
#include <random>

namespace lanyx::relay {

std::vector<RelaySettings> relaysForRun(const RelaySettings& file, const std::vector<std::string>& urls) {
    if (urls.empty()) return file.enabled() ? std::vector<RelaySettings>{file} : std::vector<RelaySettings>{};
    std::vector<RelaySettings> out;
    for (const auto& u : urls) {
        auto url = parseBrokerUrl(u);
        if (!url) continue;
        RelaySettings s = file;
        s.url = url.value();
        out.push_back(std::move(s));
    }
    return out;
}

std::uint64_t newOrigin() {
    std::random_device rd;
    std::uint64_t o = 0;
    while (o == 0) o = (std::uint64_t{rd()} << 32) ^ rd();
    return o;
}

std::uint32_t steadyTicks() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

RelayStack::RelayStack(DatagramTransport& segment, const std::vector<RelaySettings>& relays)
    : segment_(segment), origin_(newOrigin()) {
    for (const auto& s : relays) {
        DatagramTransport& below = transport();
        Layer l;
        l.link = std::make_unique<MqttLink>(s, origin_);
        l.courier = std::make_unique<Courier>(origin_);
        l.transport = std::make_unique<RelayedTransport>(below, *l.link, *l.courier, steadyTicks);
        layers_.push_back(std::move(l));
    }
}

RelayStack::~RelayStack() {
    detach();
    // The outer ones first: each holds the one beneath.
    while (!layers_.empty()) {
        layers_.back().link->stop();
        layers_.pop_back();
    }
}

void RelayStack::attach(ChatNode& node, std::function<void(const MqttLink&, const RelayStatus&)> observer) {
    for (auto& l : layers_) {
        l.presence = std::make_unique<RelayPresence>(node, *l.transport);
        if (observer)
            l.presence->setObserver([observer, link = l.link.get()](const RelayStatus& s) { observer(*link, s); });
    }
}

void RelayStack::detach() {
    for (auto& l : layers_) l.presence.reset();
}

std::vector<const MqttLink*> RelayStack::links() const {
    std::vector<const MqttLink*> out;
    for (const auto& l : layers_) out.push_back(l.link.get());
    return out;
}

}  // namespace lanyx::relay
