#pragma once
// Switches of the application that the dispatcher reads, and the annotation
// it leaves for the NMEA depth output.

#include <string>

namespace kavrel {

struct DispatchFlags {
    bool guiZoomOn = false;       // the zoom pane is driven from the main pings
    bool playbackZoomOn = false;  // replayed 121s are shown
    bool nmeaPortEnabled = false;
    bool nmeaDepthOut = false;  // "NMEA Depth Out"
    bool thermalPrintingEnabled = false;
    bool printerPrintsZoom = false;  // the printer takes zoom (121) data, not main (111)

    // Set by a decoded text record; the next NMEA depth output reports and
    // clears it.
    bool annotationPending = false;
    std::string currentAnnotation;
};

}  // namespace kavrel
