/*
 * Implements SystemClock: both wall times break down one system_clock reading with gmtime_r or
 * localtime_r, and the tick comes from steady_clock.
 */
#include <chrono>
#include <ctime>

#include "core/util/clock.h"

namespace kavrel {
namespace {

WallTime FromTm(const std::tm& tm, int millisecond) {
    return WallTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                    tm.tm_min,         tm.tm_sec,      millisecond};
}

template <bool Utc>
WallTime Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The milliseconds come from the same reading as the seconds, so both agree. Before 1970 the
    // remainder is negative, hence the +1000 below.
    const int ms = static_cast<int>(
        duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    if constexpr (Utc) {
        gmtime_r(&seconds, &tm);
    } else {
        localtime_r(&seconds, &tm);
    }
    return FromTm(tm, ms < 0 ? ms + 1000 : ms);
}

}  // namespace

WallTime SystemClock::LocalNow() const { return Now<false>(); }
WallTime SystemClock::UtcNow() const { return Now<true>(); }

std::int64_t SystemClock::TickMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kavrel
