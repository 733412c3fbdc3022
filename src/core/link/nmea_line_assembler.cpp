#include "core/link/nmea_line_assembler.h"

#include <utility>

namespace kavrel {

NmeaLineAssembler::NmeaLineAssembler(NmeaLineSink& sink, std::function<bool()> isPlayback)
    : sink_(sink), isPlayback_(std::move(isPlayback)) {
    line_.reserve(kMaxLineLength);
}

void NmeaLineAssembler::Feed(std::string_view bytes) {
    if (isPlayback_ && isPlayback_()) {
        statistics_.bytesDroppedInPlayback += static_cast<std::int64_t>(bytes.size());
        // A line begun before playback must not be spliced onto one after it.
        line_.clear();
        discarding_ = false;
        return;
    }
    for (const char byte : bytes) {
        if (byte == '\r' || byte == '\n') {
            if (!line_.empty() && !discarding_) {
                ++statistics_.linesDelivered;
                sink_.OnNmeaLine(line_);
            }
            line_.clear();
            discarding_ = false;
            continue;
        }
        if (discarding_) continue;
        if (line_.size() == kMaxLineLength) {
            ++statistics_.overlongLines;
            discarding_ = true;
            line_.clear();
            continue;
        }
        line_.push_back(byte);
    }
}

}  // namespace kavrel
