#pragma once
// The status strip: one label per health item (sensor link, GPS, bottom,
// recording, printer). Each shows its words and a colour for its level;
// the words alone carry the meaning, the colour only catches the eye.

#include <QWidget>

#include "core/panel/gps_status.h"
#include "core/panel/status_strip.h"

class QLabel;

namespace kavrel {

class StatusStripBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusStripBar(QWidget* parent = nullptr);

    void ShowLink(const HealthItem& item);
    void ShowGps(const GpsStatus& status);
    void ShowBottom(const HealthItem& item);
    void ShowRecording(const HealthItem& item);
    void ShowPrinter(const HealthItem& item);
    // Dim colours for a dark window (dusk and night).
    void SetDark(bool dark);

    QLabel* LinkLabel() const { return link_; }
    QLabel* GpsLabel() const { return gps_; }
    QLabel* BottomLabel() const { return bottom_; }
    QLabel* RecordingLabel() const { return recording_; }
    QLabel* PrinterLabel() const { return printer_; }

private:
    void Show(QLabel* label, const HealthItem& item);

    QLabel* link_;
    QLabel* gps_;
    QLabel* bottom_;
    QLabel* recording_;
    QLabel* printer_;
    bool dark_ = false;
};

}  // namespace kavrel
