#pragma once
// The display-mode rules of the echogram pane: when the zoom echogram shows,
// what band the main scale carries, where the marker handle sits, how the
// scales are labelled and what the mouse depth read-out says.

#include <string>

namespace kavrel {

class ScaleModel;

// Display modes as the sensor's mode command carries them.
enum ZoomMode : int {
    kZoomNormal = 0,
    kZoomBottom = 2,
    kZoomMarker = 3,
    kZoomBottomLock = 4,
};

// Two-way travel time in milliseconds per depth unit.
inline constexpr double kMillisecondsPerMetre = 1.3468013468013467;
inline constexpr double kMillisecondsPerFoot = 0.4105050505050505;  // the metre factor x 0.3048

// The band the pane puts on the main scale in playback with the software zoom.
inline constexpr int kGuiZoomBandTopPx = 10;
inline constexpr int kGuiZoomBandBottomPx = 170;

struct ZoomModeState {
    int zoomMode = kZoomNormal;
    bool playback = false;
    bool guiZoom = false;             // software zoom enabled (offered in playback)
    bool playbackZoomSwitch = false;  // the run-time "playback zoom" toggle, off at start
};

// In playback the zoom pane shows only while the playback-zoom switch is on
// (and then always when the software zoom is enabled); otherwise it shows in
// every mode but Normal.
bool ZoomShown(const ZoomModeState& state);

struct MainScaleBand {
    bool enable = false;
    int topPx = 0;
    int bottomPx = 0;
    bool topHandleEnabled = true;
};

// The main scale's band after a mode change. Marker Zoom puts the bottom
// handle (the marker) at the marker depth on the scale as it stands, which
// also moves that handle; there only the marker can be dragged.
MainScaleBand MainScaleBandFor(const ZoomModeState& state, double markerZoomDepth,
                               ScaleModel& mainScale);

// The marker handle after a resize: trunc(depth x height / range). The range
// is the configured depth range; while that is 0 (automatic) the range the
// scale shows is used instead, and with no usable range the marker sits at 0.
int MarkerHandlePx(double markerZoomDepth, int echogramHeight, double depthRange,
                   double currentRange);

// The marker depth the sensor is told after the marker was dragged.
int MarkerZoomDepthFromBand(double bandBottomValue, int shift);

// Software zoom: the band follows the bottom with 5 % of the main range
// above it.
constexpr double GuiZoomStart(double curDepth, double mainSpan) {
    return curDepth - 0.05 * mainSpan;
}

// "(msec)" whenever the values are scaled to travel time, else "(ft)" or "(m)".
const char* ScaleUnitsLabel(double unitsScalar, bool feet);

// "Depth: %.1lf %s" for a click at row y of an echogram `echogramHeight` rows
// high showing `range`: (y + 1) x range / height, plus the shift when it is
// not zero. Empty when the height is not positive.
std::string MouseDepthText(int y, double range, int echogramHeight, int shift, bool feet);

}  // namespace kavrel
