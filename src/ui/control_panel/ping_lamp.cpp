#include "ui/control_panel/ping_lamp.h"

#include <QPainter>

namespace kavrel {

PingLamp::PingLamp(QWidget* parent) : QWidget(parent) {
    setFixedSize(10, 10);
    // It blinks twice a ping: filling its own background keeps each blink
    // from repainting the panel behind it.
    setAutoFillBackground(true);
    offTimer_.setSingleShot(true);
    offTimer_.setInterval(kLitMs);
    connect(&offTimer_, &QTimer::timeout, this, [this] {
        lit_ = false;
        update();
    });
}

void PingLamp::Light() {
    lit_ = true;
    offTimer_.start();
    update();
}

const QPixmap& PingLamp::Image(bool lit) {
    // Drawn once: the lamp changes twenty times a second at full ping rate.
    QPixmap& image = lit ? litImage_ : unlitImage_;
    const qreal ratio = devicePixelRatioF();
    if (image.isNull() || image.devicePixelRatio() != ratio) {
        image = QPixmap(size() * ratio);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(20, 20, 20));
        p.setBrush(lit ? QColor(50, 255, 50) : QColor(0, 70, 0));
        p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }
    return image;
}

void PingLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, Image(lit_));
}

}  // namespace kavrel
