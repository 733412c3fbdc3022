#pragma once
// Where the vessel is, as last reported by the GPS or by a replayed position
// record. Zero until a navigation source has delivered a value.

#include <cstdint>

#include "core/util/clock.h"

namespace kavrel {

struct NavState {
    double latitude = 0;   // decimal degrees, north positive
    double longitude = 0;  // decimal degrees, east positive
    float heading = 0;     // degrees
    float speed = 0;       // knots
    WallTime navTime{};    // date and time of the last fix or replayed record
    // False until a fix or a replayed position record has been taken in.
    bool hasFix = false;
    // Whether heading, speed and nav time have ever been set: zero is a
    // real heading and speed, so it cannot stand for "never reported".
    bool hasHeading = false;
    bool hasSpeed = false;
    bool hasNavTime = false;
    // What the last GPS position sentence said of its own fix (RMC status A,
    // GGA quality above 0, GLL status A). Positions are taken either way; this
    // only tells the operator that the receiver itself doubts them.
    bool fixValid = false;
    // Clock tick (Clock::TickMs) at which the last GPS position was taken, so
    // the display can tell a position that stopped coming.
    std::int64_t positionTickMs = 0;
};

}  // namespace kavrel
