/*
 * Turns an event text into the bytes of one event frame, and refuses any text that the receiver
 * could not carry back intact.
 */
#include "sim/event_frame.h"

namespace kavrel::sim {

std::optional<std::string> EventFrame(std::string_view text) {
    if (text.size() > kMaxEventText) {
        return std::nullopt;
    }
    for (char c : text) {
        if (c == kEventStart || c == kEventText || c == kEventEnd || c == '\r' || c == '\n') {
            return std::nullopt;
        }
    }
    // Brace initialisation puts the two leading bytes into the string, not a count followed by a
    // character.
    std::string frame{kEventStart, kEventText};
    frame += text;
    frame += kEventEnd;
    return frame;
}

std::string BlankEventFrame() {
    return std::string(1, kEventStart);
}

}  // namespace kavrel::sim
