/*
 * Tests for CByteFifo, a fixed-capacity byte buffer with a read position. They check that Append
 * either stores all its bytes or none and reclaims consumed space by compacting. Reads, skips,
 * compaction and searches are refused when they would reach past what is stored.
 */
#include "core/link/byte_fifo.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kavrel {
namespace {

TEST(ByteFifoTest, AppendReclaimsConsumedBytesAndRefusesWhatCannotFit) {
    CByteFifo fifo(8);
    EXPECT_EQ(fifo.Append("abcdef"), 6);
    std::array<char, 4> out{};
    EXPECT_EQ(fifo.Take(out), 4);
    EXPECT_EQ(std::string(out.data(), 4), "abcd");

    // Room counts the 4 consumed bytes as free: 8 - 2 unread = 6.
    EXPECT_EQ(fifo.Room(), 6);
    // Seven bytes would not fit even after compaction, so nothing is stored.
    EXPECT_EQ(fifo.Append("1234567"), -1);  // nothing appended
    EXPECT_EQ(fifo.Unread(), "ef");
    EXPECT_EQ(fifo.Append("123456"), 6);  // fits once "abcd" is compacted away
    EXPECT_EQ(fifo.Unread(), "ef123456");
    EXPECT_EQ(fifo.Room(), 0);
    EXPECT_EQ(fifo.Append(""), 0);
}

TEST(ByteFifoTest, ReadsAndCompactsOnlyWithinWhatIsStored) {
    CByteFifo fifo(16);
    fifo.Append(std::string("x\0y$PTLX", 8));
    std::array<char, 9> tooMany{};
    // Asking for 9 of 8 stored bytes reads nothing instead of reading part of them.
    EXPECT_EQ(fifo.Peek(tooMany), 0);
    EXPECT_EQ(fifo.Peek(std::span<char>()), 0);
    EXPECT_EQ(fifo.Skip(-3), 0);
    EXPECT_EQ(fifo.Compact(9), -1);
    EXPECT_EQ(fifo.Compact(-1), -1);

    // false only reports offset 3. true also drops the bytes before the match.
    EXPECT_EQ(fifo.FindSequence("$PTLX", false), 3);
    EXPECT_EQ(fifo.Available(), 8);
    EXPECT_EQ(fifo.FindSequence("$FISH", true), -1);
    EXPECT_EQ(fifo.FindSequence("$PTLX", true), 3);
    EXPECT_EQ(fifo.Unread(), "$PTLX");  // found as soon as it is stored
    EXPECT_EQ(fifo.Compact(3), 0);
    EXPECT_EQ(fifo.Unread(), "$PTLX");

    // Allocate(0) leaves no capacity, so any non-empty Append fails.
    EXPECT_EQ(fifo.Allocate(0), 0);
    EXPECT_EQ(fifo.Capacity(), 0);
    EXPECT_EQ(fifo.Append("a"), -1);
}

}  // namespace
}  // namespace kavrel
