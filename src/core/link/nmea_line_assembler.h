#pragma once
// The NMEA port's input side: bytes to lines. CR or LF ends a line, empty
// lines are skipped, and each line goes to the sink (the NMEA parser).
// A line longer than kMaxLineLength cannot be an NMEA sentence (they are at
// most 82 characters): it is dropped whole, up to its line end, rather than
// handing a fragment of it to the parser.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/link/nmea_line_sink.h"

namespace kavrel {

struct NmeaInputStatistics {
    std::int64_t linesDelivered = 0;
    std::int64_t overlongLines = 0;
    std::int64_t bytesDroppedInPlayback = 0;
};

class NmeaLineAssembler {
public:
    static constexpr std::size_t kMaxLineLength = 255;

    // In playback the port's bytes are read and thrown away: the position
    // comes from the record file then.
    NmeaLineAssembler(NmeaLineSink& sink, std::function<bool()> isPlayback);

    void Feed(std::string_view bytes);
    const NmeaInputStatistics& Statistics() const { return statistics_; }

private:
    NmeaLineSink& sink_;
    std::function<bool()> isPlayback_;
    std::string line_;
    bool discarding_ = false;  // inside an overlong line, until its end
    NmeaInputStatistics statistics_;
};

}  // namespace kavrel
