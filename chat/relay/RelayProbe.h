#pragma once
// The relay's finding in the network check: each broker's connection as
// it stands (a running copy), or as one attempt to connect found it
// (lanyx-cli check, which never joins).
#include "NetCheck.h"
#include "RelayLink.h"

#include <functional>
#include <string>
#include <vector>

namespace lanyx::relay {

// One broker's connection: Ok when connected, a warning while a first
// attempt is under way, a problem when it is down (the reason's key among
// the machine words: "relay mqtts://hq:8883 down relay-refused").
// `words` are the failure's words for people, in the language shown.
netcheck::Finding relayFinding(const std::string& url, const RelayStatus& status, const std::string& words);

class RelayProbe : public netcheck::CheckProbe {
public:
    struct Link {
        std::string url;
        RelayStatus status;
    };
    // `links` gives the brokers' states when the check runs; `words` the
    // words for a failure (English where nothing better is given).
    RelayProbe(std::function<std::vector<Link>()> links, std::function<std::string(const Error&)> words = {});
    std::vector<netcheck::Finding> run() override;

private:
    std::function<std::vector<Link>()> links_;
    std::function<std::string(const Error&)> words_;
};

}  // namespace lanyx::relay
