#pragma once
// The simulated GPS and heading sensor: NMEA 0183 sentences for one fix of
// the vessel (RMC, GGA, GLL, HDT, VHW, VTG), with their checksums.

#include <string>
#include <vector>

#include "core/util/clock.h"
#include "sim/ship_track.h"

namespace kavrel::sim {

struct GpsTalkers {
    std::string position = "GP";  // RMC, GGA, GLL, VTG
    std::string heading = "HE";   // HDT, from the gyro
    std::string water = "II";     // VHW, from the integrated instruments
};

class GpsSource {
public:
    // Magnetic variation of the survey area, degrees west.
    static constexpr double kVariationWest = 1.5;

    explicit GpsSource(GpsTalkers talkers) : talkers_(std::move(talkers)) {}

    // One complete sentence each ("$...*HH\r\n"), in the order RMC, GGA, GLL,
    // HDT, VHW, VTG. `utc` is the fix time.
    std::vector<std::string> Sentences(const TrackPoint& fix, const WallTime& utc) const;

    // "$" + body + "*HH\r\n", HH the XOR of the body.
    static std::string Complete(const std::string& body);

private:
    GpsTalkers talkers_;
};

}  // namespace kavrel::sim
