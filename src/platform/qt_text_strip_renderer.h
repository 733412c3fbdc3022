#pragma once
// Text strips for the recorder drawn with Qt into an 8-bit grey image
// (index n is grey level n): a bold sans font 28 pixels high, cut off at the
// strip's last row as the recorder's strips always were.

#include <QString>

#include "core/printer/text_strip_renderer.h"

namespace kavrel {

inline constexpr const char* kStripFontFamily = "DejaVu Sans";

class QtTextStripRenderer final : public TextStripRenderer {
public:
    std::vector<std::uint8_t> RenderStrip(int width, int rows,
                                          const std::vector<TextStripItem>& items,
                                          const TextStripStyle& style) override;
};

}  // namespace kavrel
