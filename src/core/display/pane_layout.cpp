/*
 * Splits the pane into up to four full-height columns, each clamped into the pane's width.
 */
#include "core/display/pane_layout.h"

#include <algorithm>

namespace kavrel {
namespace {

PixelRect Column(int left, int right, int width, int height) {
    const int l = std::clamp(left, 0, width);
    const int r = std::clamp(right, l, width);
    return PixelRect{l, 0, r, height};
}

}  // namespace

PaneLayout ComputePaneLayout(int width, int height, bool zoomShown) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    PaneLayout p;
    p.mainScale = Column(width - kScaleWidth, width, width, height);
    if (zoomShown) {
        // For example, at width 1000 the zoom echogram is 0..460, the zoom scale 460..500, the
        // main echogram 500..960 and the main scale 960..1000; an odd width gives its extra pixel
        // to the main echogram.
        const int half = width / 2;
        p.mainEchogram = Column(half, width - kScaleWidth, width, height);
        p.zoomEchogram = Column(0, half - kScaleWidth, width, height);
        p.zoomScale = Column(half - kScaleWidth, half, width, height);
    } else {
        p.mainEchogram = Column(0, width - kScaleWidth, width, height);
    }
    return p;
}

}  // namespace kavrel
