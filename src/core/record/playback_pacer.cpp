/*
 * Holds one anchor pair of record time and tick, and each timed sentence is due at the anchor tick
 * plus its record distance divided by the factor.
 */
#include "core/record/playback_pacer.h"

#include <algorithm>

namespace kavrel {

void PlaybackPacer::SetFactor(int factor) {
    factor_ = std::max(factor, 1);
    anchored_ = false;
}

std::int64_t PlaybackPacer::WaitFor(std::optional<std::int64_t> recordMs, std::int64_t nowMs) {
    if (!recordMs) return 0;
    const std::int64_t t = *recordMs;
    if (!anchored_ || t < lastRecordMs_ || t - lastRecordMs_ > kLongestGapMs) {
        anchored_ = true;
        anchorRecordMs_ = t;
        anchorTickMs_ = nowMs;
        lastRecordMs_ = t;
        return 0;
    }
    // With factor 2 and record 1000 anchored at tick 500, record 5000 is due at tick 2500.
    const std::int64_t due = anchorTickMs_ + (t - anchorRecordMs_) / factor_;
    if (due > nowMs) return due - nowMs;
    lastRecordMs_ = t;
    return 0;
}

}  // namespace kavrel
