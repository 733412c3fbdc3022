/*
 * Turns pings into recorder lines. StartPrinting opens the channel and fills a paper-white buffer
 * as wide as the channel's line. Each PrintSampleLine resamples a ping into that buffer, lays over
 * it either the next row of a pending text strip or the grid dots, and sends it. Strips from the
 * renderer come top row first; InstallTopDown turns them bottom-up and SetTextRaster stores them
 * in print order.
 */
#include "core/printer/print_engine.h"

#include <algorithm>
#include <cstdio>

namespace kavrel {

PrintEngine::PrintEngine(ThermalPrinter& channel, TextStripRenderer& renderer,
                         const Settings& settings)
    : channel_(channel), renderer_(renderer), settings_(settings) {}

bool PrintEngine::StartPrinting() {
    // Stopping first means a repeated start closes the channel and drops the old buffer before
    // reopening.
    StopPrinting();
    lineCount_ = 0;
    if (channel_.Open(settings_.trc.thermalPrinterType) != kPrinterOk) return false;
    // The width is read after Open because Open sets it from the printer type: type 1 gives 3552
    // dots, any other 1728.
    lineBytes_ = static_cast<int>(channel_.LineWidth());
    lineBuffer_.assign(static_cast<std::size_t>(lineBytes_), 255);
    return true;
}

void PrintEngine::StopPrinting() {
    channel_.Close();
    lineBuffer_.clear();
    lineBuffer_.shrink_to_fit();
}

int PrintEngine::ScaleLineInterval() const {
    const int interval = settings_.trc.scaleLineInterval;
    return interval < 1 ? kDefaultScaleLineInterval : interval;
}

int PrintEngine::StripWidth() const {
    return (lineBytes_ + 3) / 4 * 4;
}

int PrintEngine::PrintSampleLine(const std::uint8_t* samples, int sampleCount, int /*reserved*/) {
    // An empty buffer means printing is not started or was stopped, so nothing is sent.
    if (lineBuffer_.empty() || samples == nullptr || sampleCount <= 0) return kPrinterOk;
    const TrcSettings& trc = settings_.trc;
    std::uint8_t* dots = lineBuffer_.data();
    resampler_.Resample(samples, sampleCount, dots, lineBytes_, trc.invertRaster);
    // A repeat setting of 0 still prints once; 25 prints 10 times.
    const int repeat = std::clamp(trc.rasterRepeat, 1, kMaxRasterRepeat);

    if (!textRaster_.empty() && textRow_ < textRows_) {
        // One row of the strip over the echo; 255 is paper and lets it through.
        const int columns = std::min(textWidth_, lineBytes_);
        const std::uint8_t* row =
            textRaster_.data() + static_cast<std::size_t>(textRow_) * textWidth_;
        for (int c = 0; c < columns; ++c) {
            if (row[c] != 255) dots[c] = row[c];
        }
        ++textRow_;
    } else if (trc.scaleLines) {
        if (textRaster_.empty() &&
            lineCount_ % static_cast<std::uint64_t>(ScaleLineInterval()) == 0) {
            RenderRangeLabels();  // starts on the next line
        }
        for (int k = 1; k <= 4; ++k) {
            // The dots sit at 20, 40, 60 and 80 percent of the width, the same x as the labels:
            // for 1728 dots, columns 345, 691, 1036 and 1382.
            dots[static_cast<int>(k * (lineBytes_ * 0.2))] = 0;
        }
    }
    // Freeing the strip after its last row lets the next line draw grid dots and start labels
    // again.
    if (!textRaster_.empty() && textRow_ >= textRows_) {
        textRaster_.clear();
        textRow_ = 0;
    }
    ++lineCount_;
    line_.byteCount = static_cast<std::uint32_t>(lineBytes_);
    line_.repeatCount = static_cast<std::uint32_t>(repeat);
    // The descriptor points into the engine's own buffer, which the next line overwrites.
    line_.data = dots;
    return channel_.WriteLine(&line_);
}

void PrintEngine::SetTextRaster(const std::uint8_t* pixels, int width, int rows) {
    textRaster_.clear();
    textRow_ = 0;
    textRows_ = 0;
    textWidth_ = 0;
    if (pixels == nullptr || width <= 0 || rows <= 0) return;
    textRows_ = rows;
    textWidth_ = width;
    const auto rowBytes = static_cast<std::size_t>(width);
    textRaster_.resize(rowBytes * static_cast<std::size_t>(rows));
    // The raster comes bottom row first; flipped, its top row prints first.
    for (int r = 0; r < rows; ++r) {
        // With flipRaster on, rows are taken last first; with it off, they are copied as given.
        const int from = settings_.trc.flipRaster ? rows - 1 - r : r;
        std::copy_n(pixels + static_cast<std::size_t>(from) * rowBytes, rowBytes,
                    textRaster_.data() + static_cast<std::size_t>(r) * rowBytes);
    }
}

void PrintEngine::InstallTopDown(const std::vector<std::uint8_t>& topDown, int width, int rows) {
    // A size mismatch, including the empty raster of a failed render, leaves any pending strip in
    // place.
    if (topDown.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(rows)) {
        return;  // not rendered: no strip
    }
    // The strip raster is kept the way an off-screen bitmap lies in memory,
    // bottom row first.
    std::vector<std::uint8_t> bottomUp(topDown.size());
    const auto rowBytes = static_cast<std::size_t>(width);
    for (int r = 0; r < rows; ++r) {
        std::copy_n(topDown.data() + static_cast<std::size_t>(rows - 1 - r) * rowBytes, rowBytes,
                    bottomUp.data() + static_cast<std::size_t>(r) * rowBytes);
    }
    SetTextRaster(bottomUp.data(), width, rows);
}

void PrintEngine::RenderRangeLabels() {
    const TrcSettings& trc = settings_.trc;
    if (!trc.scaleLines || lineBytes_ <= 0) return;
    const PrintScale scale = scaleSource ? scaleSource() : PrintScale{};
    const char* unit = settings_.configuration.distanceUnits == 1 ? " ft" : " m";
    std::vector<TextStripItem> items;
    for (int k = 1; k <= 4; ++k) {
        const int x = static_cast<int>(k * (lineBytes_ * 0.2));
        // Each label is the dot's share of the range. For example, range 50 at x 691 of 1728 gives
        // 19.99, printed as "20.0 m". Zoom labels take the share of the span plus the start.
        const double value = trc.printZoomData ? x * scale.zoomSpan / lineBytes_ + scale.zoomStart
                                               : x * scale.range / lineBytes_;
        char text[64];
        std::snprintf(text, sizeof text, "%.1f%s", value, unit);
        items.push_back({x, text});
    }
    const int width = StripWidth();
    InstallTopDown(
        renderer_.RenderStrip(width, kStripRows, items, {trc.printTextTransparently, true}), width,
        kStripRows);
}

void PrintEngine::RenderAnnotationText(std::string_view text, int rows) {
    // Any other value of 0 or less draws nothing.
    if (rows == -1) rows = kStripRows;
    if (rows <= 0 || lineBytes_ <= 0) return;
    const int width = StripWidth();
    const std::vector<TextStripItem> items{{0, std::string(text)}};
    InstallTopDown(
        renderer_.RenderStrip(width, rows, items, {settings_.trc.printTextTransparently, false}),
        width, rows);
}

}  // namespace kavrel
