#pragma once
// Decoders of the sensor's ping sentences and the 400-to-1600 sample expansion
// that turns a ping payload into a display ping.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kavrel {

inline constexpr std::size_t kPayloadBytes = 200;      // 400 four-bit samples
inline constexpr std::size_t kDisplayPingBytes = 800;  // 1600 four-bit samples

// Result codes of the ping decoders.
enum PingDecodeResult : int {
    kDecodeOk = 0,
    kDecodeWrongId = -1,       // field 1 is not the expected id, or a required field is missing
    kDecodeTooFewCommas = -2,  // the payload comma is not there
    kDecodeShortPayload = -3,  // fewer than 200 payload bytes before "*HH\r\n"
};

// The enumerator's name, for logs and test messages ("kDecodeShortPayload").
const char* PingDecodeResultName(int result);

// Message 111.
struct PingRecord {
    int messageId = 0;
    char statusLetter = 0;
    std::uint16_t field3Value = 0;
    double depthValue = 0;  // field 4 x 0.1
    char field5Letter = 0;
    double rangeValue = 0;  // field 6, unscaled
    int gainValue = 0;
    double field8Value = 0;  // field 8 x 0.1
    // Payload bytes as received: low nibble is the earlier sample.
    std::array<std::uint8_t, kPayloadBytes> samples{};
};

// Messages 121 and 161.
struct ZoomRecord {
    int messageId = 0;
    char statusLetter = 0;
    int field3Value = 0;
    double offsetValue = 0;  // field 4 x 0.1
    double rangeValue = 0;   // field 5 x 0.1
    std::array<std::uint8_t, kPayloadBytes> samples{};
};

// `sentence` is the whole received sentence, CR LF included (the length of
// the view is the sentence length). Never reads outside the view.
int DecodePingRecord(std::string_view sentence, PingRecord& record);
int DecodeZoomRecord(std::string_view sentence, int expectedId, ZoomRecord& record);
// The same checks as DecodePingRecord with the same result, but only the
// depth (field 4 x 0.1) is read: for summaries of whole recordings.
int DecodePingDepth(std::string_view sentence, double& depth);

// 200 payload bytes (low nibble first) -> 800 display bytes (high nibble
// first), four times oversampled with the sensor's four-point kernel.
void ExpandPing(std::span<const std::uint8_t, kPayloadBytes> samples,
                std::span<std::uint8_t, kDisplayPingBytes> out);

}  // namespace kavrel
