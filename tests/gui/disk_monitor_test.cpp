#include "ui/disk_monitor/disk_monitor.h"

#include <gtest/gtest.h>

#include <QImage>

namespace kavrel {
namespace {

constexpr std::uint64_t kMb = 1048576;

// A disk whose free space the test sets by hand.
struct FakeDisk {
    std::uint64_t freeBytes = 50 * kMb;
    std::uint64_t totalBytes = 100 * kMb;
    DiskSpaceMonitor::Measure Measure() {
        return [this](const std::string&) {
            DiskSpace s;
            s.ok = true;
            s.freeBytes = freeBytes;
            s.totalBytes = totalBytes;
            s.percentFree = PercentFree(freeBytes, totalBytes);
            return s;
        };
    }
};

TEST(DiskMonitorWidget, AlarmAtExactlyTheThresholdBlinksUntilTheThresholdIsSetAgain) {
    FakeDisk disk;
    disk.freeBytes = 10 * kMb + 1;
    DiskMonitor monitor(disk.Measure());
    monitor.SetFolder(QStringLiteral("data"));
    monitor.SetPeriod(5000);
    monitor.SetThresholdMB(10);
    EXPECT_FALSE(monitor.Monitor().Alarm());
    EXPECT_EQ(monitor.TimerPeriodMs(), 5000);

    disk.freeBytes = 10 * kMb;  // exactly the threshold
    monitor.OnTimer();
    ASSERT_TRUE(monitor.Monitor().Alarm());
    EXPECT_EQ(monitor.TimerPeriodMs(), 1000);
    EXPECT_TRUE(monitor.Inverted());
    monitor.OnTimer();
    EXPECT_FALSE(monitor.Inverted());
    monitor.OnTimer();
    EXPECT_TRUE(monitor.Inverted());

    // Freed space is not seen while blinking ...
    disk.freeBytes = 60 * kMb;
    monitor.OnTimer();
    EXPECT_TRUE(monitor.Monitor().Alarm());
    // ... until the threshold is set again.
    monitor.SetThresholdMB(10);
    EXPECT_FALSE(monitor.Monitor().Alarm());
    EXPECT_FALSE(monitor.Inverted());
    EXPECT_EQ(monitor.TimerPeriodMs(), 5000);
}

TEST(DiskMonitorWidget, PaintsTheBarSplitAndInvertsInAlarm) {
    FakeDisk disk;
    disk.freeBytes = 37 * kMb;
    DiskMonitor monitor(disk.Measure());
    monitor.resize(202, DiskMonitor::kHeight);  // a 200-pixel bar inside the edge
    monitor.SetFolder(QStringLiteral("data"));

    QImage image = monitor.grab().toImage();
    // Find the bar's middle row: the first row from the top whose pixel 1
    // is the free colour.
    int row = -1;
    for (int y = 0; y < image.height() && row < 0; ++y) {
        if (image.pixelColor(1, y) == QColor(255, 0, 255)) row = y + 5;
    }
    ASSERT_GE(row, 0);
    // Free fills up to x = 37 * 200 / 100 = 74 from the bar's inner left (1).
    EXPECT_EQ(image.pixelColor(1 + 73, row), QColor(255, 0, 255));
    EXPECT_EQ(image.pixelColor(1 + 74, row), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(200, row), QColor(0, 0, 255));

    EXPECT_EQ(monitor.StatusText(), "Recording Off");
    monitor.SetRecordFile(QStringLiteral("20240506_101500.znt"), [] { return quint64{4096}; });
    EXPECT_EQ(monitor.StatusText(), "20240506_101500.znt: 4096");

    disk.freeBytes = 0;
    monitor.SetThresholdMB(10);
    monitor.OnTimer();
    ASSERT_TRUE(monitor.Inverted());
    image = monitor.grab().toImage();
    EXPECT_EQ(image.pixelColor(1 + 74, row), QColor(255, 255, 0));  // blue inverted
}

}  // namespace
}  // namespace kavrel
