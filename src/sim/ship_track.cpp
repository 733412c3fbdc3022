/*
 * Computes the vessel's position, speed, heading and course as closed-form functions of elapsed
 * milliseconds, so no state advances between calls and times may be asked in any order. The
 * constructor draws the start position, the line's bearing and the yaw phase once from the seed.
 * At builds on DistanceAt: the integrated speed is laid out along a straight line at the fixed
 * bearing and turned into degrees with a flat-earth scale.
 */
#include "sim/ship_track.h"

#include <cmath>
#include <numbers>

#include "sim/sim_random.h"

namespace kavrel::sim {

namespace {

// A nautical mile is 1852 m, so one knot is about 0.5144 m/s and 4 knots about 2.058 m/s.
constexpr double kMetresPerKnotSecond = 1852.0 / 3600.0;
constexpr double kMetresPerDegreeLatitude = 111320.0;
constexpr double kMeanSpeedKnots = 4.0;
constexpr double kSpeedSwingKnots = 0.3;
constexpr double kSpeedPeriodS = 90.0;
constexpr double kCrabAngleDeg = 2.0;  // the current sets the bow off the track

// fmod keeps the sign of its first argument, so negative results are shifted up: -5 gives 355.
double Wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    return r < 0 ? r + 360.0 : r;
}

}  // namespace

ShipTrack::ShipTrack(std::uint64_t seed) {
    // Draws from a stream derived from the seed rather than the seed itself, so the same seed
    // always gives the same line.
    SimRandom rng(SimRandom::Mix(seed, 0x7A11));
    startLatitude_ = 50.2 + rng.Uniform(0, 0.1);
    startLongitude_ = -4.2 + rng.Uniform(0, 0.1);
    lineCourse_ = rng.Uniform(20, 340);
    yawPhase_ = rng.Uniform(0, 2 * std::numbers::pi);
}

double ShipTrack::DistanceAt(std::int64_t ms) const {
    // Integral of kMean + kSwing * sin(w t) over [0, t].
    const double t = static_cast<double>(ms) / 1000.0;
    const double w = 2 * std::numbers::pi / kSpeedPeriodS;
    // At t = 45 s (half a period) w*t is pi and 1 - cos is 2, so the swing adds 0.3*2/w ≈ 8.59 to
    // 180 knot-seconds, about 97.0 m in all.
    const double knotSeconds = kMeanSpeedKnots * t + kSpeedSwingKnots * (1 - std::cos(w * t)) / w;
    return knotSeconds * kMetresPerKnotSecond;
}

TrackPoint ShipTrack::At(std::int64_t ms) const {
    const double t = static_cast<double>(ms) / 1000.0;
    TrackPoint p;
    p.distanceM = DistanceAt(ms);
    p.speedKnots =
        kMeanSpeedKnots + kSpeedSwingKnots * std::sin(2 * std::numbers::pi * t / kSpeedPeriodS);
    // Two sinusoids with periods of 47 s and 13 s, so the yaw stays within ±3.3 degrees.
    const double yaw = 2.5 * std::sin(2 * std::numbers::pi * t / 47.0 + yawPhase_) +
                       0.8 * std::sin(2 * std::numbers::pi * t / 13.0);
    // Course follows only 0.3 of the yaw while the heading takes all of it plus the crab angle, so
    // heading minus course is 2 + 0.7*yaw degrees.
    p.course = Wrap360(lineCourse_ + 0.3 * yaw);
    p.heading = Wrap360(lineCourse_ + kCrabAngleDeg + yaw);
    const double c = lineCourse_ * std::numbers::pi / 180.0;
    // Position depends only on distance along the fixed bearing, so yaw never moves the vessel off
    // the line; the longitude scale uses the start latitude throughout.
    p.latitude = startLatitude_ + p.distanceM * std::cos(c) / kMetresPerDegreeLatitude;
    p.longitude = startLongitude_ + p.distanceM * std::sin(c) /
                                        (kMetresPerDegreeLatitude *
                                         std::cos(startLatitude_ * std::numbers::pi / 180.0));
    return p;
}

}  // namespace kavrel::sim
