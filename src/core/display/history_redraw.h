#pragma once
// Drawing pings of the history into an echogram raster: one ping as a column
// at the depth window the display shows now, and the whole window again from
// the history (after a resize, a change of range or mode, or to look back).
//
// A ping is drawn at the display's depth window, not at its own range: after
// a change from 50 to 80 m a bottom at 38 m stays at 38 m on the scale, in
// the old pings as in the new. Rows below the end of a ping's own range show
// nothing (index 0). The column where the range changed is marked: a dotted
// line in the highlight colour and the new range written beside it.

#include <cstdint>
#include <span>
#include <string>

#include "core/display/column_renderer.h"
#include "core/display/echogram_raster.h"
#include "core/display/ping_history.h"

namespace kavrel {

// The palette's reserved highlight colour marks a range seam.
inline constexpr std::uint8_t kSeamIndex = 255;

// The depth interval the display shows, top to bottom. A span of 0 draws
// every ping whole, through the renderer (a zoom echogram's band included).
struct DepthWindow {
    double start = 0;
    double span = 0;

    bool Whole() const { return !(span > 0); }
    friend bool operator==(const DepthWindow&, const DepthWindow&) = default;
};

// Renders one ping into column (row 0 at the top) at `window`. A ping whose
// own start and range are the window's goes through the renderer's table
// exactly as a live column does.
void RenderPingAt(ColumnRenderer& renderer, std::span<std::uint8_t> column,
                  std::span<const std::uint8_t> data, const PingMeta& meta, DepthWindow window);

// Whether the range changed between two consecutive pings.
bool IsRangeSeam(const PingMeta& previous, const PingMeta& current);

// The label written at a seam: the new range in whole units, "80 m" or
// "250 ft".
std::string SeamLabel(const PingMeta& meta);

// Marks a seam at display column x of the raster: a dotted line down the
// column and the label running down beside it, left of the line.
void MarkSeam(EchogramRaster& raster, int x, const PingMeta& meta);

// Fills the raster with the history's pings that end just before serial
// `endSerial`, the last of them at the right edge; columns for which there
// is no ping are index 0. Returns the number of pings drawn.
int RedrawFromHistory(const PingHistory& history, std::uint64_t endSerial, DepthWindow window,
                      EchogramRaster& raster);

}  // namespace kavrel
