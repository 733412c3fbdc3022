#pragma once
// Latitude and longitude as text, in the layouts the program shows, writes
// into depth sentences and puts into event marks.
//
// Layouts by index (N = decimal places; the example is 41.5 deg N with N = 4):
//   0   signed decimal degrees             41.5000°
//   1   degrees, decimal minutes, letter   41° 30.0000' N
//   2   degrees, minutes, seconds, letter  41° 30' 00.0000" N
//   5   NMEA style                         4130.0000,N
//   11  letter first, dotted               N41.30.0000
//   any other index: the angle in radians  0.7243
// Degrees have two digits in a latitude and three in a longitude. Fractions
// are truncated, never rounded, except in the two decimal layouts (0 and the
// radians), which round. The text is UTF-8 (the degree sign is U+00B0).

#include <string>
#include <string_view>

namespace kavrel {

inline constexpr double kRadiansToDegrees = 57.29577951308232;
inline constexpr double kDegreesToRadians = 0.017453292519943295;

inline constexpr std::string_view kDegreeSign = "\xC2\xB0";  // U+00B0 in UTF-8

// Decimal places run from 0 to 9; other values are clamped into that range,
// since ten digits no longer fit the fraction field.
inline constexpr int kMaxPositionDecimalPlaces = 9;

// Angles beyond this many degrees are not positions: they are shown in the
// radians layout, whatever the index, instead of being split.
inline constexpr double kMaxSplitDegrees = 1.0e6;

struct DegreesMinutesSeconds {
    int sign = 1;  // +1 for an angle >= 0 (north, east), -1 otherwise
    int degrees = 0;
    int minutes = 0;
    double seconds = 0;
};

// Splits |angle| (radians) into whole degrees, whole minutes and seconds.
// An angle that is not finite or lies beyond kMaxSplitDegrees gives zeros.
DegreesMinutesSeconds SplitDegrees(double angleRadians);

std::string FormatLatitude(double angleRadians, int formatIndex, int places);
std::string FormatLongitude(double angleRadians, int formatIndex, int places);

}  // namespace kavrel
