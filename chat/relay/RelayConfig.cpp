#include "RelayConfig.h"

#include "RecordFile.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace lanyx::relay {

std::string BrokerUrl::text() const {
    return std::string(tls ? "mqtts://" : "mqtt://") + host + ":" + std::to_string(port);
}

Result<BrokerUrl> parseBrokerUrl(std::string_view text) {
    const auto invalid = [&] { return failure(Reason::RelayUrlInvalid, {text.substr(0, 120)}); };
    BrokerUrl url;
    std::string_view rest;
    if (text.substr(0, 7) == "mqtt://") {
        rest = text.substr(7);
    } else if (text.substr(0, 8) == "mqtts://") {
        rest = text.substr(8);
        url.tls = true;
        url.port = kDefaultTlsPort;
    } else {
        return invalid();
    }
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const auto colon = rest.rfind(':');
    std::string_view host = colon == std::string_view::npos ? rest : rest.substr(0, colon);
    if (colon != std::string_view::npos) {
        const auto digits = rest.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return invalid();
        const auto port = std::stoul(std::string(digits));
        if (port == 0 || port > 65535) return invalid();
        url.port = static_cast<std::uint16_t>(port);
    }
    // A host name or an IPv4 address: no user part, no path, no blanks.
    if (host.empty() || host.size() > 253) return invalid();
    for (const char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return invalid();
    url.host = std::string(host);
    return url;
}

std::optional<std::string> topicProblem(std::string_view prefix) {
    if (prefix.empty()) return "empty";
    if (prefix.size() > 100) return "longer than 100 characters";
    std::size_t level = 0;
    for (const char c : prefix) {
        if (c == '/') {
            if (level == 0) return "an empty level";
            level = 0;
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return "only letters, digits, \"-\", \"_\", \".\" and \"/\" between levels";
        ++level;
    }
    if (level == 0) return "an empty level";
    return std::nullopt;
}

namespace {

// Each line of a text, without its end.
template <typename F> void eachLine(std::string_view text, F f) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        auto line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(line);
        pos = end + 1;
    }
}

bool isRelayWord(std::string_view line) {
    const auto blank = line.find_first_of(" \t");
    if (blank == std::string_view::npos) return false;
    const auto word = line.substr(0, blank);
    return word == "relay" || (word.size() > 6 && word.substr(0, 6) == "relay-");
}

// A path named in a setting: printable, no control characters.
bool plainValue(std::string_view v) {
    return !v.empty() && v.size() <= 4096 &&
           std::none_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

RelayRead parseRelayLines(std::string_view text) {
    RelayRead out;
    eachLine(text, [&](std::string_view raw) {
        const auto line = trimBlanks(raw);
        if (line.empty() || line.front() == '#' || !isRelayWord(line)) return;
        const auto blank = line.find_first_of(" \t");
        const auto word = line.substr(0, blank);
        const auto value = trimBlanks(line.substr(blank + 1));
        const auto bad = [&](std::string_view why) {
            out.problems.push_back(failure(Reason::RelaySettingInvalid, {line.substr(0, 80), why}));
        };
        if (word == "relay") {
            auto url = parseBrokerUrl(value);
            if (!url) {
                out.problems.push_back(url.error());
                return;
            }
            out.settings.url = url.value();
        } else if (word == "relay-user") {
            if (!plainValue(value) || value.size() > 256) return bad("not an account name");
            out.settings.user = std::string(value);
        } else if (word == "relay-password-file") {
            if (!plainValue(value)) return bad("not a file name");
            out.settings.passwordFile = std::string(value);
        } else if (word == "relay-ca") {
            if (!plainValue(value)) return bad("not a file name");
            out.settings.caFile = std::string(value);
        } else if (word == "relay-topic") {
            if (const auto p = topicProblem(value)) return bad(*p);
            out.settings.topic = std::string(value);
        } else {
            bad("not a relay setting (relay, relay-user, relay-password-file, relay-ca, relay-topic)");
        }
    });
    return out;
}

RelayRead readRelaySettings(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    const auto text = readTextFile(file);
    if (!text) {
        RelayRead out;
        out.problems.push_back(failure(Reason::RelayFileUnreadable, {file.string()}));
        return out;
    }
    return parseRelayLines(*text);
}

std::string withRelayLines(std::string_view text, const RelaySettings& s) {
    std::string out;
    eachLine(text, [&](std::string_view line) {
        if (isRelayWord(trimBlanks(line))) return;
        out += line;
        out += "\r\n";
    });
    // The account may stand without a URL (for --relay URL).
    if (s.url) out += "relay " + s.url->text() + "\r\n";
    if (!s.user.empty()) out += "relay-user " + s.user + "\r\n";
    if (!s.passwordFile.empty()) out += "relay-password-file " + s.passwordFile + "\r\n";
    if (!s.caFile.empty()) out += "relay-ca " + s.caFile + "\r\n";
    if (s.topic != kDefaultTopic) out += "relay-topic " + s.topic + "\r\n";
    return out;
}

void writeRelaySettings(const std::filesystem::path& file, const RelaySettings& settings) {
    std::string old;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        auto text = readTextFile(file);
        if (!text) throw LanyxError(failure(Reason::RelayFileUnreadable, {file.string()}));
        old = std::move(*text);
    }
    const auto text = withRelayLines(old, settings);
    // What is written must come back as it stands.
    const auto back = parseRelayLines(text);
    if (!back.problems.empty() || !(back.settings == settings))
        throw LanyxError(failure(Reason::RelaySettingInvalid, {"relay", "the settings do not read back"}));
    writeTextFileAtomic(file, text);
}

Result<RelaySettings> settingsFromFields(std::string_view url, std::string_view user, std::string_view passwordFile,
                                         std::string_view caFile, std::string_view topic) {
    RelaySettings s;
    url = trimBlanks(url);
    if (url.empty()) return s;
    // The lines the file would hold, read as the file is.
    std::string text = "relay " + std::string(url) + "\n";
    const auto add = [&](const char* word, std::string_view v) {
        v = trimBlanks(v);
        if (!v.empty()) text += std::string(word) + " " + std::string(v) + "\n";
    };
    add("relay-user", user);
    add("relay-password-file", passwordFile);
    add("relay-ca", caFile);
    if (const auto t = trimBlanks(topic); !t.empty() && t.find_first_of("\r\n") == std::string_view::npos)
        add("relay-topic", t);
    for (const auto v : {user, passwordFile, caFile, topic})
        if (v.find_first_of("\r\n") != std::string_view::npos)
            return failure(Reason::RelaySettingInvalid, {v.substr(0, 80), "more than one line"});
    auto read = parseRelayLines(text);
    if (!read.problems.empty()) return read.problems.front();
    return read.settings;
}

std::optional<std::string> readPassword(const std::string& file, Error* why) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) {
        if (why) *why = failure(Reason::RelayFileUnreadable, {file});
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string segmentTopic(std::string_view prefix, std::uint64_t origin) {
    char id[17];
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(origin));
    return std::string(prefix) + "/seg/" + id;
}

std::string subscription(std::string_view prefix) {
    return std::string(prefix) + "/seg/+";
}

}  // namespace lanyx::relay
