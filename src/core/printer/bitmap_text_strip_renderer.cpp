/*
 * Draws text items and a one-pixel frame into a one-byte-per-pixel strip. Each character fills a
 * cell three times the bitmap font's size, starting at the top row and at the item's x.
 */
#include "core/printer/bitmap_text_strip_renderer.h"

#include "core/display/bitmap_font.h"

namespace kavrel {
namespace {

constexpr int kScale = 3;

void DrawFrame(std::vector<std::uint8_t>& pixels, int width, int rows) {
    for (int x = 0; x < width; ++x) {
        pixels[static_cast<std::size_t>(x)] = kStripInk;
        pixels[static_cast<std::size_t>(rows - 1) * width + x] = kStripInk;
    }
    for (int y = 0; y < rows; ++y) {
        pixels[static_cast<std::size_t>(y) * width] = kStripInk;
        pixels[static_cast<std::size_t>(y) * width + width - 1] = kStripInk;
    }
}

void DrawText(std::vector<std::uint8_t>& pixels, int width, int rows, const TextStripItem& item,
              bool transparent) {
    const std::uint8_t ink = transparent ? kStripPaper : kStripInk;
    const int cellWidth = kBitmapCellWidth * kScale;
    const int cellHeight = kBitmapCellHeight * kScale;
    for (std::size_t i = 0; i < item.text.size(); ++i) {
        const int left = item.x + static_cast<int>(i) * cellWidth;
        if (left >= width) break;
        // Rows past the strip's height are clipped, as are columns outside 0 .. width-1 below.
        for (int y = 0; y < cellHeight && y < rows; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                const int px = left + x;
                if (px < 0 || px >= width) continue;
                // Cell pixels beyond the glyph's own size form the gap between characters and
                // never take ink.
                const bool set = x / kScale < kBitmapGlyphWidth &&
                                 y / kScale < kBitmapGlyphHeight &&
                                 BitmapGlyphPixel(item.text[i], x / kScale, y / kScale);
                std::uint8_t& p = pixels[static_cast<std::size_t>(y) * width + px];
                if (set) {
                    p = ink;
                } else if (!transparent) {
                    p = kStripTextBox;
                }
            }
        }
    }
}

}  // namespace

std::vector<std::uint8_t> BitmapTextStripRenderer::RenderStrip(
    int width, int rows, const std::vector<TextStripItem>& items, const TextStripStyle& style) {
    if (width <= 0 || rows <= 0) return {};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * rows, kStripPaper);
    // Drawn first, the frame can be covered by text; drawn last, it stays on top.
    if (style.frameFirst) DrawFrame(pixels, width, rows);
    for (const TextStripItem& item : items) DrawText(pixels, width, rows, item, style.transparent);
    if (!style.frameFirst) DrawFrame(pixels, width, rows);
    return pixels;
}

}  // namespace kavrel
