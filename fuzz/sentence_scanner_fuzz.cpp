// The record file scanner fed a stream whole and cut into chunks of random
// sizes: the same sentences at the same offsets, the same garbage runs, and
// every byte of the stream accounted for exactly once.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "core/record/sentence_scanner.h"
#include "fuzz_support.h"

namespace kavrel::fuzz {
namespace {

struct Collected : ScannedSentenceSink {
    std::vector<std::tuple<std::uint64_t, std::string, bool>> sentences;
    std::vector<std::tuple<std::uint64_t, std::uint64_t, int>> garbage;
    std::uint64_t covered = 0;
    void OnSentence(const ScannedSentence& s) override {
        FUZZ_CHECK(s.bytes.starts_with("$PTLX"));
        FUZZ_CHECK(!s.terminated || s.bytes.ends_with("\r\n"));
        sentences.emplace_back(s.offset, std::string(s.bytes), s.terminated);
        covered += s.bytes.size();
    }
    void OnGarbage(const GarbageRun& g) override {
        FUZZ_CHECK(g.length > 0);
        garbage.emplace_back(g.offset, g.length, static_cast<int>(g.kind));
        covered += g.length;
    }
};

}  // namespace
}  // namespace kavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel;
    using namespace kavrel::fuzz;
    std::string_view bytes = AsBytes(data, size);
    const std::uint8_t seed = TakeByte(bytes);
    // A small cap, so that overlong runs are reached by small inputs.
    const std::size_t cap = 16 + seed % 200;

    SentenceScanner wholeScanner(cap);
    Collected whole;
    wholeScanner.Feed(bytes, whole);
    wholeScanner.Finish(whole);

    SentenceScanner splitScanner(cap);
    Collected split;
    for (const std::string_view chunk : Split(bytes, seed, 1 + seed % 32)) {
        splitScanner.Feed(chunk, split);
    }
    splitScanner.Finish(split);

    FUZZ_CHECK(whole.sentences == split.sentences);
    FUZZ_CHECK(whole.garbage == split.garbage);
    FUZZ_CHECK(whole.covered == bytes.size());
    // Each sentence is the bytes at its offset.
    for (const auto& [offset, text, terminated] : whole.sentences) {
        FUZZ_CHECK(offset + text.size() <= bytes.size());
        FUZZ_CHECK(bytes.substr(offset, text.size()) == text);
        FUZZ_CHECK(text.size() <= cap);
    }
    return 0;
}
