#pragma once
// What the NMEA parser sends out of core: the "DERARI" echo on the NMEA port
// and the request to set the PC clock from GPS time. Both do nothing unless
// the owner overrides them (a parser without a port, such as a file tool).

#include <string>
#include <string_view>

#include "core/util/clock.h"

namespace kavrel {

class NmeaParserOutput {
public:
    virtual ~NmeaParserOutput() = default;

    // Bytes for the NMEA port, sent as they are (no line end is added).
    virtual void WriteNmea(std::string_view /*bytes*/) {}

    // Sets the system clock to `utc`. Returns false with a reason for the
    // operator when it could not (setting the clock needs privilege); the
    // parser then stops asking, so the operator is told once
    // (ClockNotSetMessage).
    virtual bool SetSystemClockUtc(const WallTime& /*utc*/, std::string& reason) {
        reason = "not supported";
        return false;
    }
};

// What the operator is told when the clock could not be set.
inline std::string ClockNotSetMessage(std::string_view reason) {
    return "System clock not set: " + std::string(reason);
}

}  // namespace kavrel
