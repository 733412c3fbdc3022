/*
 * Builds JSON text by appending to a string the caller owns, keeping one comma flag for each open
 * object or array. Every key and value first goes through BeforeValue, which adds a comma when the
 * enclosing container already has an item, except straight after a key, whose value follows the
 * colon. Begin and End calls have to pair up, as EndObject and EndArray pop the flag their Begin
 * pushed.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>

namespace kavrel::znt {

// For {"a":1,"b":2}: key a finds the flag false and sets it, the 1 follows a key and adds nothing,
// and key b finds it true and writes the comma. With no open container no comma is written, so
// callers separate top-level values.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!needComma_.empty()) {
        if (needComma_.back()) out_ += ',';
        needComma_.back() = true;
    }
}

void JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    needComma_.push_back(false);
}

void JsonWriter::EndObject() {
    out_ += '}';
    needComma_.pop_back();
}

void JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    needComma_.push_back(false);
}

void JsonWriter::EndArray() {
    out_ += ']';
    needComma_.pop_back();
}

void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    AppendEscaped(out_, key);
    out_ += ':';
    afterKey_ = true;
}

void JsonWriter::String(std::string_view bytes) {
    BeforeValue();
    AppendEscaped(out_, bytes);
}

void JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out_.append(text, end);
}

void JsonWriter::UInt(std::uint64_t value) {
    BeforeValue();
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out_.append(text, end);
}

// General format with 12 significant digits turns 8.700000000000001 into 8.7.
void JsonWriter::Double(double value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    BeforeValue();
    char text[40];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 12).ptr;
    out_.append(text, end);
}

void JsonWriter::Float(float value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    BeforeValue();
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out_.append(text, end);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
}

void JsonWriter::Raw(std::string_view json) {
    BeforeValue();
    out_ += json;
}

void JsonWriter::AppendEscaped(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else {
            // Control bytes, DEL and the upper half of the 8-bit set: a record
            // file is not UTF-8, so each byte stands for its own code point.
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0x0F];
        }
    }
    out += '"';
}

}  // namespace kavrel::znt
