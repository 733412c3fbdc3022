/*
 * Paints a black strip whose ticks and labels scroll past a white centre line. Degrees lie
 * kPixelsPerDegree pixels apart, with the current heading under the line. SetHeading stores the
 * wrapped heading and repaints only when it changes. HeadingTickKind and HeadingLabel decide each
 * degree's tick length and text.
 */
#include "ui/control_panel/heading_rose.h"

#include <QPainter>

#include "core/panel/heading_tape.h"
#include "core/panel/panel_rules.h"
#include "ui/colour_picker/rgb_conversion.h"

namespace kavrel {

HeadingRose::HeadingRose(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Rose"));
    setWindowTitle(QStringLiteral("Rose"));
    setMinimumHeight(26);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HeadingRose::SetHeading(int degrees) {
    const int wrapped = WrapDegrees(degrees);
    // A heading that wraps to the value already shown causes no repaint.
    if (wrapped == heading_) return;
    heading_ = wrapped;
    update();
}

void HeadingRose::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor green = ToQColor(kReadoutGreen);
    p.fillRect(rect(), Qt::black);
    p.setPen(green);
    // The rectangle is shrunk by one so its right and bottom lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    p.setFont(f);
    const int centre = width() / 2;
    const int bottom = height() - 2;
    // Enough degrees to pass both edges. For example, a width of 200 gives centre 100 and span 34,
    // so ticks run from x = -2 to 202.
    const int span = centre / kPixelsPerDegree + 1;
    for (int d = -span; d <= span; ++d) {
        // This is passed on unwrapped and can be below 0 or above 359 near north.
        const int degrees = heading_ + d;
        const int x = centre + d * kPixelsPerDegree;
        int length = 3;
        switch (HeadingTickKind(degrees)) {
            case HeadingTick::kLong:
                length = 9;
                break;
            case HeadingTick::kMedium:
                length = 6;
                break;
            case HeadingTick::kShort:
                break;
        }
        p.drawLine(x, bottom, x, bottom - length);
        const QString label = QString::fromStdString(HeadingLabel(degrees));
        if (!label.isEmpty()) {
            // The box is 30 pixels wide, centred on the tick, and ends 9 pixels above the
            // baseline, the length of the longest tick.
            p.drawText(QRect(x - 15, 1, 30, bottom - 9), Qt::AlignHCenter | Qt::AlignTop, label);
        }
    }
    // The centre line is drawn last so it stays on top of any tick or label at the centre.
    p.setPen(Qt::white);
    p.drawLine(centre, 1, centre, height() - 2);
}

}  // namespace kavrel
