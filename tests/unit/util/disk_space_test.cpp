/*
 * Tests disk measurement, the percent-free and bar-split arithmetic, and DiskSpaceMonitor. The
 * monitor tests use a fake disk that counts measurements and returns whatever the test sets. This
 * shows when the monitor measures, when it alarms and how its timer period follows the alarm.
 */
#include "core/util/disk_space.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace kavrel {
namespace {

TEST(DiskSpace, MeasuresAnExistingFolder) {
    const TempDir dir;
    const DiskSpace space = MeasureDiskSpace(dir.path().string());
    ASSERT_TRUE(space.ok) << space.error.message();
    EXPECT_GT(space.totalBytes, 0u);
    EXPECT_LE(space.freeBytes, space.totalBytes);
    // The percent carried in the result must agree with PercentFree() on the same numbers.
    EXPECT_EQ(space.percentFree, PercentFree(space.freeBytes, space.totalBytes));
}

TEST(DiskSpace, AFolderThatCannotBeMeasuredReadsAsZerosAndAnError) {
    const TempDir dir;
    // A missing folder and an empty path both fail.
    for (const std::string& folder : {(dir.path() / "missing").string(), std::string()}) {
        const DiskSpace space = MeasureDiskSpace(folder);
        EXPECT_FALSE(space.ok) << folder;
        EXPECT_TRUE(space.error) << folder;
        EXPECT_EQ(space.freeBytes, 0u);
        EXPECT_EQ(space.totalBytes, 0u);
        EXPECT_EQ(space.percentFree, 0);
    }
}

TEST(DiskSpace, PercentFreeIsTruncatedAndBarSplitFollowsIt) {
    struct Case {
        std::uint64_t freeBytes, totalBytes;
        int percent;
    };
    // The percent is truncated, so 2 of 3 gives 66. Zero total gives 0, free above total is held
    // at 100, and values near the 64-bit limit still give 50.
    const Case cases[] = {
        {37, 100, 37},
        {2, 3, 66},
        {1, 3, 33},
        {0, 500, 0},
        {500, 500, 100},
        {0, 0, 0},
        {10, 5, 100},                                                   // never above 100
        {9'000'000'000'000'000'000u, 18'000'000'000'000'000'000u, 50},  // no overflow
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PercentFree(c.freeBytes, c.totalBytes), c.percent)
            << c.freeBytes << " of " << c.totalBytes;
    }
    // The bar end is percent × width / 100, so 37% of 200 is 74; 150% is held at the full 200.
    EXPECT_EQ(FreeBarEnd(37, 200), 74);
    EXPECT_EQ(FreeBarEnd(100, 200), 200);
    EXPECT_EQ(FreeBarEnd(0, 200), 0);
    EXPECT_EQ(FreeBarEnd(150, 200), 200);
}

// A monitor whose disk reports whatever the test sets.
struct FakeDisk {
    // The fake starts with 0 bytes free of 100 MB total.
    DiskSpace space{true, {}, 0, 100 * kBytesPerMegabyte, 0};
    int measurements = 0;

    DiskSpaceMonitor Monitor() {
        // The folder is ignored; each call is counted and the percent is recomputed, so tests only
        // set byte counts.
        return DiskSpaceMonitor([this](const std::string&) {
            ++measurements;
            space.percentFree = PercentFree(space.freeBytes, space.totalBytes);
            return space;
        });
    }
};

TEST(DiskSpaceMonitor, AlarmsAtExactlyTheThreshold) {
    FakeDisk disk;
    DiskSpaceMonitor monitor = disk.Monitor();
    monitor.SetThresholdMB(10);
    // 10 MB is 10 × 1,048,576 = 10,485,760 bytes.
    EXPECT_EQ(monitor.ThresholdBytes(), 10'485'760u);

    // One byte above the threshold gives no alarm, and the timer keeps its 1000 ms period.
    disk.space.freeBytes = 10'485'761;
    // SetFolder measures right away, since the alarm is decided without a timer tick.
    monitor.SetFolder("/data/");
    EXPECT_FALSE(monitor.Alarm());
    EXPECT_EQ(monitor.TimerPeriodMs(), 1000);

    disk.space.freeBytes = 10'485'760;
    monitor.OnTimer();
    // Free space equal to the threshold raises the alarm, and the timer switches to the alarm
    // period.
    EXPECT_TRUE(monitor.Alarm());
    EXPECT_EQ(monitor.TimerPeriodMs(), DiskSpaceMonitor::kAlarmPeriodMs);
}

TEST(DiskSpaceMonitor, AlarmHoldsUntilFolderPeriodOrThresholdIsSetAgain) {
    FakeDisk disk;
    DiskSpaceMonitor monitor = disk.Monitor();
    monitor.SetPeriod(5000);
    disk.space.freeBytes = 0;
    monitor.SetFolder("/data/");
    ASSERT_TRUE(monitor.Alarm());

    // Space freed on the disk: the blinking timer does not measure again.
    disk.space.freeBytes = 50 * kBytesPerMegabyte;
    const int before = disk.measurements;
    // In alarm the timer only blinks, so freed space is not seen.
    monitor.OnTimer();
    EXPECT_TRUE(monitor.Alarm());
    EXPECT_EQ(disk.measurements, before);

    // Setting the threshold measures again and clears the alarm.
    monitor.SetThresholdMB(10);
    EXPECT_FALSE(monitor.Alarm());
    EXPECT_EQ(monitor.TimerPeriodMs(), 5000);
    monitor.OnTimer();
    // Two new measurements: one from SetThresholdMB and one from the timer tick.
    EXPECT_EQ(disk.measurements, before + 2);  // out of alarm the timer measures
}

TEST(DiskSpaceMonitor, UnmeasurableDiskRaisesTheAlarm) {
    FakeDisk disk;
    disk.space =
        DiskSpace{false, std::make_error_code(std::errc::no_such_file_or_directory), 123, 456, 27};
    DiskSpaceMonitor monitor = disk.Monitor();
    // Even a threshold of 0 alarms when the measurement fails.
    monitor.SetThresholdMB(0);
    EXPECT_TRUE(monitor.Alarm());
    // The failed measurement is stored with zero free bytes and zero percent, not the fake's 123
    // and 27.
    EXPECT_EQ(monitor.LastMeasurement().freeBytes, 0u);
    EXPECT_EQ(monitor.LastMeasurement().percentFree, 0);

    // And with the real file system, a folder that does not exist.
    const TempDir dir;
    // A monitor built without a function measures the real file system.
    DiskSpaceMonitor real;
    real.SetFolder((dir.path() / "missing").string());
    EXPECT_TRUE(real.Alarm());
}

TEST(DiskSpaceMonitor, LegendShowsWholeMegabytes) {
    FakeDisk disk;
    disk.space.freeBytes = 1'500'000 * kBytesPerMegabyte;
    disk.space.totalBytes = 1'500'000 * kBytesPerMegabyte + 2'621'440;  // 2.5 MB used
    DiskSpaceMonitor monitor = disk.Monitor();
    monitor.SetFolder("/data/");
    // Free space is shown in whole megabytes.
    EXPECT_EQ(monitor.FreeLabel(), "Disk Free: 1500000 MB");
    EXPECT_EQ(monitor.UsedLabel(), "Disk Used: 2 MB");  // rounded half to even, as printf
}

}  // namespace
}  // namespace kavrel
