#include "core/nav/position_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace kavrel {
namespace {

// printf("%.*f") without the locale: always a decimal point.
std::string Fixed(double value, int places) {
    std::array<char, 512> buffer{};  // enough for any double with 9 decimals
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, places);
    if (error != std::errc{}) {
        return "?";
    }
    return std::string(buffer.data(), end);
}

// A non-negative whole number with leading zeros up to width digits, like
// printf("%0*ld"); a width of 0 still prints the number itself.
std::string Padded(std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return digits;
}

// Seconds computed through the degree-radian round trip land a hair below a
// whole value (41.5 deg comes back as 41 deg 29' 59.99999...), and the
// truncating fractions would show that as 29.9999'. A tenth of a microsecond
// of arc lifts them over; what reaches 60 carries into the minutes and on.
void ApplyCarryGuard(DegreesMinutesSeconds& dms) {
    dms.seconds += 0.0000001;
    if (dms.seconds >= 60.0) {
        dms.seconds = 0.0;
        ++dms.minutes;
        if (dms.minutes >= 60) {
            dms.minutes = 0;
            ++dms.degrees;
        }
    }
}

bool Splittable(double angleRadians) {
    return std::isfinite(angleRadians) &&
           std::fabs(angleRadians * kRadiansToDegrees) < kMaxSplitDegrees;
}

std::string FormatAngle(double angleRadians, int formatIndex, int places, bool longitude) {
    places = std::clamp(places, 0, kMaxPositionDecimalPlaces);
    if (formatIndex == 0) {
        return Fixed(angleRadians * kRadiansToDegrees, places) + std::string(kDegreeSign);
    }
    const bool split =
        formatIndex == 1 || formatIndex == 2 || formatIndex == 5 || formatIndex == 11;
    if (!split || !Splittable(angleRadians)) {
        return Fixed(angleRadians, places);
    }

    DegreesMinutesSeconds dms = SplitDegrees(angleRadians);
    ApplyCarryGuard(dms);
    const char letter = longitude ? (dms.sign > 0 ? 'E' : 'W') : (dms.sign > 0 ? 'N' : 'S');
    const int degreeWidth = longitude ? 3 : 2;
    const double scale = std::pow(10.0, places);

    const std::string degrees = Padded(dms.degrees, degreeWidth);
    const std::string minutes = Padded(dms.minutes, 2);
    // Decimal minutes: the seconds as a fraction of a minute, truncated.
    const std::string minuteFraction =
        Padded(static_cast<std::int64_t>(scale * dms.seconds / 60.0), places);

    switch (formatIndex) {
        case 1:
            return degrees + std::string(kDegreeSign) + " " + minutes + "." + minuteFraction +
                   "' " + letter;
        case 2: {
            const double wholeSeconds = std::trunc(dms.seconds);
            const auto secondFraction =
                static_cast<std::int64_t>(scale * (dms.seconds - wholeSeconds));
            return degrees + std::string(kDegreeSign) + " " + minutes + "' " +
                   Padded(static_cast<std::int64_t>(wholeSeconds), 2) + "." +
                   Padded(secondFraction, places) + "\" " + letter;
        }
        case 5:
            return degrees + minutes + "." + minuteFraction + "," + letter;
        default:  // 11
            return letter + degrees + "." + minutes + "." + minuteFraction;
    }
}

}  // namespace

DegreesMinutesSeconds SplitDegrees(double angleRadians) {
    DegreesMinutesSeconds dms;
    dms.sign = angleRadians >= 0 ? 1 : -1;
    if (!Splittable(angleRadians)) {
        return dms;
    }
    const double x = std::fabs(angleRadians * kRadiansToDegrees);
    const double degrees = std::floor(x);
    const double m = (x - degrees) * 60.0;
    const double minutes = std::floor(m);
    dms.degrees = static_cast<int>(degrees);
    dms.minutes = static_cast<int>(minutes);
    dms.seconds = (m - minutes) * 60.0;
    return dms;
}

std::string FormatLatitude(double angleRadians, int formatIndex, int places) {
    return FormatAngle(angleRadians, formatIndex, places, false);
}

std::string FormatLongitude(double angleRadians, int formatIndex, int places) {
    return FormatAngle(angleRadians, formatIndex, places, true);
}

}  // namespace kavrel
