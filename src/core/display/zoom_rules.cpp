/*
 * Applies the echogram pane's display-mode rules. Most functions read only their arguments;
 * MainScaleBandFor is the one that changes the main ScaleModel, which it does when Marker Zoom is
 * entered outside playback. Pixel and depth results pass through a saturating truncation, so a
 * non-finite or huge double never reaches an int cast.
 */
#include "core/display/zoom_rules.h"

#include <cmath>
#include <cstdio>

#include "core/display/scale_model.h"

namespace kavrel {
namespace {

// Truncates toward zero like the cast, but NaN and infinities give 0 and values beyond int range
// clamp to its ends, so the cast below only sees values an int can hold.
int SaturatingTrunc(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

bool ZoomShown(const ZoomModeState& state) {
    bool show = (state.playback && state.guiZoom) || state.zoomMode != kZoomNormal;
    // The playback switch overrides everything: in playback with guiZoom on but the switch off the
    // pane is hidden, while outside playback Bottom mode (2) shows it whatever guiZoom says.
    if (state.playback && !state.playbackZoomSwitch) show = false;
    return show;
}

MainScaleBand MainScaleBandFor(const ZoomModeState& state, double markerZoomDepth,
                               ScaleModel& mainScale) {
    MainScaleBand band;
    // Software zoom in playback wins over the mode; in any case not matched here the band stays
    // disabled at 0..0.
    if (state.playback && state.guiZoom) {
        band = {true, kGuiZoomBandTopPx, kGuiZoomBandBottomPx, true};
    } else if (state.zoomMode == kZoomMarker && !state.playback) {
        // SetBandBottomValue is called only in this branch, and its return value becomes the
        // bottom pixel.
        band = {true, 0, mainScale.SetBandBottomValue(markerZoomDepth), true};
    }
    // Set after both branches, so a disabled default band also locks the top handle in Marker
    // mode.
    band.topHandleEnabled = state.zoomMode != kZoomMarker;
    return band;
}

int MarkerHandlePx(double markerZoomDepth, int echogramHeight, double depthRange,
                   double currentRange) {
    // Example: depth 20, height 400, depthRange 0 and currentRange 100 give trunc(20 x 400 / 100)
    // = 80 px.
    const double range = depthRange != 0 ? depthRange : currentRange;
    // The negated comparison also catches NaN, which "range <= 0" would let through.
    if (!(range > 0) || !std::isfinite(range)) return 0;
    return SaturatingTrunc(markerZoomDepth * echogramHeight / range);
}

int MarkerZoomDepthFromBand(double bandBottomValue, int shift) {
    return SaturatingTrunc(bandBottomValue) + shift;
}

const char* ScaleUnitsLabel(double unitsScalar, bool feet) {
    if (unitsScalar != 1.0) return "(msec)";
    return feet ? "(ft)" : "(m)";
}

std::string MouseDepthText(int y, double range, int echogramHeight, int shift, bool feet) {
    if (echogramHeight <= 0) return {};
    // Example: y 199, range 100, height 400 gives 200 x 100 / 400 = 50.0; with shift 3 the text
    // reads "Depth: 53.0 m".
    double depth = (y + 1) * range / echogramHeight;
    if (shift != 0) depth += shift;
    char text[64];
    std::snprintf(text, sizeof text, "Depth: %.1f %s", depth, feet ? "ft" : "m");
    return text;
}

}  // namespace kavrel
