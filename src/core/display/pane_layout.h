#pragma once
// Where the echogram pane puts its two echograms and their depth scales.
// Each scale is 40 pixels wide, right of its echogram; with the zoom
// echogram shown, the pane splits in half, zoom on the left.

namespace kavrel {

// Left/top inclusive, right/bottom exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PaneLayout {
    PixelRect mainEchogram;
    PixelRect mainScale;
    PixelRect zoomEchogram;  // empty while the zoom is hidden
    PixelRect zoomScale;     // empty while the zoom is hidden
};

inline constexpr int kScaleWidth = 40;

// All elements span the full height. Edges are clamped into 0..width so that
// a pane narrower than its scales gives empty rectangles, never negative ones.
PaneLayout ComputePaneLayout(int width, int height, bool zoomShown);

}  // namespace kavrel
