/*
 * Turns raw panel values into the shift limit, the depth scale factor, the read-out texts and the
 * state label colours. FormatDateTime finds the weekday through a local days-since-1970 helper, by
 * arithmetic alone.
 */
#include "core/panel/panel_rules.h"

#include <cstdio>

#include "core/panel/panel_lists.h"
#include "core/session/sensor_state.h"

namespace kavrel {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(int year, int month, int day) {
    // Counting March as the year's first month puts February's leap day at the end, so January and
    // February belong to the previous year.
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    const long doy = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

int MaxShift(int units) {
    return units == kUnitsFeet ? kMaxShiftFeet : kMaxShiftMetres;
}

std::optional<int> ParseShift(std::string_view text, int units) {
    const int limit = MaxShift(units);
    int value = 0;
    for (const char c : text) {
        // Any non-digit, a sign or space included, rejects the whole text; an empty text skips the
        // loop and returns 0.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked per digit, so a long string of digits cannot overflow.
        if (value > limit) return std::nullopt;
    }
    return value;
}

double UnitsScalar(bool milliseconds, int units) {
    if (!milliseconds) return 1.0;
    return units == kUnitsFeet ? kMillisecondsPerFoot : kMillisecondsPerMetre;
}

std::string DepthText(double depth) {
    // Only exact zero counts as no bottom, so a small depth such as 0.04 still prints "Depth:
    // 0.0".
    if (depth == 0.0) return std::string(kDepthNotAvailable);
    char text[64];
    std::snprintf(text, sizeof text, "Depth: %.1f", depth);
    return text;
}

std::string RangeText(double range) {
    char text[64];
    std::snprintf(text, sizeof text, "RNG: %.0f", range);
    return text;
}

std::string PingText(int pingCount) {
    return "Ping: " + std::to_string(pingCount);
}

std::string FormatDateTime(const WallTime& t) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1 .. 12 falls back to January, so the table index stays within 0 .. 11.
    const int month = t.month >= 1 && t.month <= 12 ? t.month : 1;
    // 1970-01-01 was a Thursday.
    const long days = DaysFromCivil(t.year, month, t.day);
    // Adding 7 before the second remainder keeps dates before 1970 non-negative; day 0 gives 4,
    // which is "Thu".
    const int weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[weekday],
                  kMonths[month - 1], t.day, t.hour, t.minute, t.second, t.year);
    return text;
}

LabelColours StateLabelColours(int sensorState, OperatingState operatingState) {
    // Playback overrides the sensor state, so a replay never looks like a live sensor.
    if (operatingState == OperatingState::kPlayback) return {Rgb{0, 0, 255}, kWhite};
    switch (sensorState) {
        case kSensorPowerUp:
            return {Rgb{255, 165, 0}, kBlack};
        case kSensorInitializing:
            return {Rgb{255, 255, 0}, kBlack};
        case kSensorIdle:
            return {Rgb{128, 128, 128}, kBlack};
        case kSensorPinging:
            return {kReadoutGreen, kBlack};
        default:
            // Unknown, and a sensor whose flash failed: an alarm, never the
            // green of a sensor at work.
            return {kBlack, Rgb{255, 0, 0}};
    }
}

}  // namespace kavrel
