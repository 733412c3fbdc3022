// The decoders of what the sensor and the record files send: pings (111),
// zoomed pings (121, 161), position and text records (151, 152), the
// sentence helpers, and the 400-to-1600 sample expansion. The input sits in
// a block of exactly its size, so a read past the sentence is caught.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/protocol/ping_record.h"
#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel;
    using namespace kavrel::fuzz;
    const std::string_view sentence = AsBytes(data, size);

    ReceivedChecksumOk(sentence);
    ExtractMessageId(sentence);
    for (int n = 0; n < 10; ++n) {
        const std::string_view field = SentenceField(sentence, n);
        // A field is a piece of the sentence, never memory beside it.
        FUZZ_CHECK(field.empty() ||
                   (field.data() >= sentence.data() &&
                    field.data() + field.size() <= sentence.data() + sentence.size()));
        ParseIntField(field);
        ParseDoubleField(field);
    }

    std::array<std::uint8_t, kDisplayPingBytes> display{};
    PingRecord ping;
    if (DecodePingRecord(sentence, ping) == kDecodeOk) {
        ExpandPing(ping.samples, display);
        // Four-bit samples in, four-bit samples out.
        for (const std::uint8_t b : display) FUZZ_CHECK((b >> 4) <= 15 && (b & 15) <= 15);
    }
    for (const int id : {121, 161}) {
        ZoomRecord zoom;
        if (DecodeZoomRecord(sentence, id, zoom) == kDecodeOk) {
            FUZZ_CHECK(zoom.messageId == id);
            ExpandPing(zoom.samples, display);
        }
    }

    PositionRecord position;
    if (DecodePositionRecord(sentence, position) == kRecordOk) {
        const WallTime& t = position.time;
        FUZZ_CHECK(t.year >= 2000 && t.year <= 2099 && t.month >= 1 && t.month <= 12);
        FUZZ_CHECK(t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour <= 23);
        FUZZ_CHECK(t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59);
        // What the record file writer makes of a decoded record decodes again.
        const std::string body = FormatPositionRecordBody(t, position.latitude, position.longitude,
                                                          position.heading, position.speed);
        PositionRecord again;
        FUZZ_CHECK(DecodePositionRecord(body + SentenceTail(body), again) == kRecordOk);
        FUZZ_CHECK(again.time == t);
    }
    TextRecord text;
    if (DecodeTextRecord(sentence, text) == kRecordOk) {
        const std::string line = FormatTextRecord(text.text, text.time);
        FUZZ_CHECK(ReceivedChecksumOk(line));
        TextRecord again;
        FUZZ_CHECK(DecodeTextRecord(line, again) == kRecordOk);
        FUZZ_CHECK(again.time == text.time);
    }
    return 0;
}
