#include "core/protocol/sentence.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

bool ReceivedChecksumOk(std::string_view s) {
    const std::size_t len = s.size();
    if (len < 4) return false;  // no room for the two digits at all
    std::uint8_t computed = 0;
    if (len >= 7) {
        for (std::size_t i = 1; i <= len - 6; ++i) computed ^= static_cast<std::uint8_t>(s[i]);
    }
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

int ExtractMessageId(std::string_view s) {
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
    const auto result = std::from_chars(f.data(), f.data() + f.size(), value,
                                        std::chars_format::fixed);
    if (result.ec != std::errc{}) return 0.0;
    return value;
}

}  // namespace kavrel
