#include "core/protocol/ping_record.h"

#include <algorithm>
#include <cstring>

#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

constexpr std::size_t kNpos = std::string_view::npos;
// "*HH\r\n" behind the payload.
constexpr std::size_t kTailBytes = 5;
constexpr std::size_t kSampleCount = kPayloadBytes * 2;

// The payload is located by counting commas from the start and copied by
// length: its bytes may be ',' '*' or 0x00, so it is never searched. A
// sentence too short to hold 200 bytes and the tail is refused instead of
// being read past its end.
int CopyPayload(std::string_view sentence, std::size_t start,
                std::array<std::uint8_t, kPayloadBytes>& samples) {
    if (start > sentence.size() || sentence.size() - start < kPayloadBytes + kTailBytes) {
        return kDecodeShortPayload;
    }
    std::memcpy(samples.data(), sentence.data() + start, kPayloadBytes);
    return kDecodeOk;
}

char FirstLetter(std::string_view field) {
    return field.empty() ? '\0' : field.front();
}

bool HasMessageId(std::string_view sentence, int id) {
    return PositionAfterComma(sentence, 1) != kNpos &&
           ParseIntField(SentenceField(sentence, 1)) == id;
}

// The header fields of a 111 located in one pass: field k (1..8) runs from
// after comma k to the first ',' or '*' behind it, as SentenceField has it.
// False when the sentence has fewer than nine commas.
struct PingFields {
    std::array<std::size_t, 10> comma{};  // comma[k]: index of the k-th comma
    std::array<std::size_t, 9> end{};     // end[k]: index just past field k

    bool Find(std::string_view s) {
        int found = 0;
        int open = 0;  // the field whose end is still to be found
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c != ',' && c != '*') continue;
            if (open > 0) {
                end[static_cast<std::size_t>(open)] = i;
                open = 0;
            }
            if (c == ',') {
                comma[static_cast<std::size_t>(++found)] = i;
                if (found == 9) return true;
                open = found;
            }
        }
        return false;
    }
    // Everything DecodePingRecord refuses, with its result code.
    int Check(std::string_view s);

    std::string_view Field(std::string_view s, int k) const {
        const std::size_t start = comma[static_cast<std::size_t>(k)] + 1;
        return s.substr(start, end[static_cast<std::size_t>(k)] - start);
    }
};

// The decoder of a 111 of any shape, malformed ones included; DecodePingRecord
// takes it only for sentences without nine commas, to give their error code.
int DecodeMalformedPingRecord(std::string_view sentence) {
    if (!HasMessageId(sentence, 111)) return kDecodeWrongId;
    if (PositionAfterComma(sentence, 8) == kNpos || SentenceField(sentence, 2).empty()) {
        return kDecodeWrongId;
    }
    return kDecodeTooFewCommas;
}

int PingFields::Check(std::string_view s) {
    // Reading a recording is mostly decoding 111s, so the fields are found in
    // one pass over the header instead of a search per field.
    if (!Find(s)) return DecodeMalformedPingRecord(s);
    if (ParseIntField(Field(s, 1)) != 111) return kDecodeWrongId;
    // Fields 2 to 8 exist (there are nine commas); field 2 must hold a letter.
    if (Field(s, 2).empty()) return kDecodeWrongId;
    if (s.size() - (comma[9] + 1) < kPayloadBytes + kTailBytes) return kDecodeShortPayload;
    return kDecodeOk;
}

}  // namespace

const char* PingDecodeResultName(int result) {
    switch (result) {
        case kDecodeOk:
            return "kDecodeOk";
        case kDecodeWrongId:
            return "kDecodeWrongId";
        case kDecodeTooFewCommas:
            return "kDecodeTooFewCommas";
        case kDecodeShortPayload:
            return "kDecodeShortPayload";
        default:
            return "unknown decode result";
    }
}

int DecodePingRecord(std::string_view sentence, PingRecord& record) {
    // $PTLX,111,<status>,<f3>,<depth x10>,<f5>,<range>,<gain>,<f8 x10>,<200 payload bytes>*HH
    PingFields f;
    if (const int rc = f.Check(sentence); rc != kDecodeOk) return rc;
    std::memcpy(record.samples.data(), sentence.data() + f.comma[9] + 1, kPayloadBytes);
    record.messageId = 111;
    record.statusLetter = FirstLetter(f.Field(sentence, 2));
    record.field3Value = static_cast<std::uint16_t>(ParseIntField(f.Field(sentence, 3)));
    record.depthValue = ParseDoubleField(f.Field(sentence, 4)) * 0.1;
    record.field5Letter = FirstLetter(f.Field(sentence, 5));
    record.rangeValue = ParseDoubleField(f.Field(sentence, 6));
    record.gainValue = ParseIntField(f.Field(sentence, 7));
    record.field8Value = ParseDoubleField(f.Field(sentence, 8)) * 0.1;
    return kDecodeOk;
}

