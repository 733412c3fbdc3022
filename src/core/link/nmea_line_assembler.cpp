#include "core/link/nmea_line_assembler.h"

#include <cstring>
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
    // Whole runs of line bytes are appended at once: the port delivers
    // sentences, not single bytes, and this runs for every byte of them.
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    const char* lf = nullptr;  // the next LF at or after `at` (or end), once looked for
    while (at != end) {
        if (lf == nullptr || lf < at) {
            const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            lf = found ? static_cast<const char*>(found) : end;
        }
        const void* cr = std::memchr(at, '\r', static_cast<std::size_t>(lf - at));
        const char* const stop = cr ? static_cast<const char*>(cr) : lf;
        const auto run = static_cast<std::size_t>(stop - at);
        if (!discarding_) {
            if (line_.size() + run > kMaxLineLength) {
                ++statistics_.overlongLines;
                discarding_ = true;
                line_.clear();
            } else {
                line_.append(at, run);
            }
        }
        if (stop == end) break;
        if (!line_.empty() && !discarding_) {
            ++statistics_.linesDelivered;
            sink_.OnNmeaLine(line_);
        }
        line_.clear();
        discarding_ = false;
        at = stop + 1;
    }
}

}  // namespace kavrel
