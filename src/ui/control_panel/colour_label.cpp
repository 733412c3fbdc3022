/*
 * Draws a framed label and lays out its text once per change, painting it either as a prebuilt
 * glyph run or with ordinary drawText. setText and font changes go through LayOutText, which picks
 * the path, measures the text and only ever raises widestText_, the width sizeHint reads. Colours
 * live in the widget's palette: Window fills the background and WindowText is the pen. The font
 * setters reach changeEvent, which rebuilds the layout for the new font.
 */
#include "ui/control_panel/colour_label.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace kavrel {
namespace {
constexpr int kMargin = 2;
}

ColourLabel::ColourLabel(const QString& text, QWidget* parent) : QFrame(parent), text_(text) {
    // This auto-fill is what paints QPalette::Window, so SetBackgroundColour takes effect without
    // any drawing here.
    setAutoFillBackground(true);
    LayOutText();
}

void ColourLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    LayOutText();
    // Only the area inside the frame is repainted, and no relayout is asked for unless LayOutText
    // found a wider text.
    update(contentsRect());
}

void ColourLabel::LayOutText() {
    if (!rawFont_.isValid()) rawFont_ = QRawFont::fromFont(font());
    const QList<quint32> indexes =
        rawFont_.isValid() ? rawFont_.glyphIndexesForString(text_) : QList<quint32>{};
    // Glyph index 0 is a font's missing glyph, and a count that differs from the character count
    // means the text does not map one character to one glyph; either case falls back to drawText.
    plainGlyphs_ = rawFont_.isValid() && indexes.size() == text_.size() && !indexes.contains(0);
    if (plainGlyphs_) {
        const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(indexes);
        QList<QPointF> positions;
        positions.reserve(advances.size());
        qreal x = 0;
        // Positions are running sums of the advances. For example, advances 7, 7 and 4 give
        // positions 0, 7 and 14 and a width of qCeil(18) = 18.
        for (const QPointF& a : advances) {
            positions.append(QPointF(x, 0));
            x += a.x();
        }
        glyphs_.setRawFont(rawFont_);
        glyphs_.setGlyphIndexes(indexes);
        glyphs_.setPositions(positions);
        textWidth_ = qCeil(x);
    } else {
        glyphs_.clear();
        textWidth_ = fontMetrics().horizontalAdvance(text_);
    }
    // The hint only grows, so a narrower text never shrinks the label.
    if (textWidth_ > widestText_) {
        widestText_ = textWidth_;
        updateGeometry();
    }
}

void ColourLabel::setAlignment(Qt::Alignment alignment) {
    if (alignment_ == alignment) return;
    alignment_ = alignment;
    update();
}

void ColourLabel::SetTextColour(const QColor& colour) {
    // Called on every refresh: a palette set again re-polishes the widget.
    if (palette().color(QPalette::WindowText) == colour) return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void ColourLabel::SetBackgroundColour(const QColor& colour) {
    if (palette().color(QPalette::Window) == colour) return;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void ColourLabel::SetFontHeight(int pixels) {
    QFont f = font();
    f.setPixelSize(pixels);
    // setFont sends a FontChange, and changeEvent then rebuilds the glyphs and width for the new
    // height.
    setFont(f);
}

void ColourLabel::SetBold(bool bold) {
    QFont f = font();
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(f);
}

void ColourLabel::SetItalic(bool italic) {
    QFont f = font();
    f.setItalic(italic);
    setFont(f);
}

void ColourLabel::SetSunken(bool sunken) {
    setFrameStyle(sunken ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    // Switching between Panel and NoFrame changes frameWidth, and with it the edge both size hints
    // add.
    updateGeometry();
}

QColor ColourLabel::TextColour() const {
    return palette().color(QPalette::WindowText);
}
QColor ColourLabel::BackgroundColour() const {
    return palette().color(QPalette::Window);
}

QSize ColourLabel::sizeHint() const {
    // For example, with a frame 1 pixel wide the edge is 2 * (1 + 2) = 6, so a widest text of 40
    // gives a hint of 46 pixels.
    const int edge = 2 * (frameWidth() + kMargin);
    return {widestText_ + edge, fontMetrics().height() + edge};
}

QSize ColourLabel::minimumSizeHint() const {
    const int edge = 2 * (frameWidth() + kMargin);
    // The width here is only the edges, so a layout may make the label narrower than its text; the
    // glyph path clips to the inside.
    return {edge, fontMetrics().height() + edge};
}

void ColourLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);  // the edge; the background is filled already
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect inside = contentsRect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (!plainGlyphs_) {
        p.drawText(inside, static_cast<int>(alignment_), text_);
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    int x = inside.left();
    if (alignment_ & Qt::AlignHCenter)
        x += (inside.width() - textWidth_) / 2;
    else if (alignment_ & Qt::AlignRight)
        x = inside.right() + 1 - textWidth_;
    // Centres one line of font height inside the label and puts the baseline at its ascent.
    const int baseline = inside.top() + (inside.height() - metrics.height()) / 2 + metrics.ascent();
    p.setClipRect(inside);
    p.drawGlyphRun(QPointF(x, baseline), glyphs_);
}

void ColourLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // Clears the raw font so LayOutText loads it from the new font, and restarts widestText_
        // so the hint can shrink to the new font's sizes.
        rawFont_ = QRawFont();
        widestText_ = 0;
        LayOutText();
        // Called even when the new text width is 0, where LayOutText would not raise the hint
        // itself.
        updateGeometry();
    }
    QFrame::changeEvent(event);
}

}  // namespace kavrel
