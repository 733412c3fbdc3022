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
    // Sample 2k is the low nibble of payload byte k, sample 2k+1 its high nibble.
    auto sample = [&](int n) {
        n = std::clamp(n, 0, static_cast<int>(kSampleCount) - 1);
        const std::uint8_t byte = samples[static_cast<std::size_t>(n / 2)];
        return (n % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
    };
    // Rows of the four-point kernel (a, b, c, d), each summing to 256.
    auto weigh = [](int a, int b, int c, int d, int ka, int kb, int kc, int kd) {
        const int value = (ka * a + kb * b + kc * c + kd * d + 127) >> 8;
        return std::clamp(value, 0, 15);
    };
    std::array<std::uint8_t, kSampleCount * 4> o{};
    for (int n = 0; n < static_cast<int>(kSampleCount); ++n) {
        const int a = sample(n - 1);
        const int b = sample(n);
        const int c = sample(n + 1);
        const int d = sample(n + 2);
        const auto base = static_cast<std::size_t>(4 * n);
        o[base] = static_cast<std::uint8_t>(b);
        o[base + 1] = static_cast<std::uint8_t>(weigh(a, b, c, d, -28, 244, 45, -5));
        o[base + 2] = static_cast<std::uint8_t>(weigh(a, b, c, d, -32, 160, 160, -32));
        o[base + 3] = static_cast<std::uint8_t>(weigh(a, b, c, d, -5, 45, 244, -28));
    }
    // Display pings carry the earlier sample in the high nibble.
    for (std::size_t k = 0; k < kDisplayPingBytes; ++k) {
        out[k] = static_cast<std::uint8_t>(o[2 * k] * 16 + o[2 * k + 1]);
    }
}

}  // namespace kavrel
