#pragma once
// A small reader of JSON, for what `nft -j` prints: values as a tree, with
// bounds on depth and size, since the text is whatever the tool gave.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanyx::netcheck {

struct Json {
    enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;               // a string's value
    std::vector<Json> items;        // an array's values, or an object's
    std::vector<std::string> keys;  // an object's names, one for each of its items, in order

    bool isObject() const { return type == Type::Object; }
    bool isArray() const { return type == Type::Array; }
    bool isString() const { return type == Type::String; }
    bool isNumber() const { return type == Type::Number; }
    // The member of that name, or nothing (also when this is no object).
    const Json* get(std::string_view name) const;
    // A string member's value, or "".
    std::string string(std::string_view name) const;
};

inline constexpr int kMaxJsonDepth = 64;
// Nothing when the text is not one JSON value (trailing blanks allowed), or
// nests deeper than kMaxJsonDepth.
std::optional<Json> parseJson(std::string_view text);

}  // namespace lanyx::netcheck
