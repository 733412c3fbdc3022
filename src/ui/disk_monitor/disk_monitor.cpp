/*
 * Wraps a DiskSpaceMonitor in a fixed-height strip. Each setter forwards to the monitor and then
 * calls AfterMeasure, which re-titles from the folder's mount point, restarts the timer at the
 * monitor's period and repaints. OnTimer either lets the monitor measure or, while the alarm
 * holds, only flips inverted_. Leaving the alarm is detected only in AfterMeasure. paintEvent
 * draws into an off-screen image so the whole picture can be inverted at once.
 */
#include "ui/disk_monitor/disk_monitor.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStorageInfo>

#include "core/util/disk_space.h"

namespace kavrel {
namespace {

const QColor kFreeColour(255, 0, 255);
const QColor kUsedColour(0, 0, 255);
const QColor kRecordingColour(0, 0, 255);
const QColor kRecordingOffColour(255, 0, 0);
// The bar's height in pixels, drawn below the title and legend.
constexpr int kBarHeight = 24;

QFont TitleFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

QFont LegendFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    return f;
}

// A dark top and left edge with a light bottom and right edge give the sunken look.
void DrawSunkenFrame(QPainter& p, const QRect& r, const QPalette& palette) {
    p.setPen(palette.color(QPalette::Dark));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette.color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

DiskMonitor::DiskMonitor(DiskSpaceMonitor::Measure measure, QWidget* parent)
    : QWidget(parent), monitor_(std::move(measure)), title_(QStringLiteral("Disk Monitor")) {
    setObjectName(QStringLiteral("DiskMonitor"));
    setWindowTitle(QStringLiteral("Disk Monitor"));
    // Clicks pass through to whatever is beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The timer starts only when a setter first calls AfterMeasure.
    connect(&timer_, &QTimer::timeout, this, &DiskMonitor::OnTimer);
}

void DiskMonitor::SetTitle(const QString& title) {
    title_ = title;
    update();
}

void DiskMonitor::SetFolder(const QString& folder) {
    monitor_.SetFolder(folder.toStdString());
    AfterMeasure();
}

void DiskMonitor::SetPeriod(int periodMs) {
    monitor_.SetPeriod(periodMs);
    AfterMeasure();
}

void DiskMonitor::SetThresholdMB(int megabytes) {
    monitor_.SetThresholdMB(megabytes);
    AfterMeasure();
}

void DiskMonitor::SetRecordFile(const QString& fileName, RecordFileSize size) {
    recordFileName_ = fileName;
    recordFileSize_ = std::move(size);
    update();
}

// With no size source the size reads 0; for example, "run.dat: 1024".
QString DiskMonitor::StatusText() const {
    if (recordFileName_.isEmpty()) return QStringLiteral("Recording Off");
    const quint64 bytes = recordFileSize_ ? recordFileSize_() : 0;
    return QStringLiteral("%1: %2").arg(recordFileName_).arg(bytes);
}

void DiskMonitor::AfterMeasure() {
    // The title names the disk being watched: its mount point.
    const QString folder = QString::fromStdString(monitor_.Folder());
    // An empty folder keeps the previous title.
    if (!folder.isEmpty()) {
        const QStorageInfo storage(folder);
        // The mount point when Qt recognises the path, otherwise the folder itself.
        title_ = storage.isValid() ? storage.rootPath() : folder;
    }
    // The inversion is cleared only when the alarm has ended; a held alarm keeps its blink phase.
    if (!monitor_.Alarm()) inverted_ = false;
    // The period the monitor wants now: one second while the alarm blinks.
    timer_.start(monitor_.TimerPeriodMs());
    update();
}

// While the alarm holds, no measurement is taken, so only a setter can end it. Entering the alarm
// starts inverted and restarts the timer at the alarm period.
void DiskMonitor::OnTimer() {
    if (monitor_.Alarm()) {
        inverted_ = !inverted_;
    } else {
        monitor_.OnTimer();
        if (monitor_.Alarm()) {
            inverted_ = true;
            timer_.start(monitor_.TimerPeriodMs());
        }
    }
    update();
}

void DiskMonitor::paintEvent(QPaintEvent*) {
    // Everything is painted here first, so invertPixels covers the bar, the legend and the text
    // together.
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    const QPalette& pal = palette();
    p.fillRect(image.rect(), pal.color(QPalette::Button));

    const QFont titleFont = TitleFont();
    const QFont legendFont = LegendFont();
    const int h = QFontMetrics(titleFont).height();
    // The bar starts two title lines down, below the title and the two-row legend.
    const QRect chart(0, 2 * h, width(), kBarHeight);
    const DiskSpace& space = monitor_.LastMeasurement();

    // Bar: free part from the left, used part to the right edge.
    const QRect inner = chart.adjusted(1, 1, -1, -1);
    const int freeEnd = inner.left() + FreeBarEnd(space.percentFree, inner.width());
    // inner.right() + 1 is one past the last pixel, so the free and used parts meet at freeEnd and
    // together fill the inner width.
    p.fillRect(QRect(inner.left(), inner.top(), freeEnd - inner.left(), inner.height()),
               kFreeColour);
    p.fillRect(QRect(freeEnd, inner.top(), inner.right() + 1 - freeEnd, inner.height()),
               kUsedColour);
    DrawSunkenFrame(p, chart, pal);

    // Legend: swatches down the top-right corner, labels right-aligned
    // beside them.
    p.setFont(legendFont);
    const int s = QFontMetrics(legendFont).height();
    const struct {
        QColor colour;
        std::string label;
    } segments[] = {{kFreeColour, monitor_.FreeLabel()}, {kUsedColour, monitor_.UsedLabel()}};
    int i = 0;
    for (const auto& segment : segments) {
        // Each swatch is a legend-line-sized square on the right edge, with row 0 free and row 1
        // used.
        const QRect swatch(width() - s, i * s, s, s);
        p.fillRect(swatch, segment.colour);
        DrawSunkenFrame(p, swatch, pal);
        p.setPen(pal.color(QPalette::WindowText));
        // The label box ends 3 px left of its swatch.
        p.drawText(QRect(0, swatch.top(), swatch.left() - 3, s), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(segment.label));
        ++i;
    }

    p.setFont(titleFont);
    if (!title_.isEmpty()) {
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(QRect(1, 1, width(), h), Qt::AlignLeft | Qt::AlignTop, title_);
    }
    // Blue while recording, red when off.
    p.setPen(recordFileName_.isEmpty() ? kRecordingOffColour : kRecordingColour);
    p.drawText(QRect(chart.left(), chart.bottom() + 2, width(), h), Qt::AlignLeft | Qt::AlignTop,
               StatusText());
    p.end();

    // Inverted after painting, so each blink tick flips the whole control.
    if (inverted_) image.invertPixels();
    QPainter(this).drawImage(0, 0, image);
}

}  // namespace kavrel
