/*
 * Maps whole degrees to the heading tape's labels and tick sizes, each first wrapped into 0 .. 359
 * so any heading works.
 */
#include "core/panel/heading_tape.h"

namespace kavrel {

int WrapDegrees(int degrees) {
    // C++ remainder keeps the sign of the dividend: -30 % 360 is -30, which is then lifted to 330.
    const int wrapped = degrees % 360;
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

std::string HeadingLabel(int degrees) {
    static constexpr const char* kPoints[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    const int d = WrapDegrees(degrees);
    if (d % 45 == 0) return kPoints[d / 45];
    if (d % 15 == 0) return std::to_string(d);
    return {};
}

HeadingTick HeadingTickKind(int degrees) {
    const int d = WrapDegrees(degrees);
    if (d % 10 == 0) return HeadingTick::kLong;
    if (d % 5 == 0) return HeadingTick::kMedium;
    return HeadingTick::kShort;
}

}  // namespace kavrel
