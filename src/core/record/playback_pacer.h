#pragma once
// Replay at the pace the survey was run, or a multiple of it: each sentence
// that carries a record time is handed on when as much time has passed on
// the tick as passed in the record since the pacer was anchored, divided by
// the speed factor. Sentences without a time follow the one before at once.
//
// The anchor is the first timed sentence after a start, a seek, a resume or
// a change of speed. A jump back in the record's time, or a gap of more
// than kLongestGapMs (a recording stopped and started again in one file),
// re-anchors rather than stopping the replay for the length of the gap.

#include <cstdint>
#include <optional>

namespace kavrel {

class PlaybackPacer {
public:
    static constexpr std::int64_t kLongestGapMs = 30'000;

    // factor 1, 2, 4, 10...: times real time.
    void SetFactor(int factor);
    int Factor() const { return factor_; }
    // Forget the anchor: the next timed sentence goes at once and anchors.
    void Reset() { anchored_ = false; }

    // Milliseconds to wait from tick `nowMs` before a sentence of record
    // time `recordMs` (none: not timed) is handed on; 0 means now. Asking
    // again for the same sentence later gives the rest of the wait.
    std::int64_t WaitFor(std::optional<std::int64_t> recordMs, std::int64_t nowMs);

private:
    int factor_ = 1;
    bool anchored_ = false;
    std::int64_t anchorRecordMs_ = 0;
    std::int64_t anchorTickMs_ = 0;
    std::int64_t lastRecordMs_ = 0;
};

}  // namespace kavrel
