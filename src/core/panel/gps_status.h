#pragma once
// The GPS line of the control panel: whether positions are coming, how old
// the last one is and whether the receiver itself trusted its fix, in words
// and colour, so a glance tells a live fix from a stale or doubtful one.

#include <cstdint>
#include <string>

#include "core/panel/panel_rules.h"

namespace kavrel {

struct GpsStatusInputs {
    bool portEnabled = false;  // the NMEA port is open or being reopened
    bool playback = false;     // positions come from the record file
    bool everPosition = false; // a GPS position has been taken since start-up
    bool lost = false;         // positions stopped for longer than the time-out
    bool fixValid = false;     // the last position sentence said its fix was valid
    std::int64_t ageMs = 0;    // since the last position
};

struct GpsStatus {
    std::string text;
    LabelColours colours;
    friend bool operator==(const GpsStatus&, const GpsStatus&) = default;
};

// A position this old is still current; older, its age is shown in amber.
inline constexpr std::int64_t kGpsFreshMs = 3000;

inline constexpr std::string_view kGpsOffText = "GPS: off";
inline constexpr std::string_view kGpsReplayText = "GPS: from the recording";
inline constexpr std::string_view kGpsWaitingText = "GPS: waiting for a position";
inline constexpr std::string_view kGpsLostText = "GPS: position lost";
inline constexpr std::string_view kGpsFixText = "GPS: fix";
inline constexpr std::string_view kGpsInvalidText = "GPS: receiver has no valid fix";

GpsStatus GpsStatusOf(const GpsStatusInputs& in);

}  // namespace kavrel
