/*
 * Places a ping's wiggle trace, with its geometry at fixed offsets from the raster's right edge.
 */
#include "core/display/wiggle_trace.h"

namespace kavrel {

WiggleGeometry WiggleGeometryFor(int rasterWidth) {
    return WiggleGeometry{rasterWidth - 25, 23, rasterWidth - 11};
}

std::vector<WigglePoint> WiggleTrace(std::span<const std::uint8_t> column, int rasterWidth) {
    const int baseline = WiggleGeometryFor(rasterWidth).baselineX;
    std::vector<WigglePoint> points;
    points.reserve(column.size() + 1);
    // At width 640 the baseline is 629, and this leading point makes size + 1 points.
    points.push_back({baseline, 0});
    for (std::size_t y = 0; y < column.size(); ++y) {
        points.push_back({baseline + WiggleDeflection(column[y]), static_cast<int>(y)});
    }
    return points;
}

}  // namespace kavrel
