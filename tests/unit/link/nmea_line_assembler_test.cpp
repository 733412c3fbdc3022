/*
 * Tests that the assembler cuts the byte stream into lines at each CR or LF, skips empty lines,
 * keeps bytes unchanged and holds an unfinished line across reads. A line longer than
 * kMaxLineLength is dropped up to its next line end and counted. While the playback predicate is
 * true, input is dropped and counted, and any partial line is discarded.
 */
#include "core/link/nmea_line_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_fakes.h"

namespace kavrel {
namespace {

using test::CollectingNmeaSink;
using Strings = std::vector<std::string>;

TEST(NmeaLineAssemblerTest, CutsLinesAtCrOrLf) {
    // Exactly kMaxLineLength bytes is the longest line still delivered.
    const std::string longest(NmeaLineAssembler::kMaxLineLength, 'L');
    // In "one byte too many", the 'y' still belongs to the dropped line; the first line after it
    // is the "z" following the CR.
    const struct {
        const char* name;
        Strings chunks;
        Strings lines;
    } cases[] = {
        {"one sentence", {"$GPGGA,1,2*3F\r\n"}, {"$GPGGA,1,2*3F"}},
        {"empty lines skipped", {"\r\n\r\n\n\r"}, {}},
        {"CR or LF alone", {"A\rB\nC"}, {"A", "B"}},
        {"split across reads",
         {"$GPR", "MC,x", "\r", "\n$GPHDT,1*00\n"},
         {"$GPRMC,x", "$GPHDT,1*00"}},
        {"longest line kept", {longest + "\r\n"}, {longest}},
        {"longest line in pieces", {longest.substr(0, 100), longest.substr(100), "\n"}, {longest}},
        {"one byte too many across reads",
         {longest.substr(0, 200), longest.substr(200) + "x", "y\rz\r\nOK\n"},
         {"z", "OK"}},
        {"overlong line dropped whole",
         {longest, "+tail$GPGGA,9*00\r\n", "$GPVTG,2*00\r\n"},
         {"$GPVTG,2*00"}},
        {"bytes kept as they are",
         {std::string("a\0,*\x80z\n", 7)},
         {std::string("a\0,*\x80z", 6)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectingNmeaSink sink;
        NmeaLineAssembler assembler(sink, [] { return false; });
        for (const auto& chunk : c.chunks) assembler.Feed(chunk);
        EXPECT_EQ(sink.lines, c.lines);
    }
}

TEST(NmeaLineAssemblerTest, CountsOverlongLines) {
    CollectingNmeaSink sink;
    NmeaLineAssembler assembler(sink, [] { return false; });
    // Both the 10000-byte and the 256-byte lines exceed the limit, and each is counted once
    // however far past it runs.
    assembler.Feed(std::string(10000, 'x') + "\n" + std::string(256, 'y') + "\nok\n");
    EXPECT_EQ(sink.lines, Strings{"ok"});
    EXPECT_EQ(assembler.Statistics().overlongLines, 2);
}

TEST(NmeaLineAssemblerTest, PlaybackDropsInputAndThePartialLine) {
    CollectingNmeaSink sink;
    bool playback = false;
    NmeaLineAssembler assembler(sink, [&] { return playback; });
    assembler.Feed("$GPGGA,begun");
    playback = true;
    assembler.Feed(",more\r\n$GPRMC,1*00\r\n");
    playback = false;
    assembler.Feed("tail\r\n$GPHDT,2*00\r\n");
    EXPECT_EQ(sink.lines, (Strings{"tail", "$GPHDT,2*00"}));
    // 20 is the length of ",more\r\n$GPRMC,1*00\r\n", every byte fed during playback.
    // "$GPGGA,begun" is lost too, so "tail" starts a fresh line.
    EXPECT_EQ(assembler.Statistics().bytesDroppedInPlayback, 20);
}

}  // namespace
}  // namespace kavrel
