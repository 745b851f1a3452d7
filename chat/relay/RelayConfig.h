#pragma once
// The relay's settings: which broker joins this segment to the others, with
// which account, under which topics. They live in Network.txt beside the
// extra destinations, one a line:
//
//   relay mqtts://broker.example.org:8883
//   relay-user office-a
//   relay-password-file /etc/lanyx/relay.password
//   relay-ca /etc/lanyx/broker-ca.pem
//   relay-topic lanyx
//
// Without a "relay" line there is no relay.
#include "Error.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanyx::relay {

inline constexpr const char* kDefaultTopic = "lanyx";
inline constexpr std::uint16_t kDefaultPort = 1883;
inline constexpr std::uint16_t kDefaultTlsPort = 8883;

struct BrokerUrl {
    std::string host;
    std::uint16_t port = kDefaultPort;
    bool tls = false;
    std::string text() const;
    bool operator==(const BrokerUrl&) const = default;
};

// "mqtt://HOST:PORT" or "mqtts://HOST:PORT" (the port may be left out:
// 1883, 8883). RelayUrlInvalid otherwise.
Result<BrokerUrl> parseBrokerUrl(std::string_view text);
// A topic prefix: one or more levels of letters, digits, "-", "_" and ".",
// separated by "/"; no wildcards, no empty level. Nothing when it can stand.
std::optional<std::string> topicProblem(std::string_view prefix);

struct RelaySettings {
    std::optional<BrokerUrl> url;  // none: no relay
    std::string user;
    std::string passwordFile;
    std::string caFile;
    std::string topic = kDefaultTopic;
    bool enabled() const { return url.has_value(); }
    bool operator==(const RelaySettings&) const = default;
};

struct RelayRead {
    RelaySettings settings;
    std::vector<Error> problems;  // lines left out (RelayUrlInvalid, RelaySettingInvalid)
};
// The relay's lines of a Network.txt text; other lines are not looked at.
RelayRead parseRelayLines(std::string_view text);
RelayRead readRelaySettings(const std::filesystem::path& file);
// The file's text with its relay lines replaced by those of `settings`
// (the account's without a URL too, for --relay URL), the other lines as
// they stood.
std::string withRelayLines(std::string_view text, const RelaySettings& settings);
// Writes them into the file through a temporary one. Throws LanyxError.
void writeRelaySettings(const std::filesystem::path& file, const RelaySettings& settings);

// The settings as a form gives them (the Options dialog's fields, blanks
// around each value ignored): an empty URL is no relay. RelayUrlInvalid or
// RelaySettingInvalid (with the field's key word) for a field that cannot
// stand.
Result<RelaySettings> settingsFromFields(std::string_view url, std::string_view user, std::string_view passwordFile,
                                         std::string_view caFile, std::string_view topic);

// The password named by relay-password-file: its first line. Nothing (and
// `why`: RelayFileUnreadable) when the file cannot be read.
std::optional<std::string> readPassword(const std::string& file, Error* why = nullptr);

// The topics under a prefix: each segment publishes on PREFIX/seg/ID and
// every relay subscribes to PREFIX/seg/+.
std::string segmentTopic(std::string_view prefix, std::uint64_t origin);
std::string subscription(std::string_view prefix);

}  // namespace lanyx::relay