int DecodePingDepth(std::string_view sentence, double& depth) {
    PingFields f;
    if (const int rc = f.Check(sentence); rc != kDecodeOk) return rc;
    depth = ParseDoubleField(f.Field(sentence, 4)) * 0.1;
    return kDecodeOk;
}

int DecodeZoomRecord(std::string_view sentence, int expectedId, ZoomRecord& record) {
    // $PTLX,121,<status>,<f3>,<offset x10>,<range x10>,<200 payload bytes>*HH
    // $PTLX,161,<status>,<f3>,<offset x10>,<range x10>,<one skipped byte><200 payload bytes>*HH
    if (!HasMessageId(sentence, expectedId)) return kDecodeWrongId;
    std::size_t payload = PositionAfterComma(sentence, 6);
    if (payload == kNpos) return kDecodeTooFewCommas;
    if (expectedId == 161) ++payload;

    ZoomRecord decoded;
    if (const int rc = CopyPayload(sentence, payload, decoded.samples); rc != kDecodeOk) return rc;
    decoded.messageId = expectedId;
    decoded.statusLetter = FirstLetter(SentenceField(sentence, 2));
    decoded.field3Value = ParseIntField(SentenceField(sentence, 3));
    decoded.offsetValue = ParseDoubleField(SentenceField(sentence, 4)) * 0.1;
    decoded.rangeValue = ParseDoubleField(SentenceField(sentence, 5)) * 0.1;
    record = decoded;
    return kDecodeOk;
}

void ExpandPing(std::span<const std::uint8_t, kPayloadBytes> samples,
                std::span<std::uint8_t, kDisplayPingBytes> out) {
    // Unpack once into a padded array so the kernel never tests its indexes:
    // s[i + 1] is sample i; the pads repeat the first and the last sample.
    // Sample 2k is the low nibble of payload byte k, sample 2k+1 its high nibble.
    constexpr int kCount = static_cast<int>(kSampleCount);
    std::array<std::int16_t, kSampleCount + 3> s{};
    for (std::size_t k = 0; k < kPayloadBytes; ++k) {
        s[2 * k + 1] = static_cast<std::int16_t>(samples[k] & 0x0F);
        s[2 * k + 2] = static_cast<std::int16_t>(samples[k] >> 4);
    }
    s[0] = s[1];
    s[kCount + 1] = s[kCount];
    s[kCount + 2] = s[kCount];
    // Rows of the four-point kernel (a, b, c, d), each summing to 256;
    // rounded as (value + 127) >> 8 and held to 0..15. Computed row by row
    // over plain arrays so the compiler can vectorise each loop.
    // Sixteen bits hold every sum (at most 4,000 in size), which lets the
    // compiler use the narrow multiplies every x86-64 has.
    auto clamp15 = [](std::int16_t v) -> std::int16_t { return v < 0 ? 0 : (v > 15 ? 15 : v); };
    auto row = [](std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t ka,
                  std::int16_t kb, std::int16_t kc, std::int16_t kd) {
        return static_cast<std::int16_t>(
            static_cast<std::int16_t>(ka * a + kb * b + kc * c + kd * d + 127) >> 8);
    };
    std::array<std::int16_t, kSampleCount> o1{}, o2{}, o3{};
    for (int n = 0; n < kCount; ++n) {
        o1[n] = clamp15(row(s[n], s[n + 1], s[n + 2], s[n + 3], -28, 244, 45, -5));
    }
    for (int n = 0; n < kCount; ++n) {
        o2[n] = clamp15(row(s[n], s[n + 1], s[n + 2], s[n + 3], -32, 160, 160, -32));
    }
    for (int n = 0; n < kCount; ++n) {
        o3[n] = clamp15(row(s[n], s[n + 1], s[n + 2], s[n + 3], -5, 45, 244, -28));
    }
    // Display pings carry the earlier sample in the high nibble.
    for (int n = 0; n < kCount; ++n) {
        out[static_cast<std::size_t>(2 * n)] = static_cast<std::uint8_t>(s[n + 1] << 4 | o1[n]);
        out[static_cast<std::size_t>(2 * n + 1)] = static_cast<std::uint8_t>(o2[n] << 4 | o3[n]);
    }
}

}  // namespace kavrel
