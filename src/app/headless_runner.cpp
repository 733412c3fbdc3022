/*
 * Drives a windowless run of CKavrelApp from its command-line options. The constructor sends the
 * app's state texts to stdout and its failures and notices to stderr; Start then opens playback,
 * recording, pinging and the --duration timer as asked. When --upload-firmware is given, the
 * upload runs inside the app's SensorPortOpening signal and leaves its outcome in firmware_, which
 * Start checks first. Every way out (the end of --duration, the end of a replay, a failed step)
 * reaches Finish. Finish acts once: it shuts the app down, prints one compact JSON summary line
 * and emits Finished with the exit status.
 */
#include "app/headless_runner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "platform/firmware_uploader.h"

namespace kavrel {
namespace {

// After Stop Pinging, WaitForStopReply polls every 20 ms and gives up on the sensor's 109 after
// this many milliseconds.
constexpr int kStopReplyWaitMs = 1000;
// The disk is measured once a second, and only while this run records.
constexpr int kDiskCheckMs = 1000;
// The exit status of a run whose recording failed (a full disk, a pulled
// drive): the data of the rest of the run is not on disk.
constexpr int kExitRecordingFailed = 3;

// Each line is flushed at once, so a program reading the pipe sees every state change when it
// happens.
void PrintText(FILE* to, const QString& text) {
    std::fprintf(to, "%s\n", text.toUtf8().constData());
    std::fflush(to);
}

}  // namespace

// Timers are only wired here; none starts before Start or BeginStop. durationTimer_ is
// single-shot, so the end of --duration calls BeginStop once.
HeadlessRunner::HeadlessRunner(CKavrelApp& app, QObject* parent) : QObject(parent), app_(app) {
    durationTimer_.setSingleShot(true);
    connect(&durationTimer_, &QTimer::timeout, this, &HeadlessRunner::BeginStop);
    stopWaitTimer_.setInterval(20);
    connect(&stopWaitTimer_, &QTimer::timeout, this, &HeadlessRunner::WaitForStopReply);
    connect(&app_, &CKavrelApp::SensorStateTextChanged, this,
            [](const QString& text) { PrintText(stdout, text); });
    connect(&app_, &CKavrelApp::Failure, this,
            [](const QString& text) { PrintText(stderr, "kavrel: " + text); });
    connect(&app_, &CKavrelApp::Notice, this,
            [](const QString& text) { PrintText(stderr, "kavrel: " + text); });
    // The upload slot is connected only when a file was named, so other runs open the sensor port
    // without waiting. Because it is connected here, the runner has to exist before the app emits
    // SensorPortOpening.
    if (!app_.options().uploadFirmware.empty()) {
        connect(&app_, &CKavrelApp::SensorPortOpening, this, &HeadlessRunner::UploadFirmware);
    }
    connect(&app_, &CKavrelApp::RecordingFailed, this, [this](const QString& text) {
        // Only the first recording failure is kept; later reports do not replace the reason
        // carried into the summary and the exit status.
        if (recordingError_.isEmpty()) recordingError_ = text;
    });
    diskTimer_.setInterval(kDiskCheckMs);
    connect(&diskTimer_, &QTimer::timeout, this, &HeadlessRunner::CheckDiskSpace);
}

// The alarm is printed the first time the monitor raises it and never again in this run, because
// diskAlarmReported_ is never cleared.
void HeadlessRunner::CheckDiskSpace() {
    disk_.OnTimer();
    if (!disk_.Alarm() || diskAlarmReported_) return;
    diskAlarmReported_ = true;
    const DiskSpace& d = disk_.LastMeasurement();
    PrintText(stderr, QStringLiteral("kavrel: Low disk space: %1 MB free in %2 (the alarm is "
                                     "set at %3 MB)")
                          .arg(d.freeBytes / kBytesPerMegabyte)
                          .arg(QString::fromStdString(disk_.Folder()))
                          .arg(disk_.ThresholdBytes() / kBytesPerMegabyte));
}

// The order matters: a firmware outcome can end the run before anything opens, and the replay
// options are applied before the file is opened and its first tick scheduled.
void HeadlessRunner::Start() {
    const AppOptions& o = app_.options();
    // 1 after a failed upload, 0 when the upload was the only job, nothing when the run goes on.
    if (const auto code = FirmwareExitCode()) {
        Finish(*code);
        return;
    }
    app_.ApplyReplayOptions();

    if (!o.playFile.empty()) {
        if (!app_.OpenPlayback(QString::fromStdString(o.playFile))) {
            // A file that cannot be opened ends the run with status 2; the app has already emitted
            // its Failure text, which goes to stderr.
            Finish(2);
            return;
        }
        // Without --duration the end of the file ends the run: status 0 on a clean end, 2 when the
        // session holds a playback error. With --duration only the timer ends it.
        if (!o.duration) {
            connect(&app_, &CKavrelApp::PlaybackEnded, this,
                    [this] { Finish(app_.session().PlaybackError().empty() ? 0 : 2); });
        }
    }
    if (o.record && !app_.StartRecording()) {
        Finish(2);
        return;
    }
    // The disk watch uses the configured alarm threshold and the folder recording writes to,
    // including a --record-dir override. The first check runs at once, so a disk that is already
    // low is reported before the first timer tick.
    if (o.record) {
        disk_.SetThresholdMB(app_.settings().configuration.minimumDiskSpaceAlarmThresholdMb);
        disk_.SetFolder(app_.RecordingFolder().toStdString());
        CheckDiskSpace();
        diskTimer_.start();
    }
    if (o.startPinging) {
        // A sensor that has just been powered by the opening of its port
        // ignores commands until it has announced itself; start once it is
        // Idle (or found pinging), or after 3 s when it never announces.
        connect(&app_, &CKavrelApp::SensorStateTextChanged, this,
                &HeadlessRunner::StartPingingWhenReady);
        startFallbackTimer_.setSingleShot(true);
        connect(&startFallbackTimer_, &QTimer::timeout, this, [this] {
            if (!pingingStarted_) {
                pingingStarted_ = true;
                app_.StartPinging();
            }
        });
        startFallbackTimer_.start(3000);
        // This call covers a sensor that is already Idle or pinging, which would emit no state
        // change to trigger the slot.
        StartPingingWhenReady();
    }
    // Seconds become milliseconds, truncated by the cast: 2.5 s gives 2500 ms.
    if (o.duration) durationTimer_.start(static_cast<int>(*o.duration * 1000));
}

// Both this slot and the fallback timer check and set pingingStarted_, so Start Pinging is sent
// once, whichever fires first.
void HeadlessRunner::StartPingingWhenReady() {
    const int state = app_.session().sensor.sensorState;
    if (pingingStarted_ || (state != kSensorIdle && state != kSensorPinging)) return;
    pingingStarted_ = true;
    startFallbackTimer_.stop();
    app_.StartPinging();
}

void HeadlessRunner::BeginStop() {
    KavrelSession& s = app_.session();
    if (s.PlaybackActive()) app_.StopPlayback();
    // A run that did not start pinging leaves the sensor as it found it and finishes at once.
    if (!app_.options().startPinging) {
        Finish(0);
        return;
    }
    // Stop Pinging, then give the sensor up to a second to confirm with 109.
    count109AtStop_ = s.sensor.count109;
    app_.StopPinging();
    stopRequestedAt_ = QDateTime::currentMSecsSinceEpoch();
    stopWaitTimer_.start();
}

// Finishes on the first poll that sees count109 above the value noted at the stop, or once 1000 ms
// have passed. Both give status 0, so a sensor that never confirms does not fail the run.
void HeadlessRunner::WaitForStopReply() {
    const bool replied = app_.session().sensor.count109 > count109AtStop_;
    if (replied || QDateTime::currentMSecsSinceEpoch() - stopRequestedAt_ >= kStopReplyWaitMs) {
        stopWaitTimer_.stop();
        Finish(0);
    }
}

void HeadlessRunner::Finish(int exitCode) {
    // finishing_ turns later calls into no-ops, for example a replay ending during the stop wait,
    // so the summary is printed and Finished is emitted once.
    if (finishing_) return;
    finishing_ = true;
    durationTimer_.stop();
    stopWaitTimer_.stop();
    startFallbackTimer_.stop();
    diskTimer_.stop();
    // A run that would otherwise end with 0 ends with 3 when recording failed; statuses 1 and 2
    // are left as they are.
    if (exitCode == 0 && !recordingError_.isEmpty()) exitCode = kExitRecordingFailed;
    // The summary is taken before the shutdown restores any playback snapshot.
    const QByteArray summary = Summary();
    app_.Shutdown();
    // The summary is printed after Shutdown, so any notice the shutdown emits comes before this
    // last line.
    std::fprintf(stdout, "%s\n", summary.constData());
    std::fflush(stdout);
    emit Finished(exitCode);
}

// Collects the sensor message counters, command queue statistics, input counters, NMEA result
// tally and record files; it adds replay statistics and the firmware outcome only when they apply.
// Compact JSON keeps it to one line.
QByteArray HeadlessRunner::Summary() const {
    KavrelSession& s = app_.session();
    const SensorState& st = s.sensor;
    const auto& q = s.queue().Statistics();
    QJsonObject o;
    o["count101"] = st.count101;
    o["count103"] = st.count103;
    o["count105"] = st.count105;
    o["count109"] = st.count109;
    o["count111"] = st.count111;
    o["count121"] = st.count121;
    o["checksumErrors"] = st.checksumErrors;
    o["recordDecodeErrors"] = st.recordDecodeErrors;
    o["commandsSent"] = q.commandsSent;
    o["commandsAcknowledged"] = q.commandsAcknowledged;
    o["commandErrors"] = q.commandErrors;
    o["queueLength"] = s.queue().Length();
    o["sensorState"] = st.sensorState;
    o["sensorStateText"] = QString::fromUtf8(s.SensorStateText().data(),
                                             static_cast<qsizetype>(s.SensorStateText().size()));
    const auto& in = s.SensorInput();
    o["sentencesDelivered"] = static_cast<qint64>(in.sentencesDelivered);
    o["noiseBytes"] = static_cast<qint64>(in.noiseBytes);
    o["cutSentences"] = static_cast<qint64>(in.cutSentences);
    o["overlongSentences"] = static_cast<qint64>(in.overlongSentences);
    o["purgedBytes"] = static_cast<qint64>(app_.sensorPort().PurgedBytes());
    o["nmeaLines"] = static_cast<qint64>(s.NmeaInput().linesDelivered);
    // What the NMEA parser made of those lines, by result code (0 taken).
    QJsonObject nmeaResults;
    // Each key is a parser result code written as decimal text, with its line count as the value.
    for (const auto& [code, n] : s.NmeaResults()) {
        nmeaResults[QString::number(code)] = static_cast<qint64>(n);
    }
    o["nmeaResults"] = nmeaResults;
    // nmeaAccepted gives the accepted count on its own, 0 when that code is absent from the tally.
    const auto accepted = s.NmeaResults().find(kNmeaAccepted);
    o["nmeaAccepted"] =
        static_cast<qint64>(accepted == s.NmeaResults().end() ? 0 : accepted->second);
    o["eventMarks"] = static_cast<qint64>(s.EventInput().marksDelivered);
    QJsonArray files;
    for (const auto& f : s.RecordFiles()) files.append(QString::fromStdString(f));
    o["recordFiles"] = files;
    // null, not an empty string, when recording never failed.
    o["recordingError"] = recordingError_.isEmpty() ? QJsonValue() : QJsonValue(recordingError_);
    if (!app_.options().playFile.empty()) {
        // The counters above are the live ones, back in place after the
        // replay; what the replay itself delivered is here.
        o["sentencesPlayed"] = static_cast<qint64>(s.SentencesPlayed());
        const PlaybackStatistics& played = s.Played();
        QJsonObject byId;
        for (const auto& [id, n] : played.sentencesById)
            byId[QString::number(id)] = static_cast<qint64>(n);
        o["playedById"] = byId;
        o["playedChecksumErrors"] = static_cast<qint64>(played.checksumErrors);
        // The digest is written as lower-case hexadecimal text.
        o["playedDigest"] = QString::number(played.digest, 16);
    }
    // Present only when an upload was attempted; result is null when loading the file or opening
    // the port failed before any upload ran.
    if (firmware_) {
        QJsonObject fw;
        fw["result"] = firmware_->result ? QJsonValue(*firmware_->result) : QJsonValue();
        fw["lines"] = firmware_->lines;
        fw["resends"] = firmware_->resends;
        o["firmware"] = fw;
    }
    QJsonObject root;
    root["summary"] = o;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Runs synchronously in the SensorPortOpening slot. A nested QEventLoop spins until the uploader
// finishes or the --timeout give-up fires, so the app's start-up resumes and opens the sensor port
// only after the upload is over.
void HeadlessRunner::UploadFirmware() {
    const AppOptions& o = app_.options();
    // firmware_ is set first, so a load or open failure is still seen by FirmwareExitCode and ends
    // the run with 1.
    firmware_.emplace();
    FirmwareUploader uploader;
    // A file named on the command line is the operator's: it is never deleted.
    if (QString error = uploader.LoadFile(QString::fromStdString(o.uploadFirmware));
        !error.isEmpty()) {
        firmware_->failure = error.trimmed();
        return;
    }
    // A nonzero return from Begin takes the uploader's open error text as the failure.
    if (uploader.Begin(app_.SensorDeviceName()) != 0) {
        firmware_->failure = uploader.OpenErrorText().trimmed();
        return;
    }
    PrintText(stdout, QStringLiteral("Waiting for Sensor.."));
    QEventLoop loop;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, &loop, [&] {
        // The give-up acts only while the uploader still waits for the boot loader; without
        // --timeout there is no give-up, and the loop waits for Finished.
        if (!uploader.Waiting()) return;  // the upload has its own time-outs
        uploader.Cancel();
        firmware_->result = FirmwareUpload::kTimedOut;
        loop.quit();
    });
    if (o.timeout) giveUp.start(static_cast<int>(*o.timeout * 1000));
    int checksumErrors = 0;
    std::string status;
    // Progress can fire many times. Lines are printed only when the checksum error count or the
    // status text changed, and newlines are flattened so each status stays on one line.
    connect(&uploader, &FirmwareUploader::Progress, &loop, [&] {
        const FirmwareUpload& u = *uploader.Upload();
        if (u.ChecksumErrors() != checksumErrors) {
            checksumErrors = u.ChecksumErrors();
            PrintText(stdout, QString::fromLatin1(FirmwareUpload::kChecksumErrorText));
        }
        if (u.StatusText() != status) {
            status = u.StatusText();
            PrintText(stdout, QString::fromStdString(status).replace('\n', ' '));
        }
    });
    connect(&uploader, &FirmwareUploader::Finished, &loop, [&](int result) {
        firmware_->result = result;
        loop.quit();
    });
    loop.exec();
    // The counts are copied out before the uploader goes out of scope at the end of the method.
    if (const FirmwareUpload* u = uploader.Upload()) {
        firmware_->lines = u->LinesAccepted();
        firmware_->resends = u->Resends();
    }
    // A missing result is treated as a time-out.
    const int result = firmware_->result.value_or(FirmwareUpload::kTimedOut);
    const QString text = QString::fromStdString(FirmwareUpload::ResultText(result));
    if (result == FirmwareUpload::kSuccess) {
        PrintText(stdout, text);
    } else {
        firmware_->failure = text;
    }
}

std::optional<int> HeadlessRunner::FirmwareExitCode() const {
    if (!firmware_) return std::nullopt;
    if (!firmware_->failure.isEmpty()) {
        // The failure is printed here, once, as the run ends with 1.
        PrintText(stderr, "kavrel: " + firmware_->failure);
        return 1;
    }
    const AppOptions& o = app_.options();
    // Any other task named on the command line keeps the run going after a good upload.
    const bool moreToDo = o.startPinging || o.duration || o.record || !o.playFile.empty();
    if (!moreToDo) return 0;
    return std::nullopt;
}

}  // namespace kavrel
