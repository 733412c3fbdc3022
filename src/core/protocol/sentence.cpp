#include "core/protocol/sentence.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kavrel {

std::uint8_t SentenceChecksum(std::string_view text) {
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '*' || c == '\r' || c == '\n') break;
        sum ^= static_cast<std::uint8_t>(c);
    }
    return sum;
}

std::string CompleteSentence(std::string_view body) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", SentenceChecksum(body));
    std::string out;
    out.reserve(body.size() + 5);
    out.append(body);
    out.append(tail);
    return out;
}

std::string SentenceTail(std::string_view body) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", SentenceChecksum(body));
    return tail;
}

std::string CompleteRawSentence(std::string_view body) {
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i) sum ^= static_cast<std::uint8_t>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    std::string out;
    out.reserve(body.size() + 5);
    out.append(body);
    out.append(tail);
    return out;
}

namespace {

// The sensor's digit conversion: subtract '0', and a further 7 above 9.
int HexDigitValue(char c) {
    int v = static_cast<unsigned char>(c) - '0';
    if (v > 9) v -= 7;
    return v;
}

// XOR of all bytes of [data, data + size). Eight bytes at a time: a record
// file is mostly ping sentences of some 250 bytes, and checking them is much
// of the cost of reading one.
std::uint8_t XorBytes(const char* data, std::size_t size) {
    std::uint64_t wide = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        wide ^= word;
    }
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    auto sum = static_cast<std::uint8_t>(wide);
    for (; i < size; ++i) sum ^= static_cast<std::uint8_t>(data[i]);
    return sum;
}

}  // namespace

bool ReceivedChecksumOk(std::string_view s) {
    const std::size_t len = s.size();
    if (len < 4) return false;  // no room for the two digits at all
    const std::uint8_t computed = len >= 7 ? XorBytes(s.data() + 1, len - 6) : 0;
    const int received = HexDigitValue(s[len - 4]) * 16 + HexDigitValue(s[len - 3]);
    return received == computed;
}

std::size_t PositionAfterComma(std::string_view s, int n) {
    if (n < 1) return std::string_view::npos;
    std::size_t pos = 0;
    for (int k = 0; k < n; ++k) {
        const std::size_t comma = s.find(',', pos);
        if (comma == std::string_view::npos) return std::string_view::npos;
        pos = comma + 1;
    }
    return pos;
}

std::string_view SentenceField(std::string_view s, int n) {
    std::size_t start = 0;
    if (n > 0) {
        start = PositionAfterComma(s, n);
        if (start == std::string_view::npos) return {};
    }
    std::size_t end = s.find_first_of(",*", start);
    if (end == std::string_view::npos) {
        end = s.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = s.size();
    }
    return s.substr(start, end - start);
}

SentenceFields::SentenceFields(std::string_view s, int count)
    : s_(s), count_(std::clamp(count, 0, kMaxFields)) {
    if (count_ == 0) return;
    int open = 0;  // the field whose end is still to be found, -1 for none
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c != ',' && c != '*') continue;
        if (open >= 0) {
            end_[open] = i;
            open = -1;
        }
        if (c == ',') {
            if (commas_ + 1 >= count_) break;
            ++commas_;
            start_[commas_] = i + 1;
            open = commas_;
        }
    }
    if (open >= 0) {
        // The last field located runs to the end: SentenceField stops it at
        // a CR or LF, else at the end of the text.
        const std::size_t stop = s.find_first_of("\r\n", start_[open]);
        end_[open] = stop == std::string_view::npos ? s.size() : stop;
    }
}

std::string_view SentenceFields::operator[](int n) const {
    if (n < 0 || n >= count_ || n > commas_) return {};
    return s_.substr(start_[n], end_[n] - start_[n]);
}

int ExtractMessageId(std::string_view s) {
    // Every sentence read from a file asks this, and nearly all of them start
    // "$PTLX,<digits>,": read those digits straight away.
    if (s.size() > 7 && s[5] == ',' && s[6] >= '0' && s[6] <= '9') {
        int value = 0;
        for (std::size_t i = 6; i < s.size() && i < 12; ++i) {
            const char c = s[i];
            if (c < '0' || c > '9') {
                if (c == ',' && s.substr(0, 5).find(',') == std::string_view::npos) return value;
                break;
            }
            value = value * 10 + (c - '0');
        }
    }
    if (PositionAfterComma(s, 1) == std::string_view::npos) return 0;
    return ParseIntField(SentenceField(s, 1));
}

int ParseIntField(std::string_view f) {
    std::size_t i = 0;
    while (i < f.size() && (f[i] == ' ' || f[i] == '\t')) ++i;
    bool negative = false;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) negative = f[i++] == '-';
    long long value = 0;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
        value = value * 10 + (f[i] - '0');
        if (value > 2147483648LL) value = 2147483648LL;  // saturate, never overflow
    }
    if (negative) value = -value;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int>(value);
}

double ParseDoubleField(std::string_view f) {
    std::size_t i = 0;
    while (i < f.size() && (f[i] == ' ' || f[i] == '\t')) ++i;
    f.remove_prefix(i);
    if (!f.empty() && f.front() == '+') f.remove_prefix(1);
    double value = 0.0;
    // from_chars stops at the first character that cannot belong to the
    // number, exactly like atof for the decimal forms the sensor sends.
    const auto result =
        std::from_chars(f.data(), f.data() + f.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc{}) return 0.0;
    return value;
}

}  // namespace kavrel
