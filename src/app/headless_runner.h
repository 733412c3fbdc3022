#pragma once
// `kavrel --headless`: acquisition, recording and playback without windows,
// for logging computers and for tests. Prints one line per sensor state
// change, failures on stderr, and at exit one JSON summary line.

#include <QObject>
#include <QTimer>
#include <optional>

#include "app/kavrel_app.h"
#include "core/util/disk_space.h"

namespace kavrel {

class HeadlessRunner : public QObject {
    Q_OBJECT
public:
    explicit HeadlessRunner(CKavrelApp& app, QObject* parent = nullptr);
    // Starts what the options ask for; the event loop then runs until done.
    void Start();
    // The summary line: {"summary": {...}}.
    QByteArray Summary() const;
    // Ends the run as the end of --duration does: playback stopped, pinging
    // stopped (when this run started it), the summary printed.
    void Stop() { BeginStop(); }

signals:
    void Finished(int exitCode);

private:
    void BeginStop();
    void StartPingingWhenReady();
    void WaitForStopReply();
    void Finish(int exitCode);
    void CheckDiskSpace();
    // --upload-firmware: runs the upload to its end while start-up waits
    // with the sensor port still closed.
    void UploadFirmware();
    // After start-up: 1 for a failed upload, 0 when the upload was all
    // there was to do, else nothing (the run goes on).
    std::optional<int> FirmwareExitCode() const;

    CKavrelApp& app_;
    QTimer durationTimer_;
    QTimer stopWaitTimer_;
    QTimer startFallbackTimer_;
    bool pingingStarted_ = false;
    int count109AtStop_ = 0;
    qint64 stopRequestedAt_ = 0;
    bool finishing_ = false;
    // The recording folder's disk, watched while recording as the window's
    // disk monitor does; its alarm is printed once.
    DiskSpaceMonitor disk_;
    QTimer diskTimer_;
    bool diskAlarmReported_ = false;
    QString recordingError_;
    struct FirmwareOutcome {
        std::optional<int> result;  // a FirmwareUpload::Result once an upload ran
        int lines = 0;
        int resends = 0;
        QString failure;  // why the update failed; empty on success
    };
    std::optional<FirmwareOutcome> firmware_;
};

}  // namespace kavrel
