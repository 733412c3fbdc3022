#pragma once
// The print engine turns display pings into recorder lines: stretches each
// line to the recorder's width, sets the polarity, lays one row of a pending
// text strip or the grid dots over it and hands it to the channel with a
// repeat count. Text strips are the range-marker labels, which come back
// every "Thermal Printer Scale Line Interval" lines, and event annotations.
//
// Owned by the application for the whole run. The channel may be the
// recorder itself or a queue in front of it (the worker that keeps a busy
// recorder from stalling the echogram); the engine does not know which.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/printer/print_line.h"
#include "core/printer/raster_resampler.h"
#include "core/printer/text_strip_renderer.h"
#include "core/printer/thermal_printer.h"
#include "core/settings/settings.h"

namespace kavrel {

// What the range labels need of the sensor: the range of the last ping and
// the zoom window of the last zoom line, in the sensor's units.
struct PrintScale {
    double range = 0;
    double zoomStart = 0;
    double zoomSpan = 0;
};

inline constexpr int kDefaultScaleLineInterval = 2000;
inline constexpr int kMaxRasterRepeat = 10;

class PrintEngine {
public:
    // `settings` is read at every line, so dialog changes apply at once.
    PrintEngine(ThermalPrinter& channel, TextStripRenderer& renderer, const Settings& settings);

    // Opens the channel with "Thermal Printer Type"; true when the channel
    // is open and the line buffer exists. Restarts the line count.
    bool StartPrinting();
    void StopPrinting();
    // Composes and sends one line of `sampleCount` 8-bit samples; returns
    // the channel's result (kPrinterOk without a line buffer: nothing sent).
    int PrintSampleLine(const std::uint8_t* samples, int sampleCount, int reserved);
    // Installs a strip given in raster memory order (bottom row first).
    void SetTextRaster(const std::uint8_t* pixels, int width, int rows);
    void RenderRangeLabels();
    // rows -1 means the default strip of 24 rows.
    void RenderAnnotationText(std::string_view text, int rows);
    // Playback starts: the next line counts as the first (labels follow it).
    void ResetLineCount() { lineCount_ = 0; }

    // The range and zoom window for the labels; asked when labels render.
    std::function<PrintScale()> scaleSource;

    bool IsStarted() const { return !lineBuffer_.empty(); }
    int LineBytes() const { return lineBytes_; }
    std::uint64_t LineCount() const { return lineCount_; }
    bool StripPending() const { return !textRaster_.empty(); }
    ThermalPrinter& Channel() { return channel_; }

private:
    // The stored interval, with values below 1 (no divisor) read as the default.
    int ScaleLineInterval() const;
    // Width of the off-screen strip raster: lineBytes rounded up to 4.
    int StripWidth() const;
    void InstallTopDown(const std::vector<std::uint8_t>& topDown, int width, int rows);

    ThermalPrinter& channel_;
    TextStripRenderer& renderer_;
    const Settings& settings_;
    RasterResampler resampler_;
    PrintLine line_;
    int lineBytes_ = 0;
    std::vector<std::uint8_t> lineBuffer_;
    std::vector<std::uint8_t> textRaster_;  // rows in print order
    int textRows_ = 0;
    int textWidth_ = 0;
    int textRow_ = 0;
    std::uint64_t lineCount_ = 0;
};

}  // namespace kavrel
