#include "ui/control_panel/colour_label.h"

#include <QEvent>

namespace kavrel {

ColourLabel::ColourLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAutoFillBackground(true);
    setMargin(2);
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
}

QColor ColourLabel::TextColour() const {
    return palette().color(QPalette::WindowText);
}
QColor ColourLabel::BackgroundColour() const {
    return palette().color(QPalette::Window);
}

}  // namespace kavrel

namespace kavrel {

QSize ColourLabel::sizeHint() const {
    if (!sizeHint_.isValid()) sizeHint_ = QLabel::sizeHint();
    return sizeHint_;
}

QSize ColourLabel::minimumSizeHint() const {
    if (!minimumSizeHint_.isValid()) minimumSizeHint_ = QLabel::minimumSizeHint();
    return minimumSizeHint_;
}

void ColourLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        sizeHint_ = QSize();
        minimumSizeHint_ = QSize();
    }
    QLabel::changeEvent(event);
}

}  // namespace kavrel
