/*
 * Picks the GPS line's text and colours by testing the inputs in a fixed order where the first
 * match wins, so replay outranks a closed port, which outranks a lost position.
 */
#include "core/panel/gps_status.h"

namespace kavrel {
namespace {

constexpr LabelColours kGpsGood = kReadoutColours;
constexpr LabelColours kGpsWarning{Rgb{255, 165, 0}, kBlack};
constexpr LabelColours kGpsAlarm{kBlack, Rgb{255, 0, 0}};
constexpr LabelColours kGpsQuiet{Rgb{128, 128, 128}, kBlack};
constexpr LabelColours kGpsReplay{Rgb{0, 0, 255}, kWhite};

}  // namespace

GpsStatus GpsStatusOf(const GpsStatusInputs& in) {
    if (in.playback) return {std::string(kGpsReplayText), kGpsReplay};
    if (!in.portEnabled) return {std::string(kGpsOffText), kGpsQuiet};
    if (in.lost) return {std::string(kGpsLostText), kGpsAlarm};
    if (!in.everPosition) return {std::string(kGpsWaitingText), kGpsWarning};
    // Positions are used whatever the receiver says; this only warns.
    if (!in.fixValid) return {std::string(kGpsInvalidText), kGpsWarning};
    // Example: ageMs 7400 is not under 3000, so the text reads "GPS: fix, 7 s old"; integer
    // division drops the fraction.
    if (in.ageMs < kGpsFreshMs) return {std::string(kGpsFixText), kGpsGood};
    return {std::string(kGpsFixText) + ", " + std::to_string(in.ageMs / 1000) + " s old",
            kGpsWarning};
}

}  // namespace kavrel
