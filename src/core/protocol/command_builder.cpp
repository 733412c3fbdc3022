/*
 * Turns a catalogue id and the session's parameters into one complete sensor sentence. The case
 * chosen by the id prints the body into a fixed buffer, and CompleteSentence then appends the
 * checksum tail and CR LF. Cases 102 and 104 call AdvanceConfigVersion before printing, so the
 * version they send is the one that call leaves in the parameters.
 */
#include "core/protocol/command_builder.h"

#include <cstdio>

#include "core/protocol/sentence.h"

namespace kavrel {

std::string FormatSensorCommand(int messageId, CommandParameters& p) {
    // Six integers of at most 11 characters and the fixed text fit easily.
    char body[160];
    int n = -1;
    const char letter = p.sequenceLetter;
    switch (messageId) {
        case kCommandVersion:
            n = std::snprintf(body, sizeof body, "$PTLX,%d,%c,", 100, letter);
            break;
        case kCommandMode:
            AdvanceConfigVersion(p);
            // The configuration version goes on the wire as one character through %c, not as a
            // number.
            n = std::snprintf(body, sizeof body, "$PTLX,%d,%c,%d,%d,%d,%d,%d,%d,%c,", 102, letter,
                              p.clutterSize, p.displaySize, p.pingMode, p.zoomMode,
                              p.markerZoomDepth, p.magnificationFactor,
                              static_cast<char>(p.configVersion));
            break;
        case kCommandConfiguration:
            AdvanceConfigVersion(p);
            n = std::snprintf(body, sizeof body, "$PTLX,%d,%c,%d,%d,%d,%d,%d,%c,", 104, letter,
                              p.units, p.depthRange, p.depthOffset, p.lowFreqGain, p.highFreqGain,
                              static_cast<char>(p.configVersion));
            break;
        case kCommandDiagnostic:
            n = std::snprintf(body, sizeof body, "$PTLX,%d,%c,%d,", 106, letter, p.diagnosticValue);
            break;
        case kCommandPingRate:
            n = std::snprintf(body, sizeof body, "$PTLX,%d,%c,%d,", 108, letter, p.maxPingRate);
            break;
        case kCommandStopPinging:
            // A stop is a 108 whose rate field is a literal 0, whatever maxPingRate holds.
            n = std::snprintf(body, sizeof body, "$PTLX,%d,%c,%d,", 108, letter, 0);
            break;
        default:
            return {};
    }
    // snprintf returns the length it wanted to write. A negative value, or one of 160 or more,
    // means failure or truncation, so an empty string is returned instead of a cut sentence.
    if (n <= 0 || n >= static_cast<int>(sizeof body)) return {};
    return CompleteSentence(std::string_view(body, static_cast<std::size_t>(n)));
}

}  // namespace kavrel
