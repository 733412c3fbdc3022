#pragma once
// The survey vessel: it runs a straight survey line at a few knots, with a
// little yaw and a small crab angle, so that heading and course differ the
// way they do at sea. The sonar's along-track distance and the GPS position
// come from the same track, so the echogram and the positions agree.

#include <cstdint>

namespace kavrel::sim {

struct TrackPoint {
    double latitude = 0;    // decimal degrees, north positive
    double longitude = 0;   // decimal degrees, east positive
    double heading = 0;     // degrees true, where the bow points
    double course = 0;      // degrees true, course over ground
    double speedKnots = 0;  // speed over ground
    double distanceM = 0;   // along the line since the start
};

class ShipTrack {
public:
    explicit ShipTrack(std::uint64_t seed);

    // The vessel `ms` milliseconds after the start of the run.
    TrackPoint At(std::int64_t ms) const;
    double DistanceAt(std::int64_t ms) const;

private:
    double startLatitude_;
    double startLongitude_;
    double lineCourse_;
    double yawPhase_;
};

}  // namespace kavrel::sim
