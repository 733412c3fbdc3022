/*
 * A popup that shows the picker colours as a grid with a More... button under it. Mouse moves and
 * arrow keys shift a highlight, emitting highlighted for each new cell. Return, Space or a click
 * choose; Escape or a release outside cancel. Every exit goes through Finish, which emits chosen
 * or cancelled once, guarded by finished_, then hides and schedules deletion. hideEvent sends a
 * close made by the window system down the same path. The highlight is a PopupCell whose negative
 * rows stand for no cell and for More.
 */
#include "ui/colour_picker/colour_popup.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include "ui/colour_picker/picker_colours.h"
#include "ui/colour_picker/rgb_conversion.h"

namespace kavrel {

// Wraps left and right within a row; vertical moves leave the grid for More from the top or bottom
// row, e.g. Up from (0, 3) goes to More and Down from More goes to (0, 0).
PopupCell MoveHighlight(PopupCell from, int key) {
    const int lastRow = kPickerRows - 1;
    const int lastColumn = kPickerColumns - 1;
    // With nothing highlighted yet, Right and Down start at the first cell, Left at the last, and
    // Up at the first cell of the last row.
    if (from.row == PopupCell::kNone) {
        switch (key) {
            case Qt::Key_Right:
            case Qt::Key_Down:
                return {0, 0};
            case Qt::Key_Left:
                return {lastRow, lastColumn};
            case Qt::Key_Up:
                return {lastRow, 0};
            default:
                return from;
        }
    }
    if (from.row == PopupCell::kMore) {
        // Down wraps round to the top of the grid, Up back to its last row.
        if (key == Qt::Key_Down) return {0, 0};
        if (key == Qt::Key_Up) return {lastRow, 0};
        return from;
    }
    switch (key) {
        case Qt::Key_Right:
            return {from.row, from.column == lastColumn ? 0 : from.column + 1};
        case Qt::Key_Left:
            return {from.row, from.column == 0 ? lastColumn : from.column - 1};
        case Qt::Key_Down:
            return from.row == lastRow ? PopupCell{PopupCell::kMore, 0}
                                       : PopupCell{from.row + 1, from.column};
        case Qt::Key_Up:
            return from.row == 0 ? PopupCell{PopupCell::kMore, 0}
                                 : PopupCell{from.row - 1, from.column};
        default:
            return from;
    }
}

ColourPopup::ColourPopup(const QColor& initial, MoreColours moreColours, QWidget* parent)
    : QWidget(parent, Qt::Popup), initial_(initial), moreColours_(std::move(moreColours)) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The border is at least 2 px even where the style reports a thinner frame.
    border_ = std::max(2, style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const int gridWidth = kPickerColumns * kCellSize;
    const int moreHeight = fontMetrics().height() + 2 * border_ + 4;
    // Vertically there is one border above the grid, one between the grid and More and one below;
    // MoreRect depends on this layout when it derives its height.
    setFixedSize(gridWidth + 2 * border_, kPickerRows * kCellSize + moreHeight + 3 * border_);
    // Preselects the first cell whose colour equals the initial one; if none matches, the
    // highlight keeps its initial value.
    for (int i = 0; i < static_cast<int>(kPickerColours.size()); ++i) {
        if (ToQColor(kPickerColours[static_cast<std::size_t>(i)].colour) == initial_) {
            highlight_ = {i / kPickerColumns, i % kPickerColumns};
            break;
        }
    }
}

void ColourPopup::ShowAt(const QPoint& below, int aboveY) {
    QPoint pos = below;
    if (const QScreen* screen = QGuiApplication::screenAt(below)) {
        const QRect area = screen->availableGeometry();
        // Clamped to the screen's available area horizontally; a popup that would pass the bottom
        // is flipped so its bottom edge meets aboveY.
        if (pos.x() + width() > area.right()) pos.setX(area.right() - width());
        if (pos.x() < area.left()) pos.setX(area.left());
        if (pos.y() + height() > area.bottom()) pos.setY(aboveY - height());
    }
    move(pos);
    show();
    // Focus is needed for arrow keys to reach keyPressEvent.
    setFocus();
}

QRect ColourPopup::CellRect(int row, int column) const {
    return QRect(border_ + column * kCellSize, border_ + row * kCellSize, kCellSize, kCellSize);
}

QRect ColourPopup::MoreRect() const {
    const int top = border_ * 2 + kPickerRows * kCellSize;
    return QRect(border_, top, kPickerColumns * kCellSize, height() - top - border_);
}

PopupCell ColourPopup::CellAt(const QPoint& pos) const {
    // More is tested first because it lies below the grid's rows.
    if (MoreRect().contains(pos)) return {PopupCell::kMore, 0};
    const int column = (pos.x() - border_) / kCellSize;
    const int row = (pos.y() - border_) / kCellSize;
    // Integer division truncates toward zero, so a point 1 px left of the border still gives
    // column 0; the explicit border checks catch that case.
    if (pos.x() < border_ || pos.y() < border_ || column >= kPickerColumns || row >= kPickerRows) {
        return {};
    }
    return {row, column};
}

QColor ColourPopup::ColourOf(PopupCell cell) const {
    // Both sentinel rows give the initial colour, so highlighting More shows the colour from
    // before the popup again.
    if (cell.row < 0) return initial_;
    return ToQColor(
        kPickerColours[static_cast<std::size_t>(cell.row * kPickerColumns + cell.column)].colour);
}

void ColourPopup::SetHighlight(PopupCell cell) {
    // Mouse moves inside the same cell emit nothing.
    if (cell == highlight_) return;
    highlight_ = cell;
    update();
    emit highlighted(ColourOf(cell));
}

void ColourPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int row = 0; row < kPickerRows; ++row) {
        for (int column = 0; column < kPickerColumns; ++column) {
            const QRect cell = CellRect(row, column);
            const bool lit = highlight_ == PopupCell{row, column};
            if (lit) {
                p.fillRect(cell, palette().highlight());
            }
            p.setPen(palette().color(QPalette::Mid));
            const QRect swatch = cell.adjusted(3, 3, -3, -3);
            p.fillRect(
                swatch,
                ToQColor(kPickerColours[static_cast<std::size_t>(row * kPickerColumns + column)]
                             .colour));
            p.drawRect(swatch.adjusted(0, 0, -1, -1));
        }
    }
    QStyleOptionButton more;
    more.initFrom(this);
    more.rect = MoreRect();
    more.text = tr("More...");
    // More looks pressed and focused while it holds the highlight.
    more.state |= highlight_.row == PopupCell::kMore ? QStyle::State_HasFocus | QStyle::State_Sunken
                                                     : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButton, &more, &p, this);
}

void ColourPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            SetHighlight(MoveHighlight(highlight_, event->key()));
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // With nothing highlighted this chooses the initial colour.
            Choose(highlight_);
            return;
        case Qt::Key_Escape:
            Finish(false, initial_);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ColourPopup::mouseMoveEvent(QMouseEvent* event) {
    const PopupCell cell = CellAt(event->position().toPoint());
    // Moves over the border keep the last highlight.
    if (cell.row != PopupCell::kNone) SetHighlight(cell);
}

void ColourPopup::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A popup window also receives mouse releases outside itself; those cancel.
    if (!rect().contains(event->position().toPoint())) {
        Finish(false, initial_);
        return;
    }
    const PopupCell cell = CellAt(event->position().toPoint());
    if (cell.row == PopupCell::kNone) return;  // on the border: keep choosing
    Choose(cell);
}

void ColourPopup::Choose(PopupCell cell) {
    if (cell.row != PopupCell::kMore) {
        Finish(true, ColourOf(cell));
        return;
    }
    // The popup goes away first: the colour dialog is a window of its own
    // and would otherwise close the popup under it.
    finished_ = true;
    hide();
    std::optional<QColor> colour;
    // No handler and a cancelled dialog both end as a choice of the initial colour, not a cancel.
    if (moreColours_) colour = moreColours_(initial_, parentWidget());
    finished_ = false;
    Finish(true, colour.value_or(initial_));
}

void ColourPopup::Finish(bool choice, const QColor& colour) {
    // Ensures one emission even when both Finish and hideEvent are reached.
    if (finished_) return;
    finished_ = true;
    if (choice) {
        emit chosen(colour);
    } else {
        emit cancelled(initial_);
    }
    hide();
    // Deletion is deferred because Finish runs inside this widget's own event handlers.
    deleteLater();
}

void ColourPopup::hideEvent(QHideEvent* event) {
    // A click elsewhere closes a popup without a release inside it.
    QWidget::hideEvent(event);
    // Finish's own hide finds finished_ already set, so this does not recurse.
    if (!finished_) Finish(false, initial_);
}

bool ColourPopup::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const PopupCell cell = CellAt(help->pos());
        // Tooltips show a grid cell's name; passing the cell's rect hides the tip once the cursor
        // leaves that cell. Returning true keeps the default tooltip handling out.
        if (cell.row >= 0) {
            QToolTip::showText(
                help->globalPos(),
                QString::fromLatin1(kPickerColours[static_cast<std::size_t>(
                                                       cell.row * kPickerColumns + cell.column)]
                                        .name),
                this, CellRect(cell.row, cell.column));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace kavrel
