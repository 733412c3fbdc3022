#pragma once
// A small streaming JSON writer for the tool's JSON Lines output. Strings are
// byte strings from record files (8-bit ASCII): every byte outside printable
// ASCII is written as \u00XX, so the output is always valid UTF-8 JSON.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrel::znt {

class JsonWriter {
public:
    // Appends to `out`; the caller owns the string and decides when to flush it.
    explicit JsonWriter(std::string& out) : out_(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);

    void String(std::string_view bytes);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    // 12 significant digits: enough for every value a record carries (a
    // latitude with nine decimals), without binary noise such as
    // 8.700000000000001 for a depth of 87 x 0.1. NaN and infinities become null.
    void Double(double value);
    // Single-precision values (heading, speed) in their own shortest form.
    void Float(float value);
    void Bool(bool value);
    void Null();
    // A value already rendered as JSON (for example lower-case hex in quotes).
    void Raw(std::string_view json);

    static void AppendEscaped(std::string& out, std::string_view bytes);

private:
    void BeforeValue();

    std::string& out_;
    std::vector<bool> needComma_;  // one per open object or array
    bool afterKey_ = false;
};

}  // namespace kavrel::znt
