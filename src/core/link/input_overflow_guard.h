#pragma once
// Input that piles up faster than the program drains it is discarded unread
// once it fills 80 % of the port's input queue: losing a burst is better than
// falling ever further behind the live data. The port adapter asks before
// each read and the count of discarded bytes is kept for the status display.

#include <cstdint>

namespace kavrel {

// Input queue sizes of the three ports.
inline constexpr int kSensorInputQueueBytes = 64000;
inline constexpr int kNmeaInputQueueBytes = 32000;
inline constexpr int kEventInputQueueBytes = 32000;

class InputOverflowGuard {
public:
    explicit InputOverflowGuard(int inputQueueBytes)
        : threshold_(static_cast<std::int64_t>(inputQueueBytes) * 80 / 100) {}

    std::int64_t Threshold() const { return threshold_; }

    // True when `bytesWaiting` must be purged unread; counts them then.
    bool ShouldPurge(std::int64_t bytesWaiting) {
        if (bytesWaiting < threshold_) return false;
        purgedBytes_ += bytesWaiting;
        ++purges_;
        return true;
    }

    std::int64_t PurgedBytes() const { return purgedBytes_; }
    std::int64_t Purges() const { return purges_; }

private:
    std::int64_t threshold_;
    std::int64_t purgedBytes_ = 0;
    std::int64_t purges_ = 0;
};

}  // namespace kavrel
