/*
 * Measures free space on the recording folder's disk and turns it into a percentage, a bar
 * position, legend texts and a low-space alarm. MeasureDiskSpace asks std::filesystem::space;
 * PercentFree and FreeBarEnd do the arithmetic on the result. DiskSpaceMonitor keeps the folder,
 * threshold, period, last measurement and alarm flag. Every setter measures again at once, and
 * timer ticks measure only while the alarm is off. A failed measurement is zeroed, and 0 is never
 * above the threshold, so a failure always raises the alarm.
 */
#include "core/util/disk_space.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <limits>
#include <utility>

namespace kavrel {
namespace {

std::string WholeMegabytes(std::string_view label, std::uint64_t bytes) {
    // As printf("%.0lf"): rounded, no separators, no decimals.
    std::array<char, 64> buffer{};
    // The value is rounded to whole megabytes: 1600000 bytes are about 1.53 MB and print as "2".
    // The largest uint64 needs only 14 digits, so 64 characters are ample.
    const double megabytes = static_cast<double>(bytes) / static_cast<double>(kBytesPerMegabyte);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), megabytes,
                                      std::chars_format::fixed, 0);
    return std::string(label) + std::string(buffer.data(), result.ptr) + " MB";
}

}  // namespace

int PercentFree(std::uint64_t freeBytes, std::uint64_t totalBytes) {
    if (totalBytes == 0) {
        return 0;
    }
    // Reports never exceed 100 even when a file system says more is free than it holds.
    if (freeBytes >= totalBytes) {
        return 100;
    }
    // freeBytes * 100 is computed in integers only when it cannot overflow; 50 GiB free of 200 GiB
    // gives 25.
    if (freeBytes <= std::numeric_limits<std::uint64_t>::max() / 100) {
        return static_cast<int>(freeBytes * 100 / totalBytes);
    }
    // Beyond 180 PB free: a double is exact enough for whole percent.
    return static_cast<int>(static_cast<double>(freeBytes) * 100.0 /
                            static_cast<double>(totalBytes));
}

int FreeBarEnd(int percentFree, int barWidth) {
    // Both inputs are clamped and widened before multiplying, so 100 x width cannot overflow int;
    // 37 percent of 250 px gives 9250 / 100 = 92.
    const long long percent = std::clamp(percentFree, 0, 100);
    const long long width = std::max(barWidth, 0);
    return static_cast<int>(percent * width / 100);
}

DiskSpace MeasureDiskSpace(const std::string& folder) {
    DiskSpace result;
    if (folder.empty()) {
        result.error = std::make_error_code(std::errc::invalid_argument);
        return result;
    }
    // Building the path from a u8string reads the folder text as UTF-8 whatever the locale.
    const std::filesystem::path path(std::u8string(folder.begin(), folder.end()));
    const std::filesystem::space_info info = std::filesystem::space(path, result.error);
    const auto unknown = static_cast<std::uintmax_t>(-1);  // what space() reports on failure
    // space() can report a field as unknown without setting an error code; that is treated as a
    // failure too, and io_error is filled in so `error` is set whenever ok is false.
    if (result.error || info.capacity == unknown || info.available == unknown) {
        if (!result.error) {
            result.error = std::make_error_code(std::errc::io_error);
        }
        return result;
    }
    result.ok = true;
    result.freeBytes = info.available;
    result.totalBytes = info.capacity;
    result.percentFree = PercentFree(result.freeBytes, result.totalBytes);
    return result;
}

DiskSpaceMonitor::DiskSpaceMonitor(Measure measure) : measure_(std::move(measure)) {
    if (!measure_) {
        measure_ = MeasureDiskSpace;
    }
    last_.percentFree = 100;  // nothing measured yet: no alarm, a full bar
}

void DiskSpaceMonitor::SetFolder(std::string folder) {
    folder_ = std::move(folder);
    MeasureNow();
}

void DiskSpaceMonitor::SetPeriod(int periodMs) {
    if (periodMs > 0) {  // a zero period would spin the timer
        periodMs_ = periodMs;
    }
    MeasureNow();
}

void DiskSpaceMonitor::SetThresholdMB(int megabytes) {
    thresholdBytes_ = static_cast<std::uint64_t>(std::max(megabytes, 0)) * kBytesPerMegabyte;
    MeasureNow();
}

void DiskSpaceMonitor::OnTimer() {
    // Skipping the measurement while in alarm latches it; only a setter's MeasureNow can clear it.
    if (!alarm_) {
        MeasureNow();
    }
}

void DiskSpaceMonitor::MeasureNow() {
    last_ = measure_(folder_);
    if (!last_.ok) {
        // Unknown space counts as none left.
        last_.freeBytes = 0;
        last_.totalBytes = 0;
        last_.percentFree = 0;
    }
    // Equal to the threshold counts as low, so a zero threshold still alarms on a failed
    // measurement.
    alarm_ = last_.freeBytes <= thresholdBytes_;
}

std::string DiskSpaceMonitor::FreeLabel() const {
    return WholeMegabytes("Disk Free: ", last_.freeBytes);
}

std::string DiskSpaceMonitor::UsedLabel() const {
    // Used space is clamped at 0 when the free figure exceeds the total.
    const std::uint64_t used =
        last_.totalBytes > last_.freeBytes ? last_.totalBytes - last_.freeBytes : 0;
    return WholeMegabytes("Disk Used: ", used);
}

}  // namespace kavrel
