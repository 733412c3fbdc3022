/*
 * Formats the look-back text. The badge gives the minutes behind, taken from ping times when both
 * are known and from a ping count otherwise. There is a clock read-out of a ping's time of day,
 * and the depth at the middle of a cursor row.
 */
#include "core/display/look_back.h"

#include <cstdio>

namespace kavrel {
namespace {
// The sensor's usual rate, for pings that came without a time.
constexpr std::int64_t kAssumedPingIntervalMs = 100;
}  // namespace

std::string LookBackBadge(bool held, std::int64_t newestTimeMs, std::int64_t shownTimeMs,
                          std::uint64_t pingsBehind) {
    if (!held) return kLiveBadgeText;
    // This is the fallback estimate: 1200 pings behind give 120000 ms, shown as "2 min".
    std::int64_t behindMs = static_cast<std::int64_t>(pingsBehind) * kAssumedPingIntervalMs;
    // The real times replace the estimate only when both are known and the newest is not earlier
    // than the shown one.
    if (newestTimeMs > 0 && shownTimeMs > 0 && newestTimeMs >= shownTimeMs) {
        behindMs = newestTimeMs - shownTimeMs;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Held \xE2\x80\x94 %lld min behind",
                  static_cast<long long>(behindMs / 60000));
    return text;
}

std::string PingClockText(std::int64_t timeMs) {
    if (timeMs <= 0) return "--:--:--";
    // Keeps the time of day; timeMs is positive here, so the remainder is never negative.
    const std::int64_t dayMs = timeMs % 86400000;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%d", static_cast<int>(dayMs / 3600000),
                  static_cast<int>(dayMs / 60000 % 60), static_cast<int>(dayMs / 1000 % 60),
                  static_cast<int>(dayMs / 100 % 10));
    return text;
}

double DepthAtRow(int y, int height, double windowStart, double windowSpan) {
    if (height <= 0) return windowStart;
    // The 0.5 gives the middle of the row: with a height of 100 and a span of 50, row 0 reads
    // windowStart + 0.25.
    return windowStart + (static_cast<double>(y) + 0.5) * windowSpan / height;
}

}  // namespace kavrel
