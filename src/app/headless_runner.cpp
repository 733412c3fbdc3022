#include "app/headless_runner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace kavrel {
namespace {

constexpr int kStopReplyWaitMs = 1000;

void PrintLine(FILE* to, const QString& text) {
    std::fprintf(to, "%s\n", text.toUtf8().constData());
    std::fflush(to);
}

}  // namespace

HeadlessRunner::HeadlessRunner(CKavrelApp& app, QObject* parent) : QObject(parent), app_(app) {
    durationTimer_.setSingleShot(true);
    connect(&durationTimer_, &QTimer::timeout, this, &HeadlessRunner::BeginStop);
    stopWaitTimer_.setInterval(20);
    connect(&stopWaitTimer_, &QTimer::timeout, this, &HeadlessRunner::WaitForStopReply);
    connect(&app_, &CKavrelApp::SensorStateTextChanged, this,
            [](const QString& text) { PrintLine(stdout, text); });
    connect(&app_, &CKavrelApp::Failure, this,
            [](const QString& text) { PrintLine(stderr, "kavrel: " + text); });
    connect(&app_, &CKavrelApp::Notice, this,
            [](const QString& text) { PrintLine(stderr, "kavrel: " + text); });
}

void HeadlessRunner::Start() {
    const AppOptions& o = app_.options();
    app_.ApplyReplayOptions();

    if (!o.playFile.empty()) {
        if (!app_.OpenPlayback(QString::fromStdString(o.playFile))) {
            Finish(2);
            return;
        }
        if (!o.duration) {
            connect(&app_, &CKavrelApp::PlaybackEnded, this,
                    [this] { Finish(app_.session().PlaybackError().empty() ? 0 : 2); });
        }
    }
    if (o.record && !app_.StartRecording()) {
        Finish(2);
        return;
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
        StartPingingWhenReady();
    }
    if (o.duration) durationTimer_.start(static_cast<int>(*o.duration * 1000));
}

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

void HeadlessRunner::WaitForStopReply() {
    const bool replied = app_.session().sensor.count109 > count109AtStop_;
    if (replied || QDateTime::currentMSecsSinceEpoch() - stopRequestedAt_ >= kStopReplyWaitMs) {
        stopWaitTimer_.stop();
        Finish(0);
    }
}

void HeadlessRunner::Finish(int exitCode) {
    if (finishing_) return;
    finishing_ = true;
    durationTimer_.stop();
    stopWaitTimer_.stop();
    startFallbackTimer_.stop();
    // The summary is taken before the shutdown restores any playback snapshot.
    const QByteArray summary = Summary();
    app_.Shutdown();
    std::fprintf(stdout, "%s\n", summary.constData());
    std::fflush(stdout);
    emit Finished(exitCode);
}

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
    o["eventMarks"] = static_cast<qint64>(s.EventInput().marksDelivered);
    QJsonArray files;
    for (const auto& f : s.RecordFiles()) files.append(QString::fromStdString(f));
    o["recordFiles"] = files;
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
        o["playedDigest"] = QString::number(played.digest, 16);
    }
    QJsonObject root;
    root["summary"] = o;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

}  // namespace kavrel
