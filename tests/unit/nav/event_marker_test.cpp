/*
 * Checks how event marks are built from the ticked settings items and the current nav inputs, how
 * often they may be made, and when a timed mark falls due. The fixture owns a ManualClock that
 * holds both UTC and local wall time, and SetSeconds keeps local two hours ahead of UTC.
 * EventMarkText is checked on its own and through EventMarker::MakeEventMark, which returns
 * std::nullopt when it declines to make a mark. The marker is built on the fixture's clock, and
 * the tests move that clock between calls, so the order of SetSeconds and marker calls is part of
 * each test.
 */
#include "core/nav/event_marker.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/position_record.h"

namespace kavrel {
namespace {

// Thursday 15 January 2026, 12:00:05 UTC; local time two hours ahead.
constexpr std::int64_t kStart = 1768478405;

// Turns seconds since the Unix epoch into a UTC WallTime with gmtime_r, adding 1900 to tm_year and
// 1 to the zero-based tm_mon. For example, kStart gives 2026-01-15 12:00:05.
WallTime UtcAt(std::int64_t seconds, int millisecond = 0) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return WallTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                    tm.tm_min,         tm.tm_sec,     millisecond};
}

class EventMarkerTest : public ::testing::Test {
protected:
    // Every test starts at kStart unless it sets the clock itself.
    EventMarkerTest() { SetSeconds(kStart); }

    // Moves both clocks together so that local stays 7200 s ahead of UTC. For example, kStart
    // gives utc 12:00:05 and local 14:00:05, which is the time the local-time case expects.
    void SetSeconds(std::int64_t seconds, int millisecond = 0) {
        clock.utc = UtcAt(seconds, millisecond);
        clock.local = UtcAt(seconds + 7200, millisecond);
    }

    // Takes one flag per mark item, in the order the mark text lists them. Note that the range
    // argument goes to eventLine and the depth argument goes to eventNumber.
    static EventingSettings Items(bool file, bool time, bool position, bool speed, bool heading,
                                  bool range, bool depth) {
        EventingSettings s;
        s.eventFilename = file;
        s.eventTime = time;
        s.eventPosition = position;
        s.eventSpeed = speed;
        s.eventHeading = heading;
        s.eventLine = range;
        s.eventNumber = depth;
        return s;
    }

    // The expected texts are derived from these fixed values. Speed 4.46 shows as 4.5, heading
    // 123.26 as 123.3, range 49.6 as 50 and depth 12.5 as 12.50, so the cases also pin the
    // rounding and precision of each item.
    static EventMarkInputs Inputs() {
        EventMarkInputs in;
        in.recordFile = "/home/surveyor/data/0115_1200.znt";
        in.nav.latitude = 41.5;
        in.nav.longitude = -70.25;
        in.nav.speed = 4.46f;
        in.nav.heading = 123.26f;
        in.range = 49.6;
        in.depth = 12.5;
        in.utcTime = true;
        return in;
    }

    ManualClock clock;
};

