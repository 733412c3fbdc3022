/*
 * A push button that paints a colour swatch with a drop-down arrow. A click opens one ColourPopup
 * below it, and the button relays the popup's highlighted, chosen and cancelled signals as its
 * own. The colour held when the popup opens is kept so that a choice which leaves it unchanged
 * emits no selectionChanged. popup_ is a guarded pointer cleared when the popup reports its end,
 * and DropDown refuses to open a second popup while it is set.
 */
#include "ui/colour_picker/colour_picker.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace kavrel {

// Both colours start from the palette, so an unset picker looks like a plain button.
CColourPicker::CColourPicker(QWidget* parent)
    : QPushButton(parent),
      backgroundColour_(palette().color(QPalette::Button)),
      textColour_(palette().color(QPalette::ButtonText)) {
    // An invalid colour from the dialog means the operator cancelled; it is mapped to nullopt so
    // the popup falls back to its initial colour.
    moreColours_ = [](const QColor& initial, QWidget* owner) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, owner);
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    connect(this, &QPushButton::clicked, this, &CColourPicker::DropDown);
}

// Writes whichever colour the picker edits; both setters repaint.
void CColourPicker::SetColour(const QColor& colour) {
    if (editsText_) {
        SetTextColour(colour);
    } else {
        SetBackgroundColour(colour);
    }
}

void CColourPicker::SetBackgroundColour(const QColor& colour) {
    backgroundColour_ = colour;
    update();
}

void CColourPicker::SetTextColour(const QColor& colour) {
    textColour_ = colour;
    update();
}

void CColourPicker::SetMoreColours(ColourPopup::MoreColours moreColours) {
    moreColours_ = std::move(moreColours);
}

QSize CColourPicker::sizeHint() const {
    // Three button heights wide, e.g. a height of 30 gives 90x30.
    const int h = QPushButton::sizeHint().height();
    return {h * 3, h};
}

void CColourPicker::DropDown() {
    if (popup_) return;
    beforePopup_ = Colour();
    // The popup gets its own copy of the More... handler and this button as parent; it deletes
    // itself when it finishes.
    popup_ = new ColourPopup(beforePopup_, moreColours_, this);
    connect(popup_, &ColourPopup::highlighted, this, &CColourPicker::OnHighlighted);
    connect(popup_, &ColourPopup::chosen, this, &CColourPicker::OnChosen);
    connect(popup_, &ColourPopup::cancelled, this, &CColourPicker::OnCancelled);
    // The top edge's y is passed so the popup can open above the button when it would run off the
    // bottom of the screen.
    popup_->ShowAt(mapToGlobal(rect().bottomLeft()), mapToGlobal(rect().topLeft()).y());
    emit droppedDown(beforePopup_);
}

void CColourPicker::SetShown(const QColor& colour) {
    SetColour(colour);
}

void CColourPicker::OnHighlighted(const QColor& colour) {
    // selectionChanged is emitted on every highlight move whether or not the shown colour follows
    // it.
    if (trackSelection_) SetShown(colour);
    emit selectionChanged(colour);
}

void CColourPicker::OnChosen(const QColor& colour) {
    // Cleared now rather than left for the guarded pointer to null on deletion, so the next click
    // can open a new popup at once.
    popup_ = nullptr;  // it deletes itself
    SetColour(colour);
    emit closedUp(colour);
    emit selectionEnded(colour);
    // Compared with the colour at opening, not the shown one, so tracked highlights that end back
    // where they started emit nothing more.
    if (colour != beforePopup_) emit selectionChanged(colour);
}

void CColourPicker::OnCancelled(const QColor& initial) {
    popup_ = nullptr;
    // Restores the colour from before the popup, undoing anything the highlight tracking showed.
    SetColour(initial);
    emit closedUp(initial);
    emit selectionCancelled(initial);
}

void CColourPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The bevel is drawn without text so no label sits over the swatch.
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);

    // Inset by half the style's button margin plus 2 px, e.g. a margin of 6 gives 5; the arrow's
    // width is taken off the right.
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin) / 2 + 2;
    const int arrowWidth = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    const QRect face = rect().adjusted(margin, margin, -margin - arrowWidth, -margin);
    // A disabled picker shows the plain button colour instead of its own.
    p.fillRect(face, isEnabled() ? backgroundColour_ : palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(face.adjusted(0, 0, -1, -1));

    QStyleOption arrow;
    arrow.initFrom(this);
    // The arrow sits 2 px right of the swatch and spans the button's full height.
    arrow.rect = QRect(face.right() + 2, rect().top(), arrowWidth, rect().height());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame is drawn 2 px outside the swatch.
        focus.rect = face.adjusted(-2, -2, 2, 2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

}  // namespace kavrel
