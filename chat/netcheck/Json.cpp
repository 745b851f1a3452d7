#include "Json.h"

#include <charconv>
#include <system_error>

namespace lanyx::netcheck {

const Json* Json::get(std::string_view name) const {
    if (type != Type::Object) return nullptr;
    for (std::size_t i = 0; i < keys.size() && i < items.size(); ++i)
        if (keys[i] == name) return &items[i];
    return nullptr;
}

std::string Json::string(std::string_view name) const {
    const Json* v = get(name);
    return v && v->isString() ? v->text : std::string();
}

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool value(Json& out, int depth) {
        if (depth > kMaxJsonDepth) return false;
        blanks();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out.type = Json::Type::String;
            return string(out.text);
        }
        if (word("true")) {
            out.type = Json::Type::Bool;
            out.boolean = true;
            return true;
        }
        if (word("false")) {
            out.type = Json::Type::Bool;
            return true;
        }
        if (word("null")) return true;
        return number(out);
    }
    bool atEnd() {
        blanks();
        return i_ == s_.size();
    }

private:
    void blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    bool word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    bool take(char c) {
        blanks();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool object(Json& out, int depth) {
        out.type = Json::Type::Object;
        ++i_;
        if (take('}')) return true;
        do {
            blanks();
            std::string key;
            if (i_ >= s_.size() || s_[i_] != '"' || !string(key) || !take(':')) return false;
            Json v;
            if (!value(v, depth + 1)) return false;
            out.keys.push_back(std::move(key));
            out.items.push_back(std::move(v));
        } while (take(','));
        return take('}');
    }
    bool array(Json& out, int depth) {
        out.type = Json::Type::Array;
        ++i_;
        if (take(']')) return true;
        do {
            Json v;
            if (!value(v, depth + 1)) return false;
            out.items.push_back(std::move(v));
        } while (take(','));
        return take(']');
    }
    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    void utf8(std::uint32_t cp, std::string& out) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool string(std::string& out) {
        ++i_;  // the opening quote
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (i_ + 4 > s_.size()) return false;
                std::uint32_t cp = 0;
                for (int k = 0; k < 4; ++k) {
                    const int h = hex(s_[i_++]);
                    if (h < 0) return false;
                    cp = cp * 16 + static_cast<std::uint32_t>(h);
                }
                // Surrogates stand for themselves' replacement: names here are ASCII.
                if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                utf8(cp, out);
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    bool number(Json& out) {
        const std::size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        bool digits = false;
        while (i_ < s_.size() && ((s_[i_] >= '0' && s_[i_] <= '9') || s_[i_] == '.' || s_[i_] == 'e' || s_[i_] == 'E' ||
                                  s_[i_] == '+' || s_[i_] == '-')) {
            digits = digits || (s_[i_] >= '0' && s_[i_] <= '9');
            ++i_;
        }
        if (!digits || i_ - start > 40) return false;
        // Not strtod: the program's locale may want a decimal comma.
        const char* first = s_.data() + start;
        const char* last = s_.data() + i_;
        const auto [end, ec] = std::from_chars(first, last, out.number);
        if (ec != std::errc() || end != last) return false;
        out.type = Json::Type::Number;
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

std::optional<Json> parseJson(std::string_view text) {
    Reader r(text);
    Json out;
    if (!r.value(out, 0) || !r.atEnd()) return std::nullopt;
    return out;
}

}  // namespace lanyx::netcheck
