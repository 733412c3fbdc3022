#include "core/record/record_time.h"

#include <gtest/gtest.h>

#include "core/record/playback_pacer.h"

namespace kavrel {
namespace {

TEST(RecordTimeTest, ReadsPositionAndTextRecordTimes) {
    // 2004-10-12 10:30:05.98 is 12703 days after 1970-01-01.
    constexpr std::int64_t kDay = 12703LL * 86400000;
    const std::int64_t at = kDay + (10 * 3600 + 30 * 60 + 5) * 1000LL;
    struct Case {
        const char* sentence;
        std::optional<std::int64_t> ms;
    };
    const Case cases[] = {
        {"$PTLX,151,10/12/04,10:30:05.98, 41.500000000,-71.250000000,123.4,12.3,*33\r\n", at + 980},
        {"$PTLX,152,10/12/04,10:30:07,Buoy 3  port side,*19\r\n", at + 2000},
        {"$PTLX,151,01/01/70,00:00:00.00,0,0,0,0,*00\r\n", 0},
        {"$PTLX,151,12/31/69,23:59:59.99,0,0,0,0,*00\r\n",  // 2069
         (DaysFromCivil(2069, 12, 31) * 86400 + 86399) * 1000LL + 990},
        {"$PTLX,151,02/29/04,00:00:00.00,*00\r\n", DaysFromCivil(2004, 2, 29) * 86400000},
        {"$PTLX,151,02/29/05,00:00:00.00,*00\r\n", std::nullopt},  // no such day
        {"$PTLX,151,13/01/04,00:00:00.00,*00\r\n", std::nullopt},
        {"$PTLX,151,10/12/04,24:00:00.00,*00\r\n", std::nullopt},
        {"$PTLX,151,10/12/04,10:3x:05.98,*00\r\n", std::nullopt},
        {"$PTLX,151,10/12/04\r\n", std::nullopt},  // cut short
        {"$PTLX,111,10/12/04,10:30:05.98,*00\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordTimeMs(c.sentence), c.ms) << c.sentence;
}

TEST(PlaybackPacerTest, FollowsRecordTimesAtTheFactorAndSkipsGaps) {
    PlaybackPacer p;
    p.SetFactor(2);
    EXPECT_EQ(p.WaitFor(std::nullopt, 0), 0);  // untimed: at once
    EXPECT_EQ(p.WaitFor(10'000, 50), 0);       // anchors
    EXPECT_EQ(p.WaitFor(11'000, 60), 490);     // 1 s of record at x2 is 500 ms
    EXPECT_EQ(p.WaitFor(11'000, 550), 0);      // asked again when due
    EXPECT_EQ(p.WaitFor(11'200, 700), 0);      // behind: no wait, no catch-up sleep
    // A jump back in time, and a gap over kLongestGapMs, re-anchor.
    EXPECT_EQ(p.WaitFor(5'000, 800), 0);
    EXPECT_EQ(p.WaitFor(5'000 + PlaybackPacer::kLongestGapMs + 1, 810), 0);
    EXPECT_EQ(p.WaitFor(5'000 + PlaybackPacer::kLongestGapMs + 1001, 810), 500);
    p.Reset();
    EXPECT_EQ(p.WaitFor(90'000, 900), 0);
}

}  // namespace
}  // namespace kavrel
