/*
 * Turns the UTC calendar fields into epoch seconds with timegm, which ignores the local time zone,
 * then sets CLOCK_REALTIME to that second plus the milliseconds. Any failure is reported in
 * `reason`.
 */
#include "platform/system_clock_setter.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace kavrel {

bool SetSystemClockUtc(const WallTime& utc, std::string& reason) {
    std::tm tm{};
    tm.tm_year = utc.year - 1900;
    tm.tm_mon = utc.month - 1;
    tm.tm_mday = utc.day;
    tm.tm_hour = utc.hour;
    tm.tm_min = utc.minute;
    tm.tm_sec = utc.second;
    const std::time_t seconds = timegm(&tm);
    if (seconds == static_cast<std::time_t>(-1)) {
        reason = "the time is not valid";
        return false;
    }
    timespec ts{};
    ts.tv_sec = seconds;
    // For example, 250 ms becomes 250000000 ns.
    ts.tv_nsec = static_cast<long>(utc.millisecond) * 1000000L;
    if (clock_settime(CLOCK_REALTIME, &ts) != 0) {
        const int error = errno;
        reason = std::strerror(error);
        // The errno text is kept, with a hint added only for EPERM.
        if (error == EPERM) reason += " (the program needs the CAP_SYS_TIME capability)";
        return false;
    }
    // Cleared, so a reason left over from an earlier failure does not stay behind.
    reason.clear();
    return true;
}

}  // namespace kavrel
