/*
 * Formats UTC log timestamps, chooses where the log file goes, and appends lines to it.
 * LogTimestamp turns either given epoch seconds or the clock's current UTC time into day of year
 * plus time of day. DefaultLogPath first probes a path beside the executable, then falls back to a
 * per-user data folder. DiagnosticLog::Write puts a LogTimestamp in front of each line under the
 * mutex and reopens the file for every line. Nothing is written until Enable has set a path.
 */
#include "core/util/diagnostic_log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace kavrel {
namespace {

// Counts days from 1 on 1 January, so 2024-03-01 gives 31 + 29 + 1 = 61. An impossible date such
// as month 13 gives 0 and shows as "000" instead of failing.
int DayOfYear(int year, int month, int day) {
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{year} /
                             std::chrono::month{static_cast<unsigned>(month)} /
                             std::chrono::day{static_cast<unsigned>(day)}};
    if (!ymd.ok()) return 0;
    const sys_days date{ymd};
    const sys_days newYear{std::chrono::year{year} / January / 1};
    return static_cast<int>((date - newYear).count()) + 1;
}

WallTime UtcFromSeconds(std::int64_t when) {
    using namespace std::chrono;
    const sys_seconds t{seconds{when}};
    // Flooring to whole days leaves a remainder inside one day for hh_mm_ss; 90061 s is 86400 +
    // 3661, giving 1970-01-02 01:01:01.
    const sys_days days = floor<std::chrono::days>(t);
    const year_month_day ymd{days};
    const hh_mm_ss tod{t - days};
    return WallTime{static_cast<int>(ymd.year()),
                    static_cast<int>(static_cast<unsigned>(ymd.month())),
                    static_cast<int>(static_cast<unsigned>(ymd.day())),
                    static_cast<int>(tod.hours().count()),
                    static_cast<int>(tod.minutes().count()),
                    static_cast<int>(tod.seconds().count()),
                    0};
}

// True when `file` can be opened for appending; a file created by the probe
// is removed again.
bool CanAppend(const std::filesystem::path& file) {
    std::error_code ec;
    // Existence is checked before fopen because mode "a" creates the file; only a file the probe
    // itself created is removed afterwards.
    const bool existed = std::filesystem::exists(file, ec);
    std::FILE* f = std::fopen(file.c_str(), "a");
    if (f == nullptr) return false;
    std::fclose(f);
    if (!existed) std::filesystem::remove(file, ec);
    return true;
}

}  // namespace

std::string LogTimestamp(std::int64_t when, const Clock& clock) {
    // A `when` of 0 or less means now, which is how Write asks for the current time.
    const WallTime t = when > 0 ? UtcFromSeconds(when) : clock.UtcNow();
    char text[64];
    const int n =
        std::snprintf(text, sizeof text, "%03d %02d:%02d:%02d.%03d ",
                      DayOfYear(t.year, t.month, t.day), t.hour, t.minute, t.second, t.millisecond);
    // snprintf returns a negative value on an encoding error and the full would-be length on
    // truncation, so n is clamped to what the buffer holds.
    if (n <= 0) return {};
    return std::string(text, static_cast<std::size_t>(std::min<int>(n, sizeof text - 1)));
}

std::filesystem::path DefaultLogPath(const std::filesystem::path& programPath) {
    std::filesystem::path beside = programPath;
    beside.replace_extension(".log");
    if (CanAppend(beside)) return beside;

    std::filesystem::path dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        dataHome = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        dataHome = std::filesystem::path(home) / ".local" / "share";
    } else {
        return beside;  // nowhere better to go; lines are lost silently
    }
    // Errors from create_directories are ignored; if the folder is missing, the path is still
    // returned and Write drops lines when fopen fails.
    const std::filesystem::path folder = dataHome / "Kavrel";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Only the executable's file name is kept, so /opt/x/kavrel becomes Kavrel/kavrel.log under
    // the data folder.
    std::filesystem::path name = programPath.filename();
    name.replace_extension(".log");
    return folder / name;
}

void DiagnosticLog::Enable(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    path_ = path;
    enabled_ = true;
}

bool DiagnosticLog::IsEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void DiagnosticLog::Write(std::string_view message, bool withTimestamp) {
    // The whole line is built with its own timestamp and written in one call
    // under the lock, so lines from two threads never interleave.
    std::lock_guard lock(mutex_);
    if (!enabled_) return;
    std::string line;
    if (withTimestamp) {
        line = LogTimestamp(0, clock_);
        line += ": ";
    }
    line.append(message);
    // A message already ending in a line feed gets none added, and an empty message still yields a
    // line of its own.
    if (message.empty() || message.back() != '\n') line += '\n';
    std::FILE* f = std::fopen(path_.c_str(), "a");
    if (f == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

}  // namespace kavrel
