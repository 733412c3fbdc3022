#include "ui/control_panel/colour_label.h"

#include <QEvent>
#include <QPainter>

namespace kavrel {
namespace {
constexpr int kMargin = 2;
}

ColourLabel::ColourLabel(const QString& text, QWidget* parent) : QFrame(parent), text_(text) {
    setAutoFillBackground(true);
    widestText_ = TextWidth(text_);
}

void ColourLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // The new text is measured when it is painted, where it is laid out anyway.
    update(contentsRect());
}

void ColourLabel::setAlignment(Qt::Alignment alignment) {
    if (alignment_ == alignment) return;
    alignment_ = alignment;
    update();
}

int ColourLabel::TextWidth(const QString& text) const {
    return fontMetrics().horizontalAdvance(text);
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
    updateGeometry();
}

QColor ColourLabel::TextColour() const {
    return palette().color(QPalette::WindowText);
}
QColor ColourLabel::BackgroundColour() const {
    return palette().color(QPalette::Window);
}

QSize ColourLabel::sizeHint() const {
    const int edge = 2 * (frameWidth() + kMargin);
    return {widestText_ + edge, fontMetrics().height() + edge};
}

QSize ColourLabel::minimumSizeHint() const {
    const int edge = 2 * (frameWidth() + kMargin);
    return {edge, fontMetrics().height() + edge};
}

void ColourLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);  // the edge; the background is filled already
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect inside = contentsRect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    QRect drawn;
    p.drawText(inside, static_cast<int>(alignment_), text_, &drawn);
    if (drawn.width() > widestText_) {
        widestText_ = drawn.width();
        updateGeometry();
    }
}

void ColourLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        widestText_ = TextWidth(text_);
        updateGeometry();
    }
    QFrame::changeEvent(event);
}

}  // namespace kavrel
