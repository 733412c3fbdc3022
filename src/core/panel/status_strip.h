#pragma once
// The status strip along the foot of the main window: the sensor link, the
// bottom, the recording and the printer, each as words and a level, so the
// operator reads the program's health at a glance and a colour-blind
// operator reads the same from the words. The thresholds come from the
// settings ("Window" section); the window only paints what is decided here.

#include <cstdint>
#include <optional>
#include <string>

#include "core/settings/settings.h"

namespace kavrel {

enum class HealthLevel { kQuiet, kGood, kAmber, kRed };

struct HealthItem {
    std::string text;  // empty: the item has nothing to say and is hidden
    HealthLevel level = HealthLevel::kQuiet;
    friend bool operator==(const HealthItem&, const HealthItem&) = default;
};

// Thresholds in milliseconds and seconds, made sane: at least one second,
// red never before amber.
struct StatusThresholds {
    std::int64_t linkAmberMs = 5000;
    std::int64_t linkRedMs = 15000;
    std::int64_t bottomAmberMs = 5000;
    std::int64_t bottomRedMs = 15000;
    std::int64_t timeLeftAmberS = 3600;
    std::int64_t timeLeftRedS = 900;
};
StatusThresholds ThresholdsOf(const WindowSettings& window);

struct LinkInputs {
    bool playback = false;
    bool portOpen = false;
    bool reopening = false;        // the port was lost and is being reopened
    std::int64_t lostForMs = 0;    // since the port was lost
    bool everData = false;         // bytes have come since the port opened
    std::int64_t sinceDataMs = 0;  // since the last bytes
    bool pinging = false;          // the sensor should be sending pings
};
HealthItem LinkHealth(const LinkInputs& in, const StatusThresholds& t);

// Watches the bottom depth: a depth of 0 ("Depth: -.-") while pinging means
// the sensor has lost the bottom. Fed on every tick of the window's timer.
class BottomWatch {
public:
    void Update(std::int64_t tickMs, bool pinging, double depth);
    // How long the bottom has been lost, or nothing while it is tracked or
    // the sensor is not pinging.
    std::optional<std::int64_t> LostForMs() const;

private:
    std::optional<std::int64_t> lostSince_;
    std::int64_t lastTick_ = 0;
};
HealthItem BottomHealth(std::optional<std::int64_t> lostForMs, bool pinging,
                        const StatusThresholds& t);

struct RecordingInputs {
    bool recording = false;
    std::string fileName;                    // without its folder
    std::uint64_t bytes = 0;                 // in the file that takes the records now
    std::int64_t elapsedMs = 0;              // since recording started
    std::int64_t fileElapsedMs = -1;         // since that file began; -1: elapsedMs
    std::optional<std::uint64_t> freeBytes;  // on the record folder's disk
};
HealthItem RecordingHealth(const RecordingInputs& in, const StatusThresholds& t);

HealthItem PrinterHealth(bool printerOpened, bool printingEnabled);

// "512 B", "12.5 kB", "3.4 MB", "1.20 GB" (powers of 1024).
std::string FormatBytes(std::uint64_t bytes);
// "00:03:07" (hours grow past 99).
std::string FormatElapsed(std::int64_t ms);
// "45 s", "12 min", "3 h 05 min", "2 d 4 h".
std::string FormatDuration(std::int64_t seconds);

}  // namespace kavrel
