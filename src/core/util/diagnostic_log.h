#pragma once
// The diagnostic log: timestamped lines appended to a text file, written only
// in debug mode. Every line is opened, appended and closed on its own, so the
// file is complete up to the last line after a crash.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "core/util/clock.h"

namespace kavrel {

// "DDD HH:MM:SS.mmm " (17 characters, trailing blank): day of year from 001,
// then the time of day, all UTC. `when` > 0 is a time in seconds since the
// epoch, shown with 0 ms; otherwise the clock's current UTC time is used.
std::string LogTimestamp(std::int64_t when, const Clock& clock);

// The program's path with the extension ".log" when the program's folder is
// writable; else the program's file name + ".log" in the per-user data
// folder ($XDG_DATA_HOME, or ~/.local/share, subfolder "Kavrel", created).
std::filesystem::path DefaultLogPath(const std::filesystem::path& programPath);

class DiagnosticLog {
public:
    explicit DiagnosticLog(const Clock& clock) : clock_(clock) {}
    DiagnosticLog(const DiagnosticLog&) = delete;
    DiagnosticLog& operator=(const DiagnosticLog&) = delete;

    // Switches logging on, to `path`. Start-up does this once in debug mode.
    void Enable(const std::filesystem::path& path);
    bool IsEnabled() const;

    // Appends "<timestamp>: <message>" (or the message alone) and a line feed
    // unless the message already ends with one. Does nothing while logging
    // is off; a file that cannot be opened loses the line silently. Safe to
    // call from several threads: each line gets its own timestamp and is
    // written whole.
    void Write(std::string_view message, bool withTimestamp = true);

private:
    const Clock& clock_;
    mutable std::mutex mutex_;
    bool enabled_ = false;
    std::filesystem::path path_;
};

}  // namespace kavrel
