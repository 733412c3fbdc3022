#pragma once
// Time as the program sees it. Core never reads the system clock itself: it
// asks a Clock, so tests can fix the wall time and move the tick by hand.

#include <cstdint>

namespace kavrel {

// A broken-down calendar time. month 1..12, day 1..31, millisecond 0..999.
struct WallTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const WallTime&, const WallTime&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Local wall time, used for record file names and local-time records.
    virtual WallTime LocalNow() const = 0;
    // UTC wall time, used for the diagnostic log and UTC records.
    virtual WallTime UtcNow() const = 0;
    // A monotonic millisecond tick for time-outs; its origin means nothing.
    virtual std::int64_t TickMs() const = 0;
};

// The real clock (std::chrono and the C library's time zone rules).
class SystemClock final : public Clock {
public:
    WallTime LocalNow() const override;
    WallTime UtcNow() const override;
    std::int64_t TickMs() const override;
};

// A clock whose readings are set by hand; for tests and for the simulator.
class ManualClock final : public Clock {
public:
    WallTime local{};
    WallTime utc{};
    std::int64_t tick = 0;

    WallTime LocalNow() const override { return local; }
    WallTime UtcNow() const override { return utc; }
    std::int64_t TickMs() const override { return tick; }
};

}  // namespace kavrel
