/*
 * Checks the incremental sentence scanner by feeding it a stream in pieces and comparing the
 * events it reports with a fixed list. A small sink turns each reported sentence or garbage run
 * into a line of text. ScanInChunks splits the input at chosen offsets, feeds each piece and then
 * calls Finish. The same expectations must hold for one piece, for every single split point and
 * for one byte at a time. That shows offsets count from the start of the whole stream and that
 * partial sentences and runs carry over between Feed calls.
 */
#include "core/record/sentence_scanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kavrel {
namespace {

using namespace std::string_literals;

// Everything the scanner reported, as readable lines: "S 12 '<text>'" for a
// sentence (with "cut" when unterminated), "G 0+5 stray|overlong" for garbage.
class Recorder : public ScannedSentenceSink {
public:
    // Events in the order the scanner delivered them.
    std::vector<std::string> events;

    void OnSentence(const ScannedSentence& s) override {
        events.push_back("S " + std::to_string(s.offset) + " '" + Printable(s.bytes) + "'" +
                         (s.terminated ? "" : " cut"));
    }
    void OnGarbage(const GarbageRun& g) override {
        events.push_back("G " + std::to_string(g.offset) + "+" + std::to_string(g.length) +
                         (g.kind == GarbageKind::kStray ? " stray" : " overlong"));
    }

private:
    // Bytes 0x20 to 0x7E are copied as they are, and every other byte becomes \xHH in upper-case
    // hex, so CR LF reads as \x0D\x0A; the 8-byte buffer holds the four characters plus the
    // terminator.
    static std::string Printable(std::string_view bytes) {
        std::string out;
        for (const char c : bytes) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u < 0x7F) {
                out += c;
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", u);
                out += hex;
            }
        }
        return out;
    }
};

// The cuts are absolute offsets in rising order. Each piece runs from the previous cut, the rest
// after the last cut is fed last, and Finish then flushes a sentence or run still open.
std::vector<std::string> ScanInChunks(const std::string& input,
                                      const std::vector<std::size_t>& cuts,
                                      std::size_t cap = kMaxScannedSentenceBytes) {
    SentenceScanner scanner(cap);
    Recorder sink;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        // A cut at 0 or at the end of the input gives an empty piece, which must leave the events
        // unchanged.
        scanner.Feed(std::string_view(input).substr(from, cut - from), sink);
        from = cut;
    }
    scanner.Feed(std::string_view(input).substr(from), sink);
    scanner.Finish(sink);
    return sink.events;
}

struct ScanCase {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
};

// Offsets are byte positions in the whole stream: the second clean sentence is at 17 because the
// first is 17 bytes long.
const std::vector<ScanCase> kCases = {
    {"two clean sentences",
     "$PTLX,101,A,*00\r\n$PTLX,103,B,*00\r\n",
     {"S 0 '$PTLX,101,A,*00\\x0D\\x0A'", "S 17 '$PTLX,103,B,*00\\x0D\\x0A'"}},
    {"stray bytes before, between and after",
     "xx$PTLX,1*00\r\n\r\nab$PTLX,2*00\r\nzz",
     {"G 0+2 stray", "S 2 '$PTLX,1*00\\x0D\\x0A'", "G 14+4 stray", "S 18 '$PTLX,2*00\\x0D\\x0A'",
      "G 30+2 stray"}},
    {"last sentence without CR LF still counts",
     "$PTLX,1*00\r\n$PTLX,152,x,*00",
     {"S 0 '$PTLX,1*00\\x0D\\x0A'", "S 12 '$PTLX,152,x,*00' cut"}},
    {"sentence cut off by a lone CR at the end", "$PTLX,1*00\r", {"S 0 '$PTLX,1*00\\x0D' cut"}},
    {"a cut sentence runs on to the next CR LF, as in playback",
     "$PTLX,111,A,12$PTLX,2*00\r\n",
     {"S 0 '$PTLX,111,A,12$PTLX,2*00\\x0D\\x0A'"}},
    {"lone CR and lone LF do not end a sentence",
     "$PTLX,a\rb\nc\n\r*00\r\n",
     {"S 0 '$PTLX,a\\x0Db\\x0Ac\\x0A\\x0D*00\\x0D\\x0A'"}},
    {"payload bytes , * NUL and $ stay inside the sentence",
     "$PTLX,111,A,1,2,3,4,5,6,,*\0$*$PTLX*99\r\n"s,
     {"S 0 '$PTLX,111,A,1,2,3,4,5,6,,*\\x00$*$PTLX*99\\x0D\\x0A'"}},
    {"broken markers are stray bytes",
     "$PTL$$PTLX,1*00\r\n$P",
     {"G 0+5 stray", "S 5 '$PTLX,1*00\\x0D\\x0A'", "G 17+2 stray"}},
    {"marker cut at the end of the stream", "ab$PTLX", {"G 0+2 stray", "S 2 '$PTLX' cut"}},
    {"only garbage", "hello\r\nworld\r\n", {"G 0+14 stray"}},
    {"empty stream", "", {}},
};

