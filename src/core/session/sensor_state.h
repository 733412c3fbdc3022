#pragma once
// The sensor state block: what the program knows about the sensor from its
// replies and data. It is copied aside when playback starts and copied back
// when it ends, so replayed messages never disturb the live values.

#include <string>
#include <string_view>

#include "core/protocol/ping_record.h"
#include "core/session/operating_state.h"

namespace kavrel {

enum SensorStateValue : int {
    kSensorUnknown = 0,       // start-up
    kSensorPowerUp = 1,       // the sensor port received bytes while Unknown
    kSensorInitializing = 2,  // a 101 with "!" in field 2
    kSensorIdle = 3,          // a 107; or a 109 while a stop was requested
    kSensorPinging = 4,       // a 111 decoded
    kSensorFlashFailure = 5,  // the boot-loader handshake got a non-zero reply
};

inline constexpr std::string_view kSensorStateUnknownText = "Sensor State Unknown";
inline constexpr std::string_view kSensorPowerUpText = "Sensor: Power-up";
inline constexpr std::string_view kSensorInitializingText = "Sensor: Initializing";
inline constexpr std::string_view kSensorIdleText = "Sensor: Idle";
inline constexpr std::string_view kSensorPingingText = "Sensor: Pinging";
inline constexpr std::string_view kSensorFlashFailureText = "Sensor: Flash Failure";
inline constexpr std::string_view kSensorPlaybackText = "Sensor: Playback";

// The text the control panel shows. In playback it is always the playback
// text, whatever replayed 111s have stored; an unknown value reads as Unknown.
constexpr std::string_view SensorStateText(int sensorState, OperatingState operatingState) {
    if (operatingState == OperatingState::kPlayback) return kSensorPlaybackText;
    switch (sensorState) {
        case kSensorPowerUp:
            return kSensorPowerUpText;
        case kSensorInitializing:
            return kSensorInitializingText;
        case kSensorIdle:
            return kSensorIdleText;
        case kSensorPinging:
            return kSensorPingingText;
        case kSensorFlashFailure:
            return kSensorFlashFailureText;
        default:
            return kSensorStateUnknownText;
    }
}

struct SensorState {
    int sensorState = kSensorUnknown;
    // Set by Stop Pinging; the next 109 then means "stopped" and clears it.
    bool stopRequested = false;

    double depth = 0;            // 111 field 4 / 10, in the sensor's units
    double range = 0;            // 111 field 6
    int gain = 0;                // 111 field 7
    double zoomRange = 0;        // 121/161 field 5 / 10
    double zoomOffset = 0;       // 121/161 field 4 / 10
    ZoomRecord zoomRecord{};     // last decoded 121
    ZoomRecord zoomRecord161{};  // last decoded 161
    // Counted by the control panel per 111; reset on a 101 with "!" and when
    // recording starts.
    int pingCount = 0;

    // Accepted messages.
    int count101 = 0;
    int count103 = 0;
    int count105 = 0;
    int count109 = 0;
    int count111 = 0;
    int count121 = 0;
    int checksumErrors = 0;
    // 151 / 152 records with a sound checksum but an impossible date or time.
    int recordDecodeErrors = 0;

    // The last accepted sentence of each id as text (CR LF included); a 0x00
    // in a payload ends the copy. 101, 103 and 105 head every new recording.
    std::string last101;
    std::string last103;
    std::string last105;
    std::string last111;
    std::string last121;

    std::string hardwareVersion;  // 101 field 3
    std::string firmwareVersion;  // 101 field 4

    // Fields 2 to 9 of the last 103 / 105. replySequence and replyError are
    // shared: whichever of the two replies came last fills them.
    std::string replySequence;
    std::string replyClutter;
    std::string replyDisplaySize;
    std::string replyPingMode;
    std::string replyZoomMode;
    std::string replyMarkerZoomDepth;
    std::string replyMagnification;
    std::string replyError;
    std::string replyUnits;
    std::string replyRange;
    std::string replyShift;
    std::string replyLowFreqGain;
    std::string replyHighFreqGain;
    std::string replyConfigVersion;
};

}  // namespace kavrel
