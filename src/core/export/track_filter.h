#pragma once
// Which pings make a track point: those with a position, and of a run of
// pings at the same position only the first (the position record repeats
// while the receiver has no new fix).

#include "core/export/survey_ping.h"

namespace kavrel {

class TrackFilter {
public:
    bool Accept(const SurveyPing& ping) {
        if (!ping.positioned) return false;
        if (points_ > 0 && ping.latitude == lastLatitude_ && ping.longitude == lastLongitude_) {
            return false;
        }
        lastLatitude_ = ping.latitude;
        lastLongitude_ = ping.longitude;
        ++points_;
        return true;
    }
    std::uint64_t Points() const { return points_; }

private:
    double lastLatitude_ = 0;
    double lastLongitude_ = 0;
    std::uint64_t points_ = 0;
};

}  // namespace kavrel
