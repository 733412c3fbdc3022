#pragma once
// The echogram's whole display history: an 8-bit raster of palette indices,
// one column per ping, newest at the right edge, depth increasing downward.
//
// Scrolling must cost next to nothing at ping rate, so the raster is a ring
// of columns: rows are stored top-down and row-major (an indexed image can
// wrap the buffer as it is), and a new ping overwrites the oldest column and
// moves the ring's start on by one. The display order is therefore the buffer
// rotated left by OldestColumn(): a painter draws DisplaySegments() side by
// side, an export asks for ExportRowMajor(). The raster itself is never
// blanked by painting, so the current image can be repainted at any time.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/display/column_renderer.h"

namespace kavrel {

// A strip annotation is laid into this many newest columns.
inline constexpr int kAnnotationStripWidth = 16;

class EchogramRaster {
public:
    // A horizontal piece of the buffer and where it goes on the display.
    struct Segment {
        int sourceX = 0;
        int destX = 0;
        int width = 0;
    };

    // Starts a new, empty history (all palette index 0). Negative sizes are
    // taken as 0; an empty raster ignores pings and annotations.
    void Resize(int width, int height);
    // Every pixel back to palette index 0; the size stays.
    void Clear();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bytes per buffer row: the width rounded up to a multiple of 4, so that
    // every row starts 32-bit aligned.
    int Stride() const { return stride_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }

    // Adds one display ping (two samples per byte, high nibble first) as the
    // newest column, rendered through Renderer().
    void AddPing(std::span<const std::uint8_t> data);
    // Adds a column already rendered, row 0 at the top. A column of the wrong
    // length is refused.
    bool AddColumn(std::span<const std::uint8_t> column);

    ColumnRenderer& Renderer() { return renderer_; }
    const ColumnRenderer& Renderer() const { return renderer_; }

    // Scrolls the echogram by kAnnotationStripWidth columns and lays the strip
    // (kAnnotationStripWidth x Height() bytes, row-major, top-down) into the
    // newest columns turned by 180 degrees: strip column c goes to display
    // column Width()-1-c and strip row r to display row Height()-1-r, so text
    // written downward into the strip reads upward on the echogram. A strip of
    // the wrong size is refused.
    bool AddAnnotationStrip(std::span<const std::uint8_t> strip);

    // Writes a text mask into the raster at display position (x, y) without
    // scrolling: mask pixels that are not 0 become textIndex, the others
    // backIndex (text drawn on an opaque background). Parts outside the raster
    // are clipped. A mask shorter than maskWidth x maskHeight is refused.
    bool StampMask(int x, int y, int maskWidth, int maskHeight, std::span<const std::uint8_t> mask,
                   std::uint8_t textIndex, std::uint8_t backIndex);

    // Sets the pixel at display column x, row y; outside the raster nothing.
    void SetPixel(int x, int y, std::uint8_t value);
    // Pixel at display column x (0 = oldest, left) and row y (0 = top).
    std::uint8_t At(int x, int y) const;
    // The buffer as stored: Height() rows of Stride() bytes.
    std::span<const std::uint8_t> Pixels() const { return pixels_; }
    // Buffer column that shows at the left edge of the display.
    int OldestColumn() const { return oldest_; }
    // Columns added since the raster was made (pings and strip columns); it
    // only ever grows, across Resize() and Clear() too. The difference of two
    // readings is how far the picture scrolled between them.
    std::uint64_t ColumnsAdded() const { return columnsAdded_; }
    // Where the buffer's two pieces go on the display; the second has width 0
    // when the ring happens to be unrotated.
    std::array<Segment, 2> DisplaySegments() const;
    // One display row, oldest column first; out must hold Width() bytes.
    bool CopyDisplayRow(int y, std::span<std::uint8_t> out) const;
    // The whole image in display order, Width() bytes per row, top row first,
    // or bottom row first for formats that store images bottom-up.
    std::vector<std::uint8_t> ExportRowMajor(bool bottomUp = false) const;

private:
    void WriteNewestColumn(const std::uint8_t* column);

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    int oldest_ = 0;
    std::uint64_t columnsAdded_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint8_t> column_;
    ColumnRenderer renderer_;
};

}  // namespace kavrel
