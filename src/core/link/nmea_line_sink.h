#pragma once
// Receives each complete line read from the NMEA port.

#include <string_view>

namespace kavrel {

class NmeaLineSink {
public:
    virtual ~NmeaLineSink() = default;
    // One non-empty line without its CR or LF; valid only during the call.
    virtual void OnNmeaLine(std::string_view line) = 0;
};

}  // namespace kavrel
