#include "core/display/nice_step.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kavrel {

double NiceStep(double lo, double hi) {
    const double d = hi - lo;
    if (!std::isfinite(d) || d < 0) return 0;
    if (d == 0) return 1;
    double step = std::pow(10.0, std::ceil(std::log10(d * 0.1)));
    // Lower from hi (raised to a whole step) until at or below lo, counting;
    // only whether there are fewer than 6 steps matters.
    double edge = std::ceil(hi / step) * step;
    int steps = 0;
    while (edge > lo && steps < 6) {
        edge -= step;
        ++steps;
    }
    if (steps < 6) step *= 0.5;
    return step;
}

int MulDivRound(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t num = static_cast<std::int64_t>(a) * b;
    const std::int64_t absNum = num < 0 ? -num : num;
    const std::int64_t absDen = c < 0 ? -static_cast<std::int64_t>(c) : c;
    const std::int64_t q = (absNum + absDen / 2) / absDen;
    const std::int64_t r = ((num < 0) != (c < 0)) ? -q : q;
    return static_cast<int>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

}  // namespace kavrel
