#pragma once
// Wiggle mode: each ping becomes a short amplitude trace near the right edge
// instead of a raster column. The trace is drawn into the composed picture,
// not into the raster, so the raster history survives a spell of wiggle mode.

#include <cstdint>
#include <span>
#include <vector>

#include "core/display/colour.h"

namespace kavrel {

// Per ping the picture moves this far left before the new trace is drawn.
inline constexpr int kWiggleScrollPx = 24;
inline constexpr Rgb kWiggleTraceColour{255, 255, 0};

struct WigglePoint {
    int x = 0;
    int y = 0;
};

struct WiggleGeometry {
    // The band cleared to black behind the new trace (23 pixels wide).
    int blankLeft = 0;
    int blankWidth = 0;
    // Zero deflection, 11 pixels in from the raster's right edge.
    int baselineX = 0;
};

WiggleGeometry WiggleGeometryFor(int rasterWidth);

// Deflection of one rendered sample (palette value amplitude x 16) to the
// right of the baseline: 0..7 pixels.
constexpr int WiggleDeflection(std::uint8_t value) {
    return value >> 5;
}

// The trace of one rendered column as a polyline: it starts on the baseline
// at the top and then visits (baseline + deflection, y) for every row y.
std::vector<WigglePoint> WiggleTrace(std::span<const std::uint8_t> column, int rasterWidth);

}  // namespace kavrel
