/*
 * Runs port bytes through a four-state machine that turns each framed 0x06 into one call on the
 * sink. Poll covers a 0x06 whose follower never comes, and Deliver applies a one-second rate
 * window to every mark. In playback each chunk is counted and thrown away, and any half-read frame
 * is reset so it cannot join bytes that come after playback.
 */
#include "core/link/event_byte_framer.h"

#include <utility>

namespace kavrel {

EventByteFramer::EventByteFramer(EventMarkSink& sink, const Clock& clock,
                                 std::function<bool()> isPlayback)
    : sink_(sink), clock_(clock), isPlayback_(std::move(isPlayback)) {
    text_.reserve(kMaxTextLength);
}

void EventByteFramer::Feed(std::string_view bytes) {
    if (IsPlayback()) {
        statistics_.bytesDroppedInPlayback += static_cast<std::int64_t>(bytes.size());
        state_ = State::kIdle;
        text_.clear();
        return;
    }
    // Runs first so that a 0x06 already waiting past kFollowerWaitMs becomes its blank mark,
    // instead of taking this chunk's first byte as its follower.
    Poll();
    for (const char byte : bytes) {
        if (state_ == State::kAfterMark) {
            if (byte == kTextStartByte) {
                state_ = State::kInText;
                text_.clear();
                truncated_ = false;
                continue;
            }
            state_ = State::kIdle;
            Deliver(kBlankText);
            // The byte itself is read as if no mark had come before it.
        }
        if (byte == kMarkByte) {
            if (state_ == State::kInText) ++statistics_.textsAbandoned;
            state_ = State::kAfterMark;
            markAt_ = clock_.TickMs();
            continue;
        }
        if (state_ == State::kSkipping) {
            if (byte == kTextEndByte) {
                state_ = State::kIdle;
            } else if (!truncated_) {
                truncated_ = true;
                ++statistics_.textsTruncated;
            }
            continue;
        }
        // Bytes in the idle state are dropped, and a 0x01 inside a text is ignored.
        if (state_ != State::kInText || byte == kTextStartByte) continue;
        if (byte == kTextEndByte) {
            state_ = State::kIdle;
            Deliver(text_);
            continue;
        }
        text_.push_back(byte);
        if (text_.size() == kMaxTextLength) {
            // Delivered now, not at a 0x04 that may never come; the name of
            // the event is at its beginning.
            ++statistics_.textsUnclosed;
            state_ = State::kSkipping;
            truncated_ = false;
            Deliver(text_);
        }
    }
}

void EventByteFramer::Poll() {
    if (state_ != State::kAfterMark || clock_.TickMs() - markAt_ < kFollowerWaitMs) return;
    state_ = State::kIdle;
    if (!IsPlayback()) Deliver(kBlankText);
}

void EventByteFramer::Deliver(std::string_view text) {
    const std::int64_t now = clock_.TickMs();
    // The window restarts when it is empty, after 1000 ms, or when the clock goes back. For
    // example, an eleventh mark inside one window is counted as over rate and not sent.
    if (marksInWindow_ == 0 || now - rateWindowStart_ >= 1000 || now < rateWindowStart_) {
        rateWindowStart_ = now;
        marksInWindow_ = 0;
    }
    if (marksInWindow_ >= kMaxMarksPerSecond) {
        ++statistics_.marksOverRate;
        return;
    }
    ++marksInWindow_;
    ++statistics_.marksDelivered;
    sink_.OnExternalEvent(text);
}

}  // namespace kavrel
