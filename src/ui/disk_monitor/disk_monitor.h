#pragma once
// The disk monitor under the palette controls: a bar of free (magenta) and
// used (blue) space on the disk that holds the recording folder, a legend in
// whole megabytes, the disk as title, and below the bar the record file being
// written with its size, or "Recording Off". When free space falls to the
// alarm threshold the whole control blinks in inverse video once a second
// until the folder, the period or the threshold is set again and finds room.

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/util/disk_space.h"

namespace kavrel {

class DiskMonitor : public QWidget {
    Q_OBJECT
public:
    using RecordFileSize = std::function<quint64()>;

    static constexpr int kHeight = 72;

    // `measure` defaults to measuring the real disk.
    explicit DiskMonitor(DiskSpaceMonitor::Measure measure = {}, QWidget* parent = nullptr);

    // Shown until the first measurement names the disk.
    void SetTitle(const QString& title);
    // Each stores its value and measures at once.
    void SetFolder(const QString& folder);
    void SetPeriod(int periodMs);
    void SetThresholdMB(int megabytes);
    // The record file being written (name with extension) and where its
    // current size comes from; an empty name means not recording.
    void SetRecordFile(const QString& fileName, RecordFileSize size = {});

    QString Title() const { return title_; }
    QString StatusText() const;
    const DiskSpaceMonitor& Monitor() const { return monitor_; }
    // True while the alarm shows the control inverted.
    bool Inverted() const { return inverted_; }
    int TimerPeriodMs() const { return timer_.interval(); }

public slots:
    // The periodic measurement; while in alarm it only blinks.
    void OnTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void AfterMeasure();

    DiskSpaceMonitor monitor_;
    QTimer timer_;
    QString title_;
    QString recordFileName_;
    RecordFileSize recordFileSize_;
    bool inverted_ = false;
};

}  // namespace kavrel
