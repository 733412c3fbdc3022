#include "ui/colour_picker/ramp_preview.h"

#include <QPainter>

#include "core/display/palette.h"

namespace kavrel {

RampPreview::RampPreview(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RampPreview::SetColours(Rgb low, Rgb high) {
    low_ = low;
    high_ = high;
    update();
}

void RampPreview::paintEvent(QPaintEvent*) {
    // The same gradient the Custom palette is built from, so the strip shows
    // exactly the colours the echogram will use.
    const PaletteTable ramp = CustomGradient(low_, high_);
    QPainter p(this);
    const int w = width();
    for (int i = 0; i < 256; ++i) {
        const int x0 = i * w / 256;
        const int x1 = (i + 1) * w / 256;
        if (x1 <= x0) continue;
        const std::size_t k = 4 * static_cast<std::size_t>(i);
        p.fillRect(QRect(x0, 0, x1 - x0, height()), QColor(ramp[k], ramp[k + 1], ramp[k + 2]));
    }
}

}  // namespace kavrel
