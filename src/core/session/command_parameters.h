#pragma once
// The values the sensor commands carry (Mode 102, Configuration 104,
// Diagnostic 106, ping rate 108). The settings store loads the keyed ones at
// start-up; the defaults below hold when the profile has no saved value.

namespace kavrel {

inline constexpr int kFirstLetter = 'A';
inline constexpr int kLastLetter = 'Z';

// The sequence and configuration letters cycle through 'A'..'Z': one up, and
// back to 'A' past 'Z'.
constexpr int NextLetter(int letter) {
    return letter + 1 > kLastLetter ? kFirstLetter : letter + 1;
}

struct CommandParameters {
    // Field 2 of every command; advanced once per transmission, retries
    // included, so the sensor can tell a retry from a repeat.
    char sequenceLetter = 'A';
    // Mode (102).
    int clutterSize = 0;          // "103 ClutterSize"
    int displaySize = 0;          // "103 DisplaySize"
    int pingMode = 1;             // "103 PingMode"
    int zoomMode = 0;             // "103 ZoomMode"
    int markerZoomDepth = 0;      // "103 MarkerZoomDepth"
    int magnificationFactor = 1;  // "103 MagnificationFactor"
    // Last field of 102 and 104, sent as one letter; advanced for every
    // formatted 102 or 104.
    int configVersion = 'A';
    // Configuration (104).
    int units = 0;          // "104 Units": 0 metres, 1 feet
    int depthRange = 50;    // "104 DepthRange"; 0 is automatic range
    int depthOffset = 0;    // "104 DepthOffset"
    int lowFreqGain = 35;   // "104 LowFreqGain"
    int highFreqGain = 35;  // "104 HighFreqGain"
    // Diagnostic (106): 0 until start-up has finished, then 1.
    int diagnosticValue = 0;
    // Ping rate (108): "Max Ping Rate".
    int maxPingRate = 10;
};

inline void AdvanceSequenceLetter(CommandParameters& params) {
    params.sequenceLetter = static_cast<char>(NextLetter(params.sequenceLetter));
}

inline void AdvanceConfigVersion(CommandParameters& params) {
    params.configVersion = NextLetter(params.configVersion);
}

}  // namespace kavrel
