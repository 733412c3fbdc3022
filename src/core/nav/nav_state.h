#pragma once
// Where the vessel is, as last reported by the GPS or by a replayed position
// record. Zero until a navigation source has delivered a value.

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
};

}  // namespace kavrel
