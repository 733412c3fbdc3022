#pragma once
// The heading tape under the position read-outs ("Rose"): degree ticks and
// compass labels scrolling past a white centre line at the vessel heading.

#include <QWidget>

namespace kavrel {

class HeadingRose : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPixelsPerDegree = 3;

    explicit HeadingRose(QWidget* parent = nullptr);

    // Whole degrees; any value is wrapped into 0 .. 359.
    void SetHeading(int degrees);
    int Heading() const { return heading_; }

    QSize sizeHint() const override { return {200, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int heading_ = 0;
};

}  // namespace kavrel
