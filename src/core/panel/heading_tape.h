#pragma once
// The heading tape under the position read-outs: a strip of degree ticks
// centred on the vessel's heading, labelled every 15 degrees.

#include <string>

namespace kavrel {

// Any whole number of degrees brought into 0 .. 359.
int WrapDegrees(int degrees);

// The label drawn at a tick: "N", "NE", ... "NW" at multiples of 45, the
// number at the other multiples of 15, nothing elsewhere.
std::string HeadingLabel(int degrees);

enum class HeadingTick { kShort, kMedium, kLong };
// Long at multiples of 10, medium at the other multiples of 5, short else.
HeadingTick HeadingTickKind(int degrees);

}  // namespace kavrel
