#include "core/protocol/ping_record.h"

#include <algorithm>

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
    for (std::size_t i = 0; i < kPayloadBytes; ++i) {
        samples[i] = static_cast<std::uint8_t>(sentence[start + i]);
    }
    return kDecodeOk;
}

char FirstLetter(std::string_view field) {
    return field.empty() ? '\0' : field.front();
}

bool HasMessageId(std::string_view sentence, int id) {
    return PositionAfterComma(sentence, 1) != kNpos &&
           ParseIntField(SentenceField(sentence, 1)) == id;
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
    if (!HasMessageId(sentence, 111)) return kDecodeWrongId;
    // Fields 2 to 8 exist when the eighth comma does; field 2 must hold a letter.
    if (PositionAfterComma(sentence, 8) == kNpos || SentenceField(sentence, 2).empty()) {
        return kDecodeWrongId;
    }
    const std::size_t payload = PositionAfterComma(sentence, 9);
    if (payload == kNpos) return kDecodeTooFewCommas;

    PingRecord decoded;
    if (const int rc = CopyPayload(sentence, payload, decoded.samples); rc != kDecodeOk) return rc;
    decoded.messageId = 111;
    decoded.statusLetter = FirstLetter(SentenceField(sentence, 2));
    decoded.field3Value = static_cast<std::uint16_t>(ParseIntField(SentenceField(sentence, 3)));
    decoded.depthValue = ParseDoubleField(SentenceField(sentence, 4)) * 0.1;
    decoded.field5Letter = FirstLetter(SentenceField(sentence, 5));
    decoded.rangeValue = ParseDoubleField(SentenceField(sentence, 6));
    decoded.gainValue = ParseIntField(SentenceField(sentence, 7));
    decoded.field8Value = ParseDoubleField(SentenceField(sentence, 8)) * 0.1;
    record = decoded;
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
