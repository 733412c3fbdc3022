/*
 * Paints a depth scale from the ticks, labels and band that its ScaleModel computes, and turns
 * mouse presses, moves, releases and leaving into model calls. Each setter hands its value to the
 * model or to a colour field and schedules a repaint. Any notice a model call returns goes through
 * Notify, which emits ModifyZoom or FinalZoom with the band's top and bottom in percent. The
 * model's length follows the widget's height: it is set in the constructor and again on every
 * resize.
 */
#include "ui/echogram/scale_wnd.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavrel {
namespace {

constexpr QColor kHandleFace{192, 192, 192};

}  // namespace

ScaleWnd::ScaleWnd(QWidget* parent) : QWidget(parent) {
    font_.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font_.setPixelSize(14);
    font_.setWeight(QFont::Light);
    // Mouse tracking delivers moves with no button held, so the cursor can change over a handle
    // before any drag starts.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent fills the whole rect first, so Qt need not clear the background beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The model works in pixels of height; this is the widget's initial height, and resizeEvent
    // sets it again once the layout sizes the widget.
    model_.SetLength(height());
}

void ScaleWnd::SetSpan(double value) {
    model_.SetSpan(value);
    update();
}

void ScaleWnd::SetStart(double value) {
    model_.SetStart(value);
    update();
}

void ScaleWnd::SetBackgroundColour(QColor colour) {
    background_ = colour;
    update();
}

void ScaleWnd::SetLineColour(QColor colour) {
    line_ = colour;
    update();
}

void ScaleWnd::SetTextColour(QColor colour) {
    text_ = colour;
    update();
}

void ScaleWnd::SetValueMultiplier(double k) {
    model_.SetValueMultiplier(k);
    update();
}

void ScaleWnd::SetPrecision(int digits) {
    model_.SetPrecision(digits);
    update();
}

void ScaleWnd::SetUnitsLabel(const QString& label) {
    model_.SetUnitsLabel(label.toStdString());
    update();
}

void ScaleWnd::SetBand(bool enable, int topPx, int bottomPx) {
    // The model's notice is emitted before the repaint, so the pane hears of a newly enabled band
    // at once.
    Notify(model_.SetBand(enable, topPx, bottomPx));
    update();
}

void ScaleWnd::EnableTopHandle(bool enabled) {
    model_.EnableTopHandle(enabled);
}

QRect ScaleWnd::TopHandleRect() const {
    // A handle spans the full width and is 2 × kHandleHalfHeight tall, centred on the band edge's
    // pixel row.
    return QRect(0, model_.BandTopPx() - ScaleModel::kHandleHalfHeight, width(),
                 2 * ScaleModel::kHandleHalfHeight);
}

QRect ScaleWnd::BottomHandleRect() const {
    return QRect(0, model_.BandBottomPx() - ScaleModel::kHandleHalfHeight, width(),
                 2 * ScaleModel::kHandleHalfHeight);
}

void ScaleWnd::Notify(ScaleNotice notice) {
    // Only kModifyZoom and kFinalZoom emit signals; every other notice is dropped here.
    if (notice == ScaleNotice::kModifyZoom) {
        emit ModifyZoom(model_.GetBandTopPercent(), model_.GetBandBottomPercent());
    } else if (notice == ScaleNotice::kFinalZoom) {
        emit FinalZoom(model_.GetBandTopPercent(), model_.GetBandBottomPercent());
    }
}

void ScaleWnd::DrawHandle(QPainter& p, const QRect& r) const {
    p.fillRect(r, kHandleFace);
    // Raised edge: light top and left, dark bottom and right.
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(Qt::black);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void ScaleWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, background_);
    p.setPen(line_);
    // Shrinking the rect by one pixel keeps the outline's right and bottom edges inside the
    // widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setFont(font_);
    const QFontMetrics metrics(font_);
    for (const ScaleTick& t : model_.Ticks()) {
        p.setPen(line_);
        // Each tick runs from the left edge kMajorTickLength pixels inward, and its label is drawn
        // just past the tick's end.
        p.drawLine(ScaleModel::kMajorTickLength, t.position, 0, t.position);
        if (model_.MinorTicks()) {
            p.drawLine(ScaleModel::kMinorTickLength, t.minorPosition, 0, t.minorPosition);
        }
        p.setPen(text_);
        // Label with its top-left corner at the tick's end.
        p.drawText(ScaleModel::kMajorTickLength, t.position + metrics.ascent(),
                   QString::fromStdString(t.label));
    }
    p.setPen(text_);
    const QString units = QString::fromStdString(model_.UnitsLabel());
    // The rect is inset 2 px, so the unit label stays clear of the outline in the bottom-right
    // corner.
    p.drawText(QRect(0, 0, r.width() - 2, r.height() - 2), Qt::AlignRight | Qt::AlignBottom, units);
    if (model_.BandEnabled()) {
        // The bottom handle is drawn whenever the band is shown; the top handle is drawn only
        // while it is enabled.
        if (model_.TopHandleEnabled()) DrawHandle(p, TopHandleRect());
        DrawHandle(p, BottomHandleRect());
    }
}

void ScaleWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    model_.SetLength(height());
    update();
}

void ScaleWnd::mousePressEvent(QMouseEvent* event) {
    // Only left-button presses reach the model; the base handler still runs for every button.
    if (event->button() == Qt::LeftButton) model_.Press(event->position().toPoint().y());
    QWidget::mousePressEvent(event);
}

void ScaleWnd::mouseMoveEvent(QMouseEvent* event) {
    const int y = event->position().toPoint().y();
    if (model_.BandEnabled()) {
        // The hand cursor shows over a draggable handle or while a drag is under way, that is,
        // while DragState is nonzero.
        setCursor(model_.DraggableHandleAt(y) != ScaleHandle::kNone || model_.DragState() != 0
                      ? Qt::PointingHandCursor
                      : Qt::ArrowCursor);
    }
    // Move is told whether the left button is still held, so the model can tell a drag from
    // hovering; a repaint follows only when it returns a notice.
    const ScaleNotice notice = model_.Move(y, (event->buttons() & Qt::LeftButton) != 0);
    if (notice != ScaleNotice::kNone) {
        Notify(notice);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void ScaleWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Notify(model_.Release());
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void ScaleWnd::leaveEvent(QEvent* event) {
    // Leaving the widget is passed to the model and its notice is emitted; no repaint is scheduled
    // here.
    Notify(model_.Leave());
    QWidget::leaveEvent(event);
}

}  // namespace kavrel
