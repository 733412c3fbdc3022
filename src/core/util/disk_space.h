#pragma once
// Free space on the disk that holds the recording folder, and the rules of
// the low-space alarm shown beside the echogram. A survey that runs the disk
// full loses data, so the alarm errs on the loud side: a folder whose disk
// cannot be measured reads as 0 bytes free and raises it.

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

namespace kavrel {

inline constexpr std::uint64_t kBytesPerMegabyte = 1048576;

struct DiskSpace {
    bool ok = false;               // false: the folder could not be measured
    std::error_code error;         // why, when not ok
    std::uint64_t freeBytes = 0;   // available to this user
    std::uint64_t totalBytes = 0;  // capacity of the file system
    int percentFree = 0;           // whole percent, truncated, 0..100
};

// Measures the file system holding folder; all zeros (and ok false) on
// failure, for instance when the folder does not exist.
DiskSpace MeasureDiskSpace(const std::string& folder);

// trunc(free x 100 / total), 0 for an empty total, at most 100.
int PercentFree(std::uint64_t freeBytes, std::uint64_t totalBytes);

// Where the free part of a bar of barWidth pixels ends: the first
// percentFree percent of it (truncated) show free space, the rest used.
int FreeBarEnd(int percentFree, int barWidth);

// The monitor's state: which folder is watched, the alarm threshold, the
// last measurement and whether the alarm is on. The alarm holds once raised:
// the timer no longer measures, so it lasts until the folder, the period or
// the threshold is set again and that measurement finds enough space.
class DiskSpaceMonitor {
public:
    using Measure = std::function<DiskSpace(const std::string&)>;

    static constexpr int kAlarmPeriodMs = 1000;  // blink rate while in alarm

    // measure defaults to MeasureDiskSpace.
    explicit DiskSpaceMonitor(Measure measure = {});

    // Each stores its value and measures at once.
    void SetFolder(std::string folder);
    void SetPeriod(int periodMs);        // a period of 0 or less keeps the old one
    void SetThresholdMB(int megabytes);  // negative counts as 0

    // The timer: measures unless in alarm.
    void OnTimer();

    bool Alarm() const { return alarm_; }
    // The timer period to run at now: kAlarmPeriodMs in alarm, else the period.
    int TimerPeriodMs() const { return alarm_ ? kAlarmPeriodMs : periodMs_; }
    const std::string& Folder() const { return folder_; }
    std::uint64_t ThresholdBytes() const { return thresholdBytes_; }
    const DiskSpace& LastMeasurement() const { return last_; }

    // Legend texts, whole megabytes: "Disk Free: 1500000 MB", "Disk Used: ... MB".
    std::string FreeLabel() const;
    std::string UsedLabel() const;

private:
    void MeasureNow();

    Measure measure_;
    std::string folder_;
    std::uint64_t thresholdBytes_ = 1000000;
    int periodMs_ = 1000;
    DiskSpace last_;
    bool alarm_ = false;
};

}  // namespace kavrel
