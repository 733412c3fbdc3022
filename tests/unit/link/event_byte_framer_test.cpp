/*
 * Tests for EventByteFramer, which turns serial bytes into event marks passed to a sink. 0x06 is a
 * mark. A following 0x01 opens a text that ends at 0x04, and any other follower makes a blank mark
 * " ". A mark with no follower becomes blank after kFollowerWaitMs, when Poll or Feed sees the
 * time. Texts are cut at kMaxTextLength, the mark rate is bounded, input is dropped in playback,
 * and each outcome is counted in Statistics.
 */
#include "core/link/event_byte_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_fakes.h"

namespace kavrel {
namespace {

using test::CollectingEventSink;
using Strings = std::vector<std::string>;

class EventByteFramerTest : public ::testing::Test {
protected:
    ManualClock clock;
    bool playback = false;
    CollectingEventSink sink;
    // Playback is read through the lambda, so a test can switch it between feeds.
    EventByteFramer framer{sink, clock, [this] { return playback; }};
};

TEST_F(EventByteFramerTest, FramesMarksAndTexts) {
    const std::string longText(300, 't');
    const struct {
        const char* name;
        Strings chunks;  // fed one after another, without time passing
        Strings texts;
    } cases[] = {
        {"text mark",
         {"\x06\x01"
          "AB\x04"},
         {"AB"}},
        {"mark then another byte", {"\x06X"}, {" "}},
        {"text split after the mark",
         {"\x06",
          "\x01"
          "LINE\x04"},
         {"LINE"}},
        {"text split everywhere", {"\x06", "\x01", "L", "I", "\x04"}, {"LI"}},
        {"two marks, the second with text",
         {"\x06\x06\x01"
          "A\x04"},
         {" ", "A"}},
        {"0x01 inside a text ignored",
         {"\x06\x01"
          "A\x01"
          "B\x04"},
         {"AB"}},
        {"comma kept for the record",
         {"\x06\x01"
          "a,b\x04"},
         {"a,b"}},
        {"stray bytes ignored",
         {"junk\x04\x01"
          "x"},
         {}},
        {"text without end abandoned",
         {"\x06\x01"
          "AB\x06\x01"
          "CD\x04"},
         {"CD"}},
        {"empty text", {"\x06\x01\x04"}, {""}},
        {"overlong text keeps its beginning",
         {"\x06\x01" + longText + "\x04"},
         {std::string(EventByteFramer::kMaxTextLength, 't')}},
        {"text of exactly the longest length",
         {"\x06\x01" + longText.substr(0, 255), "\x04"},
         {std::string(255, 't')}},
        {"unclosed text delivered at the longest length, without waiting for its end",
         {"\x06\x01" + longText},
         {std::string(255, 't')}},
        {"rest of a cut text dropped up to its end",
         {"\x06\x01" + longText, "more\x04",
          "after\x06\x01"
          "next\x04"},
         {std::string(255, 't'), "next"}},
        {"mark inside the rest of a cut text starts a new mark",
         {"\x06\x01" + longText + "\x06\x01" + "new\x04"},
         {std::string(255, 't'), "new"}},
    };
    // Each case gets a fresh framer and sink with playback off, so no framing state carries over.
    // The clock never moves, so only the bytes decide.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectingEventSink caseSink;
        EventByteFramer caseFramer(caseSink, clock, [] { return false; });
        for (const auto& chunk : c.chunks) caseFramer.Feed(chunk);
        EXPECT_EQ(caseSink.texts, c.texts);
    }
}

TEST_F(EventByteFramerTest, ALoneMarkIsABlankMarkOnceItsFollowerFailsToCome) {
    framer.Feed("\x06");
    // One millisecond short of the wait, the mark is still pending.
    clock.tick += EventByteFramer::kFollowerWaitMs - 1;
    framer.Poll();
    EXPECT_TRUE(sink.texts.empty());
    clock.tick += 1;
    framer.Poll();
    EXPECT_EQ(sink.texts, Strings{" "});

    // A late byte after a lone mark starts nothing of its own.
    framer.Feed("\x06");
    // Once the wait has passed, Feed delivers the blank itself. The 0x01 text without a mark
    // before it is ignored.
    clock.tick += EventByteFramer::kFollowerWaitMs;
    framer.Feed(
        "\x01"
        "late\x04");
    EXPECT_EQ(sink.texts, (Strings{" ", " "}));
}

TEST_F(EventByteFramerTest, CountsTruncatedAndAbandonedTexts) {
    // 256 bytes exceed the 255 limit, so this text is truncated.
    framer.Feed("\x06\x01" + std::string(256, 'a') + "\x04");
    framer.Feed(
        "\x06\x01"
        "half\x06\x01"
        "whole\x04");
    // "half" is abandoned by the next mark. The abandoned text is not delivered, so only 2 marks
    // count.
    EXPECT_EQ(framer.Statistics().textsTruncated, 1);
    EXPECT_EQ(framer.Statistics().textsAbandoned, 1);
    EXPECT_EQ(framer.Statistics().textsUnclosed, 1);
    EXPECT_EQ(framer.Statistics().marksDelivered, 2);
}

TEST_F(EventByteFramerTest, MarkStormIsHeldToTheMarkRate) {
    // 0x06 after 0x06 after 0x06 ... at 38400 baud: about four bytes a
    // millisecond, each one a blank mark.
    constexpr int kMarks = 100000;
    const std::string storm(400, '\x06');
    // The clock moves 100 ms per 400-byte chunk, so 100000 marks take 25 seconds.
    for (int sent = 0; sent < kMarks; sent += 400) {
        framer.Feed(storm);
        clock.tick += 100;
    }
    framer.Poll();
    const auto& stats = framer.Statistics();
    // The extra second allows for the partial second in progress.
    const std::int64_t seconds = clock.tick / 1000 + 1;
    EXPECT_LE(stats.marksDelivered, seconds * EventByteFramer::kMaxMarksPerSecond);
    // Every mark is either delivered or counted as over the rate.
    EXPECT_EQ(stats.marksDelivered + stats.marksOverRate, kMarks);
    EXPECT_EQ(static_cast<std::int64_t>(sink.texts.size()), stats.marksDelivered);

    // Once the storm is over, marks go through again.
    clock.tick += 1000;
    sink.texts.clear();
    framer.Feed(
        "\x06\x01"
        "after\x04");
    EXPECT_EQ(sink.texts, Strings{"after"});
}

TEST_F(EventByteFramerTest, FloodOfRandomBytesKeepsTextsWithinTheirLength) {
    std::uint32_t seed = 12345;
    std::string chunk(4096, '\0');
    for (int n = 0; n < 256; ++n) {  // 1 MiB
        for (char& c : chunk) {
            // This is a fixed-seed linear congruential step, so the flood is the same on every
            // run. The byte is taken from the top 8 bits.
            seed = seed * 1664525u + 1013904223u;
            // Mostly text, with the framing bytes common enough to matter.
            const std::uint32_t r = seed >> 24;
            c = r < 8 ? static_cast<char>(r % 8) : static_cast<char>(r);
        }
        framer.Feed(chunk);
        // One second per chunk, so at most 256 seconds' worth of marks may be delivered.
        clock.tick += 1000;
    }
    ASSERT_FALSE(sink.texts.empty());
    for (const auto& text : sink.texts) EXPECT_LE(text.size(), EventByteFramer::kMaxTextLength);
    EXPECT_LE(framer.Statistics().marksDelivered, 256 * EventByteFramer::kMaxMarksPerSecond);
}

TEST_F(EventByteFramerTest, PlaybackDropsInputAndPendingFraming) {
    // "be" is pending when playback starts.
    framer.Feed(
        "\x06\x01"
        "be");
    playback = true;
    // These 5 bytes are dropped, and the pending text is discarded with them.
    framer.Feed("gun\x04\x06");
    clock.tick += 1000;
    framer.Poll();
    playback = false;
    // "x\x04" is now stray, so only the fresh "ok" text comes through.
    framer.Feed(
        "x\x04\x06\x01"
        "ok\x04");
    EXPECT_EQ(sink.texts, Strings{"ok"});
    EXPECT_EQ(framer.Statistics().bytesDroppedInPlayback, 5);
}

}  // namespace
}  // namespace kavrel
