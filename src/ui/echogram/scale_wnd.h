#pragma once
// The depth scale beside an echogram: ticks, labels and the unit label for
// the depth interval its echogram shows, and, while zooming, two handles
// that mark a band. Dragging a handle reports the band to the pane as two
// notices: ModifyZoom while it moves ("SCALEWINDOW_MODIFY_ZOOM") and
// FinalZoom when the drag ends ("SCALEWINDOW_FINAL_ZOOM"), each with the
// band's top and bottom in whole percent of the scale's length. The geometry
// lives in ScaleModel; this widget paints it and forwards the mouse.

#include <QColor>
#include <QFont>
#include <QWidget>

#include "core/display/scale_model.h"

namespace kavrel {

class ScaleWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kModifyZoomMessage = "SCALEWINDOW_MODIFY_ZOOM";
    static constexpr const char* kFinalZoomMessage = "SCALEWINDOW_FINAL_ZOOM";

    explicit ScaleWnd(QWidget* parent = nullptr);

    void SetSpan(double value);
    void SetStart(double value);
    void SetBackgroundColour(QColor colour);
    void SetLineColour(QColor colour);
    void SetTextColour(QColor colour);
    void SetValueMultiplier(double k);
    void SetPrecision(int digits);
    void SetUnitsLabel(const QString& label);
    // Shows (or hides) the band; reports ModifyZoom when it is enabled.
    void SetBand(bool enable, int topPx, int bottomPx);
    void EnableTopHandle(bool enabled);

    double GetBandTopValue() const { return model_.GetBandTopValue(); }
    double GetBandBottomValue() const { return model_.GetBandBottomValue(); }
    void SetBandTopValue(double v) { model_.SetBandTopValue(v); }
    int SetBandBottomValue(double v) { return model_.SetBandBottomValue(v); }
    int GetBandTopPercent() const { return model_.GetBandTopPercent(); }
    int GetBandBottomPercent() const { return model_.GetBandBottomPercent(); }

    ScaleModel& Model() { return model_; }
    const ScaleModel& Model() const { return model_; }
    QRect TopHandleRect() const;
    QRect BottomHandleRect() const;

signals:
    void ModifyZoom(int topPercent, int bottomPercent);
    void FinalZoom(int topPercent, int bottomPercent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Notify(ScaleNotice notice);
    void DrawHandle(QPainter& p, const QRect& r) const;

    ScaleModel model_;
    QColor background_ = Qt::black;
    QColor line_ = QColor(0, 255, 255);
    QColor text_ = QColor(255, 255, 0);
    QFont font_;
};

}  // namespace kavrel
