#pragma once
// The external event port's byte protocol:
//   0x06 alone             a mark without text (delivered as a single blank)
//   0x06 0x01 TEXT 0x04    a mark carrying TEXT (0x01 inside the text is
//                          ignored)
// Other bytes outside a text are ignored. A 0x06 inside a text abandons it
// and starts over: its 0x04 was lost.
//
// A text is at most 255 bytes. One whose 0x04 has not come by then is
// delivered as those 255 bytes at once, so the mark is not lost when its end
// never comes; the bytes that follow it, up to its 0x04, are dropped (one
// framed text gives one mark, and a sender that never closes its text cannot
// turn the port into a stream of marks).
//
// An event source that sends marks faster than kMaxMarksPerSecond (a 0x06
// storm from a faulty box or a wrong baud rate) would bury the echogram and
// the record file in blank marks; the marks beyond that rate are dropped and
// counted.
//
// The byte after 0x06 decides between the two, and it may come in the next
// read. So a 0x06 at the end of a chunk waits for that byte up to
// kFollowerWaitMs; the owner calls Poll on its 100 ms timer to turn a 0x06
// left alone into its blank mark.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/link/event_mark_sink.h"
#include "core/util/clock.h"

namespace kavrel {

struct EventInputStatistics {
    std::int64_t marksDelivered = 0;
    std::int64_t textsTruncated = 0;  // longer than kMaxTextLength
    std::int64_t textsUnclosed = 0;   // delivered at kMaxTextLength, before any 0x04
    std::int64_t marksOverRate = 0;   // dropped beyond kMaxMarksPerSecond
    std::int64_t textsAbandoned = 0;  // a new 0x06 came before the 0x04
    std::int64_t bytesDroppedInPlayback = 0;
};

class EventByteFramer {
public:
    static constexpr char kMarkByte = 0x06;
    static constexpr char kTextStartByte = 0x01;
    static constexpr char kTextEndByte = 0x04;
    static constexpr std::size_t kMaxTextLength = 255;
    static constexpr std::int64_t kFollowerWaitMs = 100;
    static constexpr int kMaxMarksPerSecond = 10;
    static constexpr std::string_view kBlankText = " ";

    // In playback the port's bytes are read and thrown away: marks would
    // land in the replayed echogram.
    EventByteFramer(EventMarkSink& sink, const Clock& clock, std::function<bool()> isPlayback);

    void Feed(std::string_view bytes);
    // Delivers the blank mark of a 0x06 whose follower did not come in time.
    void Poll();
    const EventInputStatistics& Statistics() const { return statistics_; }

private:
    // kSkipping: a text was delivered at its length limit; the rest of it,
    // up to its 0x04, is dropped.
    enum class State { kIdle, kAfterMark, kInText, kSkipping };

    bool IsPlayback() const { return isPlayback_ && isPlayback_(); }
    void Deliver(std::string_view text);

    EventMarkSink& sink_;
    const Clock& clock_;
    std::function<bool()> isPlayback_;
    State state_ = State::kIdle;
    std::int64_t markAt_ = 0;
    std::string text_;
    bool truncated_ = false;
    std::int64_t rateWindowStart_ = 0;
    int marksInWindow_ = 0;
    EventInputStatistics statistics_;
};

}  // namespace kavrel
