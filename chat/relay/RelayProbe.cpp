#include "RelayProbe.h"

namespace lanyx::relay {

using netcheck::Code;
using netcheck::Finding;
using netcheck::State;

Finding relayFinding(const std::string& url, const RelayStatus& status, const std::string& words) {
    // Code::Other: %1 what it is about, %2 the words, then the machine words.
    switch (status.state) {
    case RelayStatus::State::Connected:
        return {State::Ok,
                Code::Other,
                {"relay", "The relay " + url + " is connected: users of the other sites are listed.", url,
                 "connected"}};
    case RelayStatus::State::Connecting:
        if (!status.lastError)
            return {State::Warning,
                    Code::Other,
                    {"relay", "The relay " + url + " is connecting. Run the check again in a moment.", url,
                     "connecting"}};
        [[fallthrough]];
    case RelayStatus::State::Down:
    case RelayStatus::State::Off: break;
    }
    const std::string key = status.lastError ? std::string(keyOf(status.lastError->reason)) : "relay-lost";
    const std::string why = words.empty() ? (status.lastError ? status.lastError->text : std::string("not connected"))
                                          : words;
    return {State::Problem,
            Code::Other,
            {"relay",
             "The relay " + url + " is not connected: " + why +
                 ". Users of the other sites are not seen. Check the relay's address, account and CA in the "
                 "Options' Network page (Network.txt), and that the broker runs.",
             url, "down", key}};
}

RelayProbe::RelayProbe(std::function<std::vector<Link>()> links, std::function<std::string(const Error&)> words)
    : links_(std::move(links)), words_(std::move(words)) {
}

std::vector<Finding> RelayProbe::run() {
    std::vector<Finding> out;
    for (const Link& l : links_()) {
        std::string words;
        if (l.status.lastError && words_) words = words_(*l.status.lastError);
        out.push_back(relayFinding(l.url, l.status, words));
    }
    return out;
}

}  // namespace lanyx::relay
