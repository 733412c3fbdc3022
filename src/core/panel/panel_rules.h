#pragma once
// The control panel's small rules: what the shift box accepts, the
// millisecond factor of the depth scales, the texts of the read-outs and the
// colours of the sensor state label.

#include <optional>
#include <string>
#include <string_view>

#include "core/display/colour.h"
#include "core/display/zoom_rules.h"  // the millisecond factors per unit
#include "core/session/operating_state.h"
#include "core/util/clock.h"

namespace kavrel {

inline constexpr std::string_view kTimeCaption = "Time";
inline constexpr std::string_view kPingCaption = "Ping";
inline constexpr std::string_view kRangeCaption = "Range";
inline constexpr std::string_view kStateCaption = "State";
inline constexpr std::string_view kLatitudeNotAvailable = "Latitude N/A";
inline constexpr std::string_view kLongitudeNotAvailable = "Longitude N/A";
inline constexpr std::string_view kDepthNotAvailable = "Depth: -.-";
inline constexpr std::string_view kDcGainCaption = "DC Gain";
inline constexpr std::string_view kAutoGainCaption = "AUTO Gain";

// The sensor refuses a shift of the range start beyond 150 m or 450 ft.
inline constexpr int kMaxShiftMetres = 150;
inline constexpr int kMaxShiftFeet = 450;
int MaxShift(int units);

// The shift box takes digits only. Returns the value, or nothing when the
// text is not a whole number of digits or goes beyond MaxShift(units). An
// empty box reads as 0, as the sensor's own entry does.
std::optional<int> ParseShift(std::string_view text, int units);

// The factor the depth scales multiply their labels by: 1.0 shows depth,
// the travel-time factor for the units shows milliseconds.
double UnitsScalar(bool milliseconds, int units);

// "Depth: 12.3", or "Depth: -.-" when the depth is exactly 0 (no bottom).
std::string DepthText(double depth);
// "RNG: 20"
std::string RangeText(double range);
// "Ping: 17"
std::string PingText(int pingCount);

// The date and time as the C library's "%c" gives it in the C locale:
// "Thu Aug 23 14:55:02 2001".
std::string FormatDateTime(const WallTime& time);

struct LabelColours {
    Rgb text;
    Rgb background;

    friend constexpr bool operator==(const LabelColours&, const LabelColours&) = default;
};

// Read-outs are bright green on black.
inline constexpr Rgb kReadoutGreen{50, 205, 50};
inline constexpr LabelColours kReadoutColours{kReadoutGreen, kBlack};

// Colours of the sensor state label: red while the sensor has not been heard,
// blue on white while a record file is replayed.
LabelColours StateLabelColours(int sensorState, OperatingState operatingState);

}  // namespace kavrel
