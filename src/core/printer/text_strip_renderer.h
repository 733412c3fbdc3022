#pragma once
// Renders the small text rasters the recorder prints across the paper: the
// range-marker labels and event annotations. The platform draws them with a
// real font; tools without a window system use the built-in bitmap font.

#include <cstdint>
#include <string>
#include <vector>

namespace kavrel {

struct TextStripItem {
    int x = 0;  // left edge of the text, in dots; its top is row 0
    std::string text;
};

struct TextStripStyle {
    // Transparent: text only, in white (which does not print). Otherwise
    // black text on a box of the background colour.
    bool transparent = false;
    // The one-pixel black frame around the strip is drawn before the texts
    // (range labels) or after them (annotations).
    bool frameFirst = false;
};

class TextStripRenderer {
public:
    virtual ~TextStripRenderer() = default;
    // A width x rows grey raster (0 black, 255 paper), top row first, filled
    // with 255 and drawn as the style says. Empty when nothing could be drawn.
    virtual std::vector<std::uint8_t> RenderStrip(int width, int rows,
                                                  const std::vector<TextStripItem>& items,
                                                  const TextStripStyle& style) = 0;
};

// Grey levels the strips use: full ink for text and frame; the opaque text
// box takes the grey of yellow (255, 255, 0), which prints light.
inline constexpr std::uint8_t kStripInk = 0;
inline constexpr std::uint8_t kStripPaper = 255;
inline constexpr std::uint8_t kStripTextBox = 215;
inline constexpr int kStripRows = 24;
inline constexpr int kStripFontPixels = 28;

}  // namespace kavrel
