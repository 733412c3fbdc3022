#include "core/nav/event_marker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/nav/position_format.h"

namespace kavrel {
namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, buffer + n);
    // A speed or depth of absurd size from a faulty source: still complete.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The date and time in the locale's full layout ("%c"). The UTC time is
// broken down again by the C library so that the weekday and zone fields are
// filled; the local time is normalised by mktime for the same reason.
std::string FormatFullTime(const WallTime& now, bool utc) {
    std::tm tm{};
    if (utc) {
        const std::time_t seconds = static_cast<std::time_t>(SecondsSince1970(now));
        gmtime_r(&seconds, &tm);
    } else {
        tm.tm_year = now.year - 1900;
        tm.tm_mon = now.month - 1;
        tm.tm_mday = now.day;
        tm.tm_hour = now.hour;
        tm.tm_min = now.minute;
        tm.tm_sec = now.second;
        tm.tm_isdst = -1;
        std::mktime(&tm);
    }
    char buffer[128];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%c", &tm);
    return std::string(buffer, n);
}

}  // namespace

std::int64_t SecondsSince1970(const WallTime& utc) {
    using namespace std::chrono;
    const sys_days day{year{utc.year} / month{static_cast<unsigned>(utc.month)} /
                       static_cast<unsigned>(utc.day)};
    return day.time_since_epoch().count() * std::int64_t{86400} + utc.hour * 3600 +
           utc.minute * 60 + utc.second;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string EventMarkText(const EventingSettings& settings, const EventMarkInputs& inputs,
                          const WallTime& now) {
    std::string text;
    if (settings.eventFilename) text += FileNameOf(inputs.recordFile);
    if (settings.eventTime) text += ' ' + FormatFullTime(now, inputs.utcTime);
    if (settings.eventPosition) {
        text += ' ' + FormatLatitude(inputs.nav.latitude * kDegreesToRadians, kEventPositionFormat,
                                     kEventPositionPlaces);
        text += ' ' + FormatLongitude(inputs.nav.longitude * kDegreesToRadians,
                                      kEventPositionFormat, kEventPositionPlaces);
    }
    if (settings.eventSpeed) {
        text += ' ' + Format(kEventSpeedFormat, static_cast<double>(inputs.nav.speed));
    }
    if (settings.eventHeading) {
        text += ' ' + Format(kEventHeadingFormat, static_cast<double>(inputs.nav.heading));
    }
    if (settings.eventLine) text += ' ' + Format(kEventRangeFormat, inputs.range);
    if (settings.eventNumber) text += ' ' + Format(kEventDepthFormat, inputs.depth);
    return text;
}

EventMarker::EventMarker(const Clock& clock)
    : clock_(clock), lastMarkSeconds_(SecondsSince1970(clock.UtcNow())) {}

std::optional<std::string> EventMarker::MakeEventMark(const EventingSettings& settings,
                                                      const EventMarkInputs& inputs) {
    const WallTime utc = clock_.UtcNow();
    const std::int64_t now = SecondsSince1970(utc);
    // Within a second either way of the last mark: the same press, tick or
    // request. A clock set back (from GPS time) must not silence marks until
    // it has caught up with the old last-mark time, so only the distance
    // counts, not its sign.
    const std::int64_t since = now - lastMarkSeconds_;
    if (since >= -1 && since <= 1) return std::nullopt;
    lastMarkSeconds_ = now;
    return EventMarkText(settings, inputs, inputs.utcTime ? utc : clock_.LocalNow());
}

bool EventMarker::PeriodicMarkDue(const EventingSettings& settings, bool recording,
                                  bool playback) const {
    if (settings.eventingModeIdx != 1 || !recording || playback) return false;
    const std::int64_t period =
        std::max<std::int64_t>(std::int64_t{settings.eventMinutes} * 60, kMinEventPeriodSeconds);
    const std::int64_t now = SecondsSince1970(clock_.UtcNow());
    return now % period == 0;
}

}  // namespace kavrel