TEST_F(EventMarkerTest, ComposesTheTickedItemsInOrder) {
    const struct {
        const char* name;
        EventingSettings settings;
        bool utcTime;
        const char* text;
    } cases[] = {
        {"nothing ticked", Items(false, false, false, false, false, false, false), true, ""},
        {"time and depth", Items(false, true, false, false, false, false, true), true,
         " Thu Jan 15 12:00:05 2026 Depth: 12.50"},
        {"local time", Items(false, true, false, false, false, false, false), false,
         " Thu Jan 15 14:00:05 2026"},
        {"file name without separator or folder",
         Items(true, false, false, false, false, false, false), true, "0115_1200.znt"},
        {"position", Items(false, false, true, false, false, false, false), true,
         " 41\xC2\xB0 30.0000' N 070\xC2\xB0 15.0000' W"},
        {"speed heading range", Items(false, false, false, true, true, true, false), true,
         " Spd: 4.5 Hdg: 123.3 RNG: 50"},
        {"all seven", Items(true, true, true, true, true, true, true), true,
         "0115_1200.znt Thu Jan 15 12:00:05 2026 41\xC2\xB0 30.0000' N 070\xC2\xB0 15.0000' W"
         " Spd: 4.5 Hdg: 123.3 RNG: 50 Depth: 12.50"},
    };
    // Each case is checked twice: first through EventMarkText with the clock picked by utcTime,
    // then through a new marker given the same inputs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventMarkInputs in = Inputs();
        in.utcTime = c.utcTime;
        EXPECT_EQ(EventMarkText(c.settings, in, c.utcTime ? clock.utc : clock.local), c.text);

        // And through the marker itself, made two seconds before.
        SetSeconds(kStart - 2);
        EventMarker marker(clock);
        // A new marker is built for every case, so the two-second limit from one case cannot block
        // the next. Even the case with nothing ticked must give an engaged optional that holds an
        // empty string.
        SetSeconds(kStart);
        EXPECT_EQ(marker.MakeEventMark(c.settings, in), std::optional<std::string>(c.text));
    }
}

// Only the part after the last '/' or '\\' is kept, and both separators are recognised. A path
// that ends in a separator and an empty path both give an empty name.
TEST_F(EventMarkerTest, MarkKeepsOnlyTheFileNameOfTheRecordFile) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/surveyor/data/0115_1200.znt", "0115_1200.znt"},
        {"C:\\Surveys\\Bay\\0115_1200_003.znt", "0115_1200_003.znt"},
        {"0115_1200.znt", "0115_1200.znt"},
        {"/data/", ""},
        {"", ""},
    };
    const EventingSettings fileOnly = Items(true, false, false, false, false, false, false);
    for (const auto& c : cases) {
        EventMarkInputs in = Inputs();
        in.recordFile = c.path;
        EXPECT_EQ(EventMarkText(fileOnly, in, clock.utc), c.name) << c.path;
    }
}

// The file name with commas goes through FormatTextRecord and back through DecodeTextRecord, where
// a return of zero is required. Each comma comes back as a blank, and the rest of the text is
// unchanged.
TEST_F(EventMarkerTest, CommasInTheMarkBecomeBlanksInItsTextRecord) {
    EventMarkInputs in = Inputs();
    in.recordFile = "/data/bay,north,1.znt";
    const std::string text =
        EventMarkText(Items(true, false, false, false, false, false, true), in, clock.utc);
    TextRecord record;
    ASSERT_EQ(DecodeTextRecord(FormatTextRecord(text, clock.utc), record), 0);
    EXPECT_EQ(record.text, "bay north 1.znt Depth: 12.50");
}

// The steps run in order against one marker, so each outcome depends on the last mark made. A mark
// at 2.0 s is made, 2.5 s and 3.0 s fall within two seconds of it, and 4.0 s is allowed again.
// After the jump back an hour, the elapsed time is negative and a mark is made at once; that mark
// starts a new window, so -3599 is refused and -3597 is allowed.
TEST_F(EventMarkerTest, MarksComeAtMostOncePerTwoSeconds) {
    // Seconds after construction at which a mark is asked for, and whether
    // one is made.
    const struct {
        std::int64_t at;
        int millisecond;
        bool made;
    } steps[] = {
        {0, 900, false},  // the start counts as the last mark
        {1, 999, false},
        {2, 0, true},
        {2, 500, false},  // a double press
        {3, 0, false},
        {4, 0, true},
        {7, 0, true},
        // The clock set back an hour from GPS time: marks go on at once.
        {-3600, 0, true},
        {-3599, 0, false},
        {-3597, 0, true},
    };
    EventMarker marker(clock);
    const EventingSettings settings = Items(false, true, false, false, false, false, false);
    for (const auto& s : steps) {
        SetSeconds(kStart + s.at, s.millisecond);
        EXPECT_EQ(marker.MakeEventMark(settings, Inputs()).has_value(), s.made)
            << "at " << s.at << "." << s.millisecond;
    }
}

