#pragma once
// What an export sees of a recording: its pings, each with the position of
// the record written behind it, and its text records (annotations and event
// marks), handed on in file order.

#include <array>
#include <cstdint>
#include <string>

#include "core/protocol/ping_record.h"
#include "core/util/clock.h"

namespace kavrel {

inline constexpr double kMetresPerFoot = 0.3048;

struct SurveyPing {
    std::uint64_t number = 0;  // 1, 2, ... across all files of the survey
    int messageId = 0;         // 111, or 121 / 161 for the zoom channel
    bool positioned = false;   // false: no position record anywhere near it
    WallTime time{};
    double latitude = 0;
    double longitude = 0;
    float heading = 0;
    float speed = 0;
    int units = 0;            // 0 metres, 1 feet, as the sensor reported (105 field 3)
    double depthMetres = 0;   // of the ping, or of the last 111 for a zoom ping
    double rangeMetres = 0;   // the range the samples span
    double rangeValue = 0;    // the same in the sensor's units, as sent
    double offsetMetres = 0;  // where sample 0 lies: 0, or the top of the zoom window
    int gain = 0;
    std::array<std::uint8_t, kPayloadBytes> samples{};  // low nibble first
};

struct SurveyMark {
    bool positioned = false;  // false when the survey has no position record at all
    WallTime time{};
    double latitude = 0;  // the position last recorded before the mark
    double longitude = 0;
    std::string text;
};

// Receives the survey. Returning false stops the export (a write failed).
class SurveySink {
public:
    virtual ~SurveySink() = default;
    virtual bool OnPing(const SurveyPing& ping) = 0;
    virtual bool OnMark(const SurveyMark& mark) = 0;
};

}  // namespace kavrel
