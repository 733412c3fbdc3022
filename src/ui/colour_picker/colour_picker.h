#pragma once
// A push button that shows a colour and, when clicked, drops down a grid of
// 40 named colours with "More..." for any other (ColourPopup).
//
// The button holds a background and a text colour and edits one of them
// (the background unless told otherwise). Its signals tell the dialog that
// owns it what happens:
//   droppedDown(colour)        the popup opened, with the current colour
//   selectionChanged(colour)   the highlight moved, or a choice changed the colour
//   closedUp(colour)           the popup closed
//   selectionEnded(colour)     the operator chose a colour
//   selectionCancelled(colour) the operator cancelled; the colour is back to
//                              what it was before the popup opened

#include <QColor>
#include <QPointer>
#include <QPushButton>

#include "ui/colour_picker/colour_popup.h"

namespace kavrel {

class CColourPicker : public QPushButton {
    Q_OBJECT
public:
    explicit CColourPicker(QWidget* parent = nullptr);

    // The edited colour (background or text, see SetEditsText).
    QColor Colour() const { return editsText_ ? textColour_ : backgroundColour_; }
    void SetColour(const QColor& colour);

    QColor BackgroundColour() const { return backgroundColour_; }
    QColor TextColour() const { return textColour_; }
    void SetBackgroundColour(const QColor& colour);
    void SetTextColour(const QColor& colour);
    void SetEditsText(bool editsText) { editsText_ = editsText; }

    // When on, the shown colour follows the popup's highlight while it is open.
    void SetTrackSelection(bool on) { trackSelection_ = on; }

    // How "More..." asks for a colour; the platform colour dialog by default.
    void SetMoreColours(ColourPopup::MoreColours moreColours);

    // The open popup, or null.
    ColourPopup* Popup() const { return popup_; }

    QSize sizeHint() const override;

signals:
    void selectionChanged(const QColor& colour);
    void droppedDown(const QColor& colour);
    void closedUp(const QColor& colour);
    void selectionEnded(const QColor& colour);
    void selectionCancelled(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DropDown();
    void OnHighlighted(const QColor& colour);
    void OnChosen(const QColor& colour);
    void OnCancelled(const QColor& initial);
    void SetShown(const QColor& colour);

    QColor backgroundColour_;
    QColor textColour_;
    bool editsText_ = false;
    bool trackSelection_ = false;
    QColor beforePopup_;
    ColourPopup::MoreColours moreColours_;
    QPointer<ColourPopup> popup_;
};

}  // namespace kavrel