// A mark is due only while recording, not in playback, and only with eventingModeIdx 1. It falls
// due when the time of day is an exact multiple of eventMinutes minutes on a whole second:
// 12:02:00 is due for two minutes, while 12:03:00 and 12:02:01 are not. Zero or negative minutes
// act as one minute. With 100000000 minutes, even 12:00:00, which every shorter period divides,
// must not be due.
TEST_F(EventMarkerTest, PeriodicMarkIsDueOnClockBoundariesWhileRecording) {
    constexpr std::int64_t kHour = kStart - 5;  // 12:00:00
    const struct {
        const char* name;
        int mode;
        int minutes;
        bool recording;
        bool playback;
        std::int64_t at;  // seconds after 12:00:00 UTC
        bool due;
    } cases[] = {
        {"two minutes on an even minute", 1, 2, true, false, 2 * 60, true},
        {"two minutes on an odd minute", 1, 2, true, false, 3 * 60, false},
        {"one second past the boundary", 1, 2, true, false, 2 * 60 + 1, false},
        {"five minutes at :05", 1, 5, true, false, 5 * 60, true},
        {"five minutes at :07", 1, 5, true, false, 7 * 60, false},
        {"not recording", 1, 2, false, false, 2 * 60, false},
        {"in playback", 1, 2, true, true, 2 * 60, false},
        {"manual mode", 0, 2, true, false, 2 * 60, false},
        {"zero minutes is one minute", 1, 0, true, false, 60, true},
        {"negative minutes is one minute", 1, -5, true, false, 60, true},
        {"zero minutes off the minute", 1, 0, true, false, 30, false},
        {"a period too long for int seconds", 1, 100000000, true, false, 0, false},
    };
    EventMarker marker(clock);
    for (const auto& c : cases) {
        EventingSettings s;
        s.eventingModeIdx = c.mode;
        s.eventMinutes = c.minutes;
        SetSeconds(kHour + c.at);
        EXPECT_EQ(marker.PeriodicMarkDue(s, c.recording, c.playback), c.due) << c.name;
    }
}

TEST_F(EventMarkerTest, TimerTicksGiveOnePeriodicMarkPerBoundary) {
    // Ten minutes of the two main-window timers (100 ms and 800 ms) with
    // marks every two minutes: exactly one mark on each even minute.
    constexpr std::int64_t kNoon = 1768478400;
    // The marker is made two seconds before noon, so the first due tick at 12:00:00.000 is free to
    // produce a mark.
    SetSeconds(kNoon - 2);
    EventMarker marker(clock);
    EventingSettings s = Items(false, true, false, false, false, false, false);
    s.eventingModeIdx = 1;
    s.eventMinutes = 2;
    std::vector<std::string> marks;
    // Steps through ten minutes in 100 ms steps. At each multiple of 800 ms both timers fire, so
    // the same instant is tried twice.
    for (std::int64_t ms = 0; ms < 10 * 60 * 1000; ms += 100) {
        const int ticks = ms % 800 == 0 ? 2 : 1;
        for (int t = 0; t < ticks; ++t) {
            // For example, ms 120000 sets 12:02:00.000. Every later tick at or just after a
            // boundary, including the second timer at the same instant, must add no mark.
            SetSeconds(kNoon + ms / 1000, static_cast<int>(ms % 1000));
            if (!marker.PeriodicMarkDue(s, true, false)) continue;
            if (auto mark = marker.MakeEventMark(s, Inputs())) marks.push_back(*mark);
        }
    }
    // There is one mark each for 0, 2, 4, 6 and 8 minutes past noon. 12:10 is not reached because
    // the loop stops before 600000 ms.
    EXPECT_EQ(marks,
              (std::vector<std::string>{" Thu Jan 15 12:00:00 2026", " Thu Jan 15 12:02:00 2026",
                                        " Thu Jan 15 12:04:00 2026", " Thu Jan 15 12:06:00 2026",
                                        " Thu Jan 15 12:08:00 2026"}));
}

}  // namespace
}  // namespace kavrel
