/*
 * Paints the items onto a grey image filled with the paper shade, inside a one-pixel frame, using
 * an unantialiased bold font. Once the painter has finished, the pixels are copied out row by row
 * into width*rows bytes, with pixel (x, y) at index y*width + x.
 */
#include "platform/qt_text_strip_renderer.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace kavrel {

std::vector<std::uint8_t> QtTextStripRenderer::RenderStrip(int width, int rows,
                                                           const std::vector<TextStripItem>& items,
                                                           const TextStripStyle& style) {
    // A size that is not positive, or an image that cannot be allocated, gives an empty strip.
    if (width <= 0 || rows <= 0) return {};
    QImage image(width, rows, QImage::Format_Grayscale8);
    if (image.isNull()) return {};
    image.fill(kStripPaper);
    {
        QPainter painter(&image);
        QFont font(QString::fromLatin1(kStripFontFamily));
        font.setPixelSize(kStripFontPixels);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        auto frame = [&] {
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(0, 0, width - 1, rows - 1);
        };
        // Drawn first, the frame can be covered by text boxes; drawn last, it lies over them.
        if (style.frameFirst) frame();
        // Opaque: black text on a yellow box, which lands as grey 215 here.
        // Transparent: white text alone, which is paper and does not print.
        painter.setBackgroundMode(style.transparent ? Qt::TransparentMode : Qt::OpaqueMode);
        painter.setBackground(QColor(255, 255, 0));
        painter.setPen(style.transparent ? Qt::white : Qt::black);
        // Each baseline sits at the ascent, so the tallest glyphs touch row 0 and anything below
        // the last row is cut off.
        const int ascent = painter.fontMetrics().ascent();
        for (const TextStripItem& item : items) {
            painter.drawText(item.x, ascent, QString::fromStdString(item.text));
        }
        if (!style.frameFirst) frame();
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * rows);
    // Copied one scanline at a time because QImage pads rows to 32-bit alignment: a width of 10
    // has 12-byte scanlines.
    for (int y = 0; y < rows; ++y) {
        const uchar* line = image.constScanLine(y);
        std::copy(line, line + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return pixels;
}

}  // namespace kavrel
