#pragma once
// A strip showing the 256-step colour ramp of the Custom palette: band i
// spans trunc(i * width / 256) to trunc((i + 1) * width / 256).

#include <QWidget>

#include "core/display/colour.h"

namespace kavrel {

class RampPreview : public QWidget {
    Q_OBJECT
public:
    explicit RampPreview(QWidget* parent = nullptr);
    void SetColours(Rgb low, Rgb high);
    QSize sizeHint() const override { return {256, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Rgb low_ = kBlack;
    Rgb high_ = kWhite;
};

}  // namespace kavrel
