#pragma once
// The words of the look-back view: the badge that says whether the echogram
// shows the newest pings or is held behind them, and the read-out of the
// ping under the cursor.

#include <cstdint>
#include <string>

#include "core/display/ping_history.h"

namespace kavrel {

inline constexpr char kLiveBadgeText[] = "Live";

// "Live", or "Held — n min behind" (whole minutes, rounded down; pings
// without times count at 10 a second). `pingsBehind` is how many pings
// arrived after the newest one shown.
std::string LookBackBadge(bool held, std::int64_t newestTimeMs, std::int64_t shownTimeMs,
                          std::uint64_t pingsBehind);

// "hh:mm:ss.s" of a UTC time in ms since 1970; "--:--:--" when unknown.
std::string PingClockText(std::int64_t timeMs);

// The depth at row y of an echogram `height` rows high showing `window`.
double DepthAtRow(int y, int height, double windowStart, double windowSpan);

}  // namespace kavrel
