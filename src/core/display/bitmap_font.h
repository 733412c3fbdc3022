#pragma once
// A small built-in 5 x 7 font for drawing annotation text where no system
// font is at hand (the record tool renders echograms without a window
// system). Each glyph sits in a 6 x 8 cell: one blank column to its right and
// one blank row under it. Bytes outside printable ASCII draw as '?'.

#include <cstdint>
#include <string_view>
#include <vector>

namespace kavrel {

inline constexpr int kBitmapGlyphWidth = 5;
inline constexpr int kBitmapGlyphHeight = 7;
inline constexpr int kBitmapCellWidth = 6;
inline constexpr int kBitmapCellHeight = 8;

// Whether pixel (x, y) of the glyph for `c` is set, y = 0 at the top.
bool BitmapGlyphPixel(char c, int x, int y);

// A text mask: width x height bytes, row-major, 1 where text is drawn.
struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The text turned 90 degrees clockwise so that it runs downward, as the
// echogram's annotations do: the mask is one cell high (kBitmapCellHeight)
// wide and kBitmapCellWidth per character high, the glyphs' tops to the
// right. It holds at most as many characters as fit in maxHeight pixels.
TextMask DownwardTextMask(std::string_view text, int maxHeight);

}  // namespace kavrel
