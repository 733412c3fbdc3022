/*
 * Appends formatted numbers, UTC times and escaped record text to a caller's string.
 * Floating-point and integer output goes through std::to_chars, which ignores the process locale;
 * texts pass through one byte-to-UTF-8 loop that each format parameterises with its own escape
 * callback.
 */
#include "core/export/export_text.h"

#include <charconv>
#include <cmath>

namespace kavrel {
namespace {

// Writes value in decimal, zero-padded to at least width digits; negatives print as 0 and wider
// values are not cut: month 7 at width 2 gives "07", year 12345 at width 4 gives "12345".
void AppendDigits(std::string& out, int value, int width) {
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        // Digits are collected least significant first and appended in reverse below.
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < 11);
    for (int i = n; i < width; ++i) out += '0';
    while (n > 0) out += digits[--n];
}

// Appends one byte of record text as UTF-8.
template <typename Escape>
void AppendUtf8(std::string& out, std::string_view text, Escape escape) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL become a single space.
        if (byte < 0x20 || byte == 0x7F) {
            out += ' ';
        } else if (byte >= 0x80) {
            // A byte of 0x80 or more becomes two UTF-8 bytes: 0xE9 gives 0xC0|3 = 0xC3, then
            // 0x80|0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        } else if (!escape(out, c)) {
            out += c;
        }
    }
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
    // NaN and infinities print as zero with the requested decimals, e.g. "0.00" for 2.
    if (!std::isfinite(value)) value = 0;
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // A value whose fixed form does not fit in 64 characters is written as a bare "0".
    if (result.ec != std::errc{}) {
        out += '0';
        return;
    }
    out.append(text, result.ptr);
}

void AppendUnsigned(std::string& out, std::uint64_t value) {
    char text[24];
    // 24 characters hold any 64-bit value's 20 digits, so the result is not checked.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// Fields are only zero-padded, not range-checked.
void AppendIsoTime(std::string& out, const WallTime& t) {
    AppendDigits(out, t.year, 4);
    out += '-';
    AppendDigits(out, t.month, 2);
    out += '-';
    AppendDigits(out, t.day, 2);
    out += 'T';
    AppendDigits(out, t.hour, 2);
    out += ':';
    AppendDigits(out, t.minute, 2);
    out += ':';
    AppendDigits(out, t.second, 2);
    out += 'Z';
}

void AppendXmlText(std::string& out, std::string_view text) {
    AppendUtf8(out, text, [](std::string& o, char c) {
        switch (c) {
            case '&':
                o += "&amp;";
                return true;
            case '<':
                o += "&lt;";
                return true;
            case '>':
                o += "&gt;";
                return true;
            case '"':
                o += "&quot;";
                return true;
            case '\'':
                o += "&apos;";
                return true;
            default:
                return false;
        }
    });
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    AppendUtf8(out, text, [](std::string& o, char c) {
        // Only the quote and the backslash need escaping here, because AppendUtf8 has already
        // turned every control byte into a space.
        if (c != '"' && c != '\\') return false;
        o += '\\';
        o += c;
        return true;
    });
    out += '"';
}

}  // namespace kavrel
