/*
 * Checks the status strip's health items for the sensor link, bottom tracking and recording, along
 * with threshold clean-up and number formatting. Each test first turns the default window settings
 * into StatusThresholds with ThresholdsOf. It then passes inputs to LinkHealth, BottomHealth or
 * RecordingHealth and compares the HealthItem text and level they return. BottomWatch is the only
 * stateful piece here: each Update takes a time in ms, a pinging flag and a depth, and LostForMs
 * reports how long the current run of zero depths has lasted.
 */
#include "core/panel/status_strip.h"

#include <gtest/gtest.h>

namespace kavrel {
namespace {

using L = HealthLevel;

TEST(StatusStrip, LinkStatesTable) {
    const StatusThresholds t = ThresholdsOf(Settings().window);
    struct Row {
        LinkInputs in;
        HealthItem out;
    };
    // Base case for the table: port open, data seen at least once, and the sensor pinging. Each
    // row changes only one or two fields from it.
    LinkInputs pinging;
    pinging.portOpen = pinging.everData = pinging.pinging = true;
    // `in` is taken by value, so every row edits its own copy and `pinging` itself never changes
    // between rows.
    auto with = [](LinkInputs in, auto change) {
        change(in);
        return in;
    };
    // Under the default thresholds, 300 ms of silence is OK, 5 s turns amber and 15 s turns red.
    // While reopening, the age comes from lostForMs, and 12400 ms prints as 12 s.
    const Row rows[] = {
        {with(pinging, [](LinkInputs& i) { i.sinceDataMs = 300; }), {"Sensor link: OK", L::kGood}},
        {with(pinging, [](LinkInputs& i) { i.sinceDataMs = 5000; }),
         {"Sensor link: no data for 5 s", L::kAmber}},
        {with(pinging, [](LinkInputs& i) { i.sinceDataMs = 15000; }),
         {"Sensor link: no data for 15 s", L::kRed}},
        // Lost and being reopened: red with its age, whatever else holds.
        {with(pinging,
              [](LinkInputs& i) {
                  i.reopening = true;
                  i.portOpen = false;
                  i.lostForMs = 12400;
              }),
         {"Sensor link: Reconnecting\u2026 12 s", L::kRed}},
        // An idle sensor is silent by design.
        {with(pinging,
              [](LinkInputs& i) {
                  i.pinging = false;
                  i.sinceDataMs = 60000;
              }),
         {"Sensor link: idle, last data 60 s ago", L::kGood}},
        {with(pinging, [](LinkInputs& i) { i.everData = false; }),
         {"Sensor link: open, no data yet", L::kAmber}},
        {LinkInputs{}, {"Sensor link: off", L::kQuiet}},
        {with(pinging, [](LinkInputs& i) { i.playback = true; }),
         {"Sensor: replaying a file", L::kQuiet}},
    };
    // Streaming the expected text names the failing row in the gtest message.
    for (const Row& r : rows) EXPECT_EQ(LinkHealth(r.in, t), r.out) << r.out.text;
}

TEST(StatusStrip, BottomLostAfterFiveSecondsOfZeroDepthWhilePinging) {
    const StatusThresholds t = ThresholdsOf(Settings().window);
    BottomWatch watch;
    // A non-zero depth means the bottom is tracked, so LostForMs is empty and the item reads
    // "Bottom: tracked".
    watch.Update(0, true, 12.5);
    EXPECT_EQ(BottomHealth(watch.LostForMs(), true, t), (HealthItem{"Bottom: tracked", L::kGood}));
    // The zero run starts at 1000 ms, so at 5900 ms it has lasted 4900 ms, just under the 5 s
    // amber mark. At 6000 ms it reaches 5000 ms and turns amber. At 16000 ms it has lasted 15000
    // ms, which is red.
    watch.Update(1000, true, 0.0);
    watch.Update(5900, true, 0.0);
    EXPECT_EQ(BottomHealth(watch.LostForMs(), true, t).level, L::kGood);  // 4.9 s
    watch.Update(6000, true, 0.0);
    EXPECT_EQ(BottomHealth(watch.LostForMs(), true, t),
              (HealthItem{"Bottom lost for 5 s", L::kAmber}));
    watch.Update(16000, true, 0.0);
    EXPECT_EQ(BottomHealth(watch.LostForMs(), true, t).level, L::kRed);
    // A depth again, or pinging stopped, ends the run of zeros.
    watch.Update(16100, true, 3.0);
    EXPECT_FALSE(watch.LostForMs().has_value());
    // With pinging off, zero depths do not start a new run, even 13 s later.
    watch.Update(17000, false, 0.0);
    watch.Update(30000, false, 0.0);
    EXPECT_FALSE(watch.LostForMs().has_value());
    // No loss and no pinging gives a default-constructed HealthItem rather than a "tracked" line.
    EXPECT_EQ(BottomHealth(std::nullopt, false, t), HealthItem{});
}

TEST(StatusStrip, RecordingShowsSizeElapsedAndTimeLeftAtTheCurrentRate) {
    const StatusThresholds t = ThresholdsOf(Settings().window);  // amber 60 min, red 15 min
    RecordingInputs in;
    in.recording = true;
    in.fileName = "line1.znt";
    // 6291456 bytes over 60 s is about 104858 B/s. 1 GB divided by that rate is 10240 s, which is
    // 2 h 50 min 40 s and prints as "2 h 50 min".
    in.bytes = 6 * 1024 * 1024;  // 6 MB in 60 s: 100 kB/s
    in.elapsedMs = 60000;
    in.freeBytes = std::uint64_t{1024} * 1024 * 1024;  // 1 GB: 10240 s left
    EXPECT_EQ(RecordingHealth(in, t),
              (HealthItem{"Recording: line1.znt, 6.00 MB, 00:01:00, 2 h 50 min left", L::kGood}));
    // 3000 s is 50 min left, under the 60 min amber mark. The next step, 600 s or 10 min, is under
    // the 15 min red mark.
    in.freeBytes = std::uint64_t{300} * 1024 * 1024;  // 3000 s
    EXPECT_EQ(RecordingHealth(in, t).level, L::kAmber);
    in.freeBytes = std::uint64_t{60} * 1024 * 1024;  // 600 s
    EXPECT_EQ(RecordingHealth(in, t).text, "Recording: line1.znt, 6.00 MB, 00:01:00, 10 min left");
    EXPECT_EQ(RecordingHealth(in, t).level, L::kRed);
    in.freeBytes = 0;
    EXPECT_EQ(RecordingHealth(in, t).level, L::kRed);
    // Too early to know the rate: the free space instead.
    in.elapsedMs = 2000;
    in.freeBytes = std::uint64_t{1024} * 1024 * 1024;
    EXPECT_EQ(RecordingHealth(in, t).text, "Recording: line1.znt, 6.00 MB, 00:00:02, 1.00 GB free");
    EXPECT_EQ(RecordingHealth(RecordingInputs{}, t), (HealthItem{"Not recording", L::kQuiet}));
}

// Silence limits of 0 and -4 both end up at 1000 ms. A red bottom limit below amber is raised to
// amber's 20 s. A red time-left limit above amber is lowered to amber's 10 min, which is 600 s.
TEST(StatusStrip, ThresholdsAreMadeSane) {
    WindowSettings w;
    w.linkSilenceAmberS = 0;
    w.linkSilenceRedS = -4;
    w.bottomLostAmberS = 20;
    w.bottomLostRedS = 10;  // red before amber: red waits for amber
    w.recordTimeLeftAmberMin = 10;
    w.recordTimeLeftRedMin = 30;
    const StatusThresholds t = ThresholdsOf(w);
    EXPECT_EQ(t.linkAmberMs, 1000);
    EXPECT_EQ(t.linkRedMs, 1000);
    EXPECT_EQ(t.bottomRedMs, 20000);
    EXPECT_EQ(t.timeLeftRedS, 600);
}

// Values under 1024 B stay in bytes. 1536 is 1.5 kB, shown with two decimals, while 150 MB gets
// none. 3723000 ms is 1 h 2 min 3 s, and a negative time clamps to zero. Durations drop their
// smallest unit: 3599 s shows as 59 min, and two days plus four hours as "2 d 4 h".
TEST(StatusStrip, Formats) {
    EXPECT_EQ(FormatBytes(0), "0 B");
    EXPECT_EQ(FormatBytes(1023), "1023 B");
    EXPECT_EQ(FormatBytes(1536), "1.50 kB");
    EXPECT_EQ(FormatBytes(150 * 1024 * 1024), "150 MB");
    EXPECT_EQ(FormatElapsed(3723000), "01:02:03");
    EXPECT_EQ(FormatElapsed(-5), "00:00:00");
    EXPECT_EQ(FormatDuration(59), "59 s");
    EXPECT_EQ(FormatDuration(3599), "59 min");
    EXPECT_EQ(FormatDuration(3 * 3600 + 5 * 60), "3 h 05 min");
    EXPECT_EQ(FormatDuration(2 * 86400 + 4 * 3600), "2 d 4 h");
}

}  // namespace
}  // namespace kavrel
