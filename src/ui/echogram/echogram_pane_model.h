#pragma once
// What the echogram pane reads from the rest of the program: the latest ping
// and zoom values, the operating state and the display settings. The main
// window hands the pane a model over the application's state; tests hand it
// a plain struct.

namespace kavrel {

struct EchogramPaneValues {
    double curRange = 0;         // range of the latest ping, depth units
    double curDepth = 0;         // latest bottom depth
    double sensorZoomStart = 0;  // zoom window of the latest zoomed ping
    double sensorZoomSpan = 0;
    int shift = 0;  // depth offset reported by the sensor or the recording
    bool sensorStateKnown = false;
    bool playback = false;
    bool guiZoom = false;             // "bEnableGUIZoom"
    bool playbackZoomSwitch = false;  // the run-time playback-zoom toggle
    int zoomMode = 0;                 // "103 ZoomMode": 0 normal, 2 bottom, 3 marker, 4 bottom lock
    int markerZoomDepth = 0;          // "103 MarkerZoomDepth"
    int depthRange = 50;              // "104 DepthRange"; 0 automatic
    bool feet = false;                // units of the depths (the recording's in playback)
    // The units the sensor reports its depths in: those of its latest 105,
    // or of the recording during playback. They differ from the setting while
    // a change of units is still on its way, and when a file from another
    // survey is replayed.
    bool sensorFeet = false;
    bool bottomLock = false;   // "bLockZoomToBottomTracker"
    double unitsScalar = 1.0;  // "Units Scalar"
    bool wiggle = false;       // "Display Mode 0=raster;1=wiggle"
    // When the latest ping was taken (UTC, ms since 1970; the record's time
    // in playback, 0 when not known) and where, once a position is known.
    long long pingTimeMs = 0;
    bool hasPosition = false;
    double latitude = 0;
    double longitude = 0;

    // Software zoom is in force: playback with "bEnableGUIZoom".
    bool GuiZoomOn() const { return playback && guiZoom; }
};

class EchogramPaneModel {
public:
    virtual ~EchogramPaneModel() = default;
    virtual EchogramPaneValues PaneValues() const = 0;
};

}  // namespace kavrel
