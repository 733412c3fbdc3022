#pragma once
// Text strips drawn with the built-in 5 x 7 font, each pixel three dots
// square, for programs without a window system (znt print). The layout
// follows the platform's renderer: black text on a light box, or white
// text only when transparent, and the black frame around the strip.

#include "core/printer/text_strip_renderer.h"

namespace kavrel {

class BitmapTextStripRenderer final : public TextStripRenderer {
public:
    std::vector<std::uint8_t> RenderStrip(int width, int rows,
                                          const std::vector<TextStripItem>& items,
                                          const TextStripStyle& style) override;
};

}  // namespace kavrel
