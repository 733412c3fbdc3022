#pragma once
// Event marks: the text record the program composes itself when the operator
// presses Add Event Mark, when a periodic mark falls due while recording, or
// when another program asks for one. The text quotes the items the operator
// ticked in Configure Events, always in the same order:
//   file name, time, latitude and longitude, speed, heading, range, depth.
//
// Marks come at most one per 2 seconds: a second press, a second timer tick
// inside the same boundary second or a script that asks twice all fall
// inside that window and are dropped without notice.

#include <cstdint>
#include <optional>
#include <string>

#include "core/nav/nav_state.h"
#include "core/settings/settings.h"
#include "core/util/clock.h"

namespace kavrel {

// What the program knows at the moment of the mark.
struct EventMarkInputs {
    // The current record file, or the replayed file in playback. Only its
    // file name goes into the mark: the folder would make the mark long and
    // reveal the operator's home folder in every copy of the data.
    std::string recordFile;
    NavState nav;
    double depth = 0;  // from the last ping, in the sensor's units
    double range = 0;
    bool utcTime = false;  // the time reference: UTC, else local time
};

inline constexpr const char* kEventSpeedFormat = "Spd: %.1f";
inline constexpr const char* kEventHeadingFormat = "Hdg: %.1f";
inline constexpr const char* kEventRangeFormat = "RNG: %.0lf";
inline constexpr const char* kEventDepthFormat = "Depth: %.2lf";

// Positions in marks: degrees and decimal minutes with a hemisphere letter.
inline constexpr int kEventPositionFormat = 1;
inline constexpr int kEventPositionPlaces = 4;

// The shortest period of periodic marks, in seconds.
inline constexpr std::int64_t kMinEventPeriodSeconds = 60;

class EventMarker {
public:
    // The last-mark time starts at the time of construction, so a mark asked
    // for in the first second after start-up is dropped like a double press.
    explicit EventMarker(const Clock& clock);

    // The mark's text, or nothing when the 2-second rule drops it. An empty
    // text (no item ticked) is still a mark.
    std::optional<std::string> MakeEventMark(const EventingSettings& settings,
                                             const EventMarkInputs& inputs);

    // True on the clock boundaries of the period ("EventMinutes" minutes,
    // at least one): when the UTC seconds since 1970 are a whole multiple of
    // it. Only while recording and never in playback. The timers check
    // several times a second, so the 2-second rule keeps it to one mark.
    bool PeriodicMarkDue(const EventingSettings& settings, bool recording, bool playback) const;

private:
    const Clock& clock_;
    std::int64_t lastMarkSeconds_;
};

// The item texts, in mark order; exposed for the tests of the formats.
std::string EventMarkText(const EventingSettings& settings, const EventMarkInputs& inputs,
                          const WallTime& now);

// The last component of a path, cut at '/' or '\\' (a path from a Windows
// settings file uses the latter).
std::string FileNameOf(const std::string& path);

// Whole seconds since 1 January 1970 of a UTC wall time.
std::int64_t SecondsSince1970(const WallTime& utc);

}  // namespace kavrel
