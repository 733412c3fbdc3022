#pragma once
// The drop-down grid of the colour picker: 40 named colours in 8 columns and
// 5 rows, and a "More..." button below them for any other colour.
//
// Mouse: moving highlights, releasing inside chooses, releasing outside (or
// any click that closes the popup) cancels. Keys: Right/Left move along the
// row and wrap at its ends; Down/Up move along the column and, past the last
// or first row, land on "More..."; Enter chooses, Escape cancels.

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

namespace kavrel {

// A highlighted place in the popup.
struct PopupCell {
    static constexpr int kNone = -1;
    static constexpr int kMore = -2;
    int row = kNone;  // 0..4, kNone or kMore
    int column = 0;

    friend bool operator==(const PopupCell&, const PopupCell&) = default;
};

// The highlight after an arrow key (Qt::Key_Left/Right/Up/Down).
PopupCell MoveHighlight(PopupCell from, int key);

class ColourPopup : public QWidget {
    Q_OBJECT
public:
    // Asks the operator for any colour, starting at the given one; nothing
    // when cancelled.
    using MoreColours =
        std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;

    static constexpr int kCellSize = 18;

    ColourPopup(const QColor& initial, MoreColours moreColours, QWidget* parent = nullptr);

    // Shows the popup with its top-left corner at `below` (global), moved so
    // that it stays on the screen; above `aboveY` when it would pass the
    // bottom edge.
    void ShowAt(const QPoint& below, int aboveY);

    PopupCell Highlight() const { return highlight_; }
    QColor InitialColour() const { return initial_; }

signals:
    void highlighted(const QColor& colour);  // the highlight moved
    void chosen(const QColor& colour);       // ended with a choice
    void cancelled(const QColor& initial);   // ended without one

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect CellRect(int row, int column) const;
    QRect MoreRect() const;
    PopupCell CellAt(const QPoint& pos) const;
    QColor ColourOf(PopupCell cell) const;
    void SetHighlight(PopupCell cell);
    void Choose(PopupCell cell);
    void Finish(bool choice, const QColor& colour);

    QColor initial_;
    MoreColours moreColours_;
    PopupCell highlight_;
    int border_ = 2;
    bool finished_ = false;
};

}  // namespace kavrel
