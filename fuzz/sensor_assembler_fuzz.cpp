// The sensor port's sentence assembly fed arbitrary bytes, twice: once in one
// read and once cut into reads of random sizes. Read boundaries must not
// matter: the same sentences, the same cut pieces and the same answers to
// the boot loader, in the same order.

#include <cstdint>
#include <string>
#include <vector>

#include "core/link/sensor_sentence_assembler.h"
#include "core/link/sentence_sink.h"
#include "fuzz_support.h"

namespace kavrel::fuzz {
namespace {

struct Outcome : SentenceSink {
    std::vector<std::string> events;  // sentences and cut pieces, in order
    void OnSensorSentence(std::string_view sentence) override {
        FUZZ_CHECK(sentence.size() >= 7 && sentence.starts_with("$PTLX") &&
                   sentence.ends_with("\r\n"));
        FUZZ_CHECK(sentence.size() <= SensorSentenceAssembler::kMaxSentenceBytes);
        // Only the final CR LF ends a sentence.
        FUZZ_CHECK(sentence.find("\r\n") == sentence.size() - 2);
        events.emplace_back("S").append(sentence);
    }
    void OnCutSentence(std::string_view piece) override {
        FUZZ_CHECK(piece.starts_with("$PTLX") && piece.ends_with("\r\n"));
        events.emplace_back("C").append(piece);
    }
};

struct Run {
    RecordingLink port;
    Outcome sink;
    ManualClock clock;
    int sensorState = 0;
    int count109 = 7;
    SensorSentenceAssembler assembler{port,        sink,     clock,
                                      sensorState, count109, [] { return false; }};
};

}  // namespace
}  // namespace kavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel::fuzz;
    std::string_view bytes = AsBytes(data, size);
    const std::uint8_t seed = TakeByte(bytes);

    Run whole;
    whole.assembler.Feed(bytes);

    Run split;
    for (const std::string_view chunk : Split(bytes, seed, 1 + seed % 64)) {
        split.assembler.Feed(chunk);
    }

    FUZZ_CHECK(whole.sink.events == split.sink.events);
    FUZZ_CHECK(whole.port.written == split.port.written);
    FUZZ_CHECK(whole.sensorState == split.sensorState);
    FUZZ_CHECK(whole.count109 == split.count109);
    FUZZ_CHECK(whole.assembler.AwaitingBootReply() == split.assembler.AwaitingBootReply());
    const auto& a = whole.assembler.Statistics();
    const auto& b = split.assembler.Statistics();
    FUZZ_CHECK(a.cutSentences == b.cutSentences);
    FUZZ_CHECK(a.overlongSentences == b.overlongSentences);
    FUZZ_CHECK(a.bootAnnouncementsAnswered == b.bootAnnouncementsAnswered);

    // A wait for the boot reply always ends, by the reply or by the time-out.
    split.clock.tick += kavrel::SensorSentenceAssembler::kBootReplyTimeoutMs;
    split.assembler.Poll();
    FUZZ_CHECK(!split.assembler.AwaitingBootReply());
    return 0;
}