TEST(SentenceScanner, FindsSentencesAndGarbageWhateverTheChunking) {
    for (const ScanCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScanInChunks(c.input, {}), c.expected);
        // A sentence may straddle any chunk boundary: every single split point,
        // and every byte fed on its own, give the same result.
        for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
            ASSERT_EQ(ScanInChunks(c.input, {cut}), c.expected) << "split at " << cut;
        }
        std::vector<std::size_t> everyByte;
        // Cut points from 1 to size - 1 make every piece a single byte.
        for (std::size_t i = 1; i < c.input.size(); ++i) everyByte.push_back(i);
        EXPECT_EQ(ScanInChunks(c.input, everyByte), c.expected) << "byte by byte";
    }
}

TEST(SentenceScanner, OverlongRunIsGarbageAndScanningResumesAtNextMarker) {
    constexpr std::size_t kCap = 16;
    // With a cap of 16, a sentence whose CR LF ends at byte 16 is kept, and one that ends at byte
    // 17 is not.
    const std::string fits = "$PTLX,12345*00\r\n";      // exactly 16 bytes
    const std::string tooLong = "$PTLX,123456*00\r\n";  // 17 bytes, CR LF past the cap
    struct OverlongCase {
        const char* name;
        std::string input;
        std::vector<std::string> expected;
    };
    // In the second case the overlong run is the 17 bytes of tooLong plus "zz", which makes 19
    // bytes and ends where the next sentence starts at 21. In the last case, 35 is five "$PTLX,"
    // groups plus a final "$PTLX", all reported as one run.
    const std::vector<OverlongCase> cases = {
        {"a sentence of exactly the cap is kept",
         fits + fits,
         {"S 0 '$PTLX,12345*00\\x0D\\x0A'", "S 16 '$PTLX,12345*00\\x0D\\x0A'"}},
        {"one byte more is garbage up to the next marker",
         "ab" + tooLong + "zz" + fits,
         {"G 0+2 stray", "G 2+19 overlong", "S 21 '$PTLX,12345*00\\x0D\\x0A'"}},
        {"a long run without CR LF at the end of the stream",
         "$PTLX" + std::string(100, 'x'),
         {"G 0+105 overlong"}},
        {"a marker inside the first cap bytes does not restart the sentence",
         "$PTLX,$PTLX,$PTLX,$PTLX,$PTLX,$PTLX" + fits,
         {"G 0+35 overlong", "S 35 '$PTLX,12345*00\\x0D\\x0A'"}},
    };
    for (const OverlongCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
            ASSERT_EQ(ScanInChunks(c.input, {cut}, kCap), c.expected) << "split at " << cut;
        }
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 1; i < c.input.size(); ++i) everyByte.push_back(i);
        EXPECT_EQ(ScanInChunks(c.input, everyByte, kCap), c.expected) << "byte by byte";
    }
}

TEST(SentenceScanner, StartsAFreshStreamAfterFinish) {
    SentenceScanner scanner;
    Recorder sink;
    scanner.Feed("xx$PTLX,1*00", sink);
    scanner.Finish(sink);
    scanner.Feed("$PTLX,2*00\r\n", sink);
    scanner.Finish(sink);
    // Finish reports the cut sentence, and the next stream starts counting offsets from 0 again.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"G 0+2 stray", "S 2 '$PTLX,1*00' cut",
                                                     "S 0 '$PTLX,2*00\\x0D\\x0A'"}));
}

}  // namespace
}  // namespace kavrel
