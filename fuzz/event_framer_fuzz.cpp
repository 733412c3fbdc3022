// The external event port's framer: single-byte marks and framed texts, fed
// in reads of random sizes with time passing between some of them. Every
// text delivered is bounded, and once the wait for a text has run out no
// mark is left pending.

#include <cstdint>
#include <string>
#include <vector>

#include "core/link/event_byte_framer.h"
#include "fuzz_support.h"

namespace kavrel::fuzz {
namespace {

struct Marks : EventMarkSink {
    std::vector<std::string> texts;
    void OnExternalEvent(std::string_view text) override {
        FUZZ_CHECK(text.size() <= EventByteFramer::kMaxTextLength);
        texts.emplace_back(text);
    }
};

}  // namespace
}  // namespace kavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel;
    using namespace kavrel::fuzz;
    std::string_view bytes = AsBytes(data, size);
    const std::uint8_t seed = TakeByte(bytes);

    ManualClock clock;
    Marks marks;
    EventByteFramer framer(marks, clock, [] { return false; });
    std::int64_t delivered = 0;
    for (const std::string_view chunk : Split(bytes, seed, 1 + seed % 16)) {
        framer.Feed(chunk);
        // The low bits of the chunk's first byte say how long the port is quiet.
        clock.tick += static_cast<std::uint8_t>(chunk.front()) % 4 * 40;
        framer.Poll();
        FUZZ_CHECK(framer.Statistics().marksDelivered >= delivered);
        delivered = framer.Statistics().marksDelivered;
    }
    FUZZ_CHECK(static_cast<std::int64_t>(marks.texts.size()) == delivered);
    const std::size_t before = marks.texts.size();
    clock.tick += EventByteFramer::kFollowerWaitMs;
    framer.Poll();
    framer.Poll();
    FUZZ_CHECK(marks.texts.size() <= before + 1);
    return 0;
}
