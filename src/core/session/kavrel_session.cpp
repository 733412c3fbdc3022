#include "core/session/kavrel_session.h"

#include <algorithm>
#include <cstdlib>

#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "core/record/record_time.h"

namespace kavrel {

KavrelSession::KavrelSession(const Clock& clock, DiagnosticLog& log, SerialLink& sensorPort,
                             Settings& settings)
    : clock_(clock),
      log_(log),
      settings_(settings),
      commander_(params, operatingState, sensorPort, log),
      queue_(
          *this, clock, params.sequenceLetter,
          [this] { return operatingState == OperatingState::kPlayback; },
          [this](std::string_view line) { log_.Write(line); }),
      dispatcher_(sensor, params, nav, flags, operatingState, log),
      recorder_(clock),
      assembler_(sensorPort, sentenceInput_, clock, sensor.sensorState, sensor.count109,
                 [this] { return operatingState == OperatingState::kPlayback; }),
      nmeaAssembler_(nmeaInput_, [this] { return operatingState == OperatingState::kPlayback; }),
      eventFramer_(*this, clock, [this] { return operatingState == OperatingState::kPlayback; }),
      nmeaParser_(nav, clock, this),
      eventMarker_(clock) {
    dispatcher_.SetRecordSink(*this);
    dispatcher_.SetCommandQueueSink(*this);
    dispatcher_.SetDepthOutputSink(*this);
    recorder_.onWriteFailure = [this](const std::string& why) {
        SetOperatingState(OperatingState::kAcquisition);
        if (onRecordingFailed) onRecordingFailed("Recording stopped: " + why);
    };
    recorder_.onFileSwitched = [this](const std::string& path) {
        if (onRecordFileSwitched) onRecordFileSwitched(path);
    };
    ApplySettingsToParameters();
    lastStateText_ = std::string(SensorStateText());
}

std::string_view KavrelSession::SensorStateText() const {
    return kavrel::SensorStateText(sensor.sensorState, operatingState);
}

void KavrelSession::ApplySettingsToParameters() {
    const auto& io = settings_.sonarIo;
    const auto& cfg = settings_.sonarConfiguration;
    params.clutterSize = io.clutterSize;
    params.displaySize = io.displaySize;
    params.pingMode = io.pingMode;
    params.zoomMode = io.zoomMode;
    params.markerZoomDepth = io.markerZoomDepth;
    params.magnificationFactor = io.magnificationFactor;
    params.units = cfg.units;
    params.depthRange = cfg.depthRange;
    params.depthOffset = cfg.depthOffset;
    params.lowFreqGain = cfg.lowFreqGain;
    params.highFreqGain = cfg.highFreqGain;
    params.maxPingRate = cfg.maxPingRate;
    flags.guiZoomOn = io.enableGuiZoom;
    flags.nmeaPortEnabled = settings_.navIo.port.enableSerialIo;
    ApplyNmeaSettings();
    flags.thermalPrintingEnabled = settings_.trc.thermalPrinterEnabled;
    flags.printerPrintsZoom = settings_.trc.printZoomData;
}

namespace {

void CopyParametersToSettings(const CommandParameters& p, bool guiZoomOn, Settings& out) {
    auto& io = out.sonarIo;
    auto& cfg = out.sonarConfiguration;
    io.clutterSize = p.clutterSize;
    io.displaySize = p.displaySize;
    io.pingMode = p.pingMode;
    io.zoomMode = p.zoomMode;
    io.markerZoomDepth = p.markerZoomDepth;
    io.magnificationFactor = p.magnificationFactor;
    io.enableGuiZoom = guiZoomOn;
    cfg.units = p.units;
    cfg.depthRange = p.depthRange;
    cfg.depthOffset = p.depthOffset;
    cfg.lowFreqGain = p.lowFreqGain;
    cfg.highFreqGain = p.highFreqGain;
    cfg.maxPingRate = p.maxPingRate;
}

}  // namespace

void KavrelSession::StoreParametersInSettings() {
    CopyParametersToSettings(params, flags.guiZoomOn, settings_);
}

Settings KavrelSession::SettingsToSave() const {
    // Work on copies so that saving during playback disturbs nothing, and
    // take the values from before playback when a snapshot is pending.
    Settings out = settings_;
    SensorState s = sensor;
    CommandParameters p = params;
    NavState n = nav;
    PlaybackSnapshot pending = snapshot_;
    // GUI zoom switched on for a replay ends with it, like every other
    // display option of the replay.
    const bool guiZoomOn = pending.valid ? pending.sonarIo.enableGuiZoom : flags.guiZoomOn;
    pending.Restore(s, p, n, out);
    CopyParametersToSettings(p, guiZoomOn, out);
    return out;
}

// --- input -----------------------------------------------------------------

void KavrelSession::OnSensorBytes(std::string_view bytes) {
    assembler_.Feed(bytes);
    NotifySensorState();  // the first bytes alone mean Power-up
}

void KavrelSession::ResetSensorInput() {
    assembler_.Reset();
}

void KavrelSession::OnSensorLinkLost() {
    // The state label turns to the alarm of an unknown sensor instead of
    // going on saying "Pinging" with no pings coming. During playback the
    // live state is the one kept for after it.
    SensorState& live = snapshot_.valid ? snapshot_.sensor : sensor;
    live.sensorState = kSensorUnknown;
    NotifySensorState();
}

void KavrelSession::OnNmeaBytes(std::string_view bytes) {
    nmeaAssembler_.Feed(bytes);
}

void KavrelSession::OnEventBytes(std::string_view bytes) {
    eventFramer_.Feed(bytes);
}

// --- NMEA input and depth output ---------------------------------------------

void KavrelSession::ApplyNmeaSettings() {
    const NavIoSettings& io = settings_.navIo;
    NmeaSelection selection;
    selection.positionSentence = io.posSentence;
    selection.headingSentence = io.hdgSentence;
    selection.timeSync = io.enableGpsTimeSync;
    nmeaParser_.SetSelection(selection);
    flags.nmeaDepthOut = io.nmeaDepthOut != 0;
}

void KavrelSession::OnNmeaLine(std::string_view line) {
    const int result = nmeaParser_.ParseNmeaLine(line);
    ++nmeaResults_[result];
    if (result == kNmeaAccepted) dispatcher_.OnNavUpdated();
}

void KavrelSession::WriteNmea(std::string_view bytes) {
    if (nmeaPort_ != nullptr) nmeaPort_->Write(bytes);
}

bool KavrelSession::SetSystemClockUtc(const WallTime& utc, std::string& reason) {
    if (!setSystemClock) {
        reason = "not supported here";
    } else if (setSystemClock(utc, reason)) {
        log_.Write("System clock set from GPS time");
        return true;
    }
    // The parser asks no more after a refusal, so this is said once.
    const std::string message = ClockNotSetMessage(reason);
    log_.Write(message);
    if (onNotice) onNotice(message);
    return false;
}

void KavrelSession::OnPing() {
    if (nmeaPort_ == nullptr) return;
    DepthOutputInputs in;
    in.depth = sensor.depth;
    // The units the sensor reports (its last 105), read as a number.
    in.units = sensor.replyUnits.empty() ? 0 : std::atoi(sensor.replyUnits.c_str());
    in.navTime = nav.navTime;
    in.latitude = nav.latitude;
    in.longitude = nav.longitude;
    in.channel = ChannelIndicator(sensor.zoomRecord.field3Value);
    const std::string line =
        depthOutput_.Compose(settings_.navIo.nmeaDepthOut, in, flags.annotationPending);
    if (!line.empty()) nmeaPort_->Write(line);
}

void KavrelSession::OnExternalEvent(std::string_view text) {
    InsertTextRecord(text);
}

void KavrelSession::InsertTextRecord(std::string_view text) {
    const WallTime when =
        settings_.configuration.timeReference == 1 ? clock_.UtcNow() : clock_.LocalNow();
    OnSensorSentence(FormatTextRecord(text, when));
}

int KavrelSession::OnSensorSentence(std::string_view sentence) {
    NotifySensorState();  // a change made by the port input before this sentence
    const int result = dispatcher_.OnSensorSentence(sentence);
    NotifySensorState();
    return result;
}

bool KavrelSession::MakeEventMark() {
    EventMarkInputs in;
    // The file the mark lands in: after an automatic split that is the
    // numbered file, not the first one.
    in.recordFile = playbackActive_           ? playbackPath_
                    : recorder_.IsRecording() ? recorder_.ActiveFileName()
                                              : recorder_.BaseName();
    in.nav = nav;
    in.depth = sensor.depth;
    in.range = sensor.range;
    in.utcTime = settings_.configuration.timeReference == 1;
    const std::optional<std::string> text = eventMarker_.MakeEventMark(settings_.eventing, in);
    if (!text) return false;
    InsertTextRecord(*text);
    return true;
}

bool KavrelSession::PeriodicEventCheck() {
    if (!eventMarker_.PeriodicMarkDue(settings_.eventing, IsRecording(),
                                      operatingState == OperatingState::kPlayback)) {
        return false;
    }
    return MakeEventMark();
}

void KavrelSession::ServiceTick() {
    assembler_.Poll();
    eventFramer_.Poll();
    queue_.ServiceCommandQueue();
    NotifySensorState();
}

void KavrelSession::NotifySensorState() {
    ResumePingingAfterRestart();
    const std::string_view text = SensorStateText();
    if (text == lastStateText_) return;
    lastStateText_ = std::string(text);
    if (onSensorStateText) onSensorStateText(text);
}

void KavrelSession::ResumePingingAfterRestart() {
    // The sensor block holds replayed values during playback; the live
    // sensor is looked at again once playback has ended.
    if (operatingState == OperatingState::kPlayback) return;
    const int state = sensor.sensorState;
    if (state == lastSensorState_) return;
    const int before = lastSensorState_;
    lastSensorState_ = state;
    if (state == kSensorUnknown || state == kSensorPowerUp || state == kSensorInitializing) {
        // A restart is a sensor that was up going back to the start; the
        // first power-up after the program starts is not one.
        const bool wasUp = before == kSensorIdle || before == kSensorPinging;
        restartSeen_ = restartSeen_ || (pingingWanted_ && wasUp);
        return;
    }
    if (state != kSensorIdle || !restartSeen_) return;
    restartSeen_ = false;
    if (!pingingWanted_ || !settings_.sonarIo.resumePingingAfterRestart) return;
    // Exactly what Start Pinging does: a restarted sensor has forgotten the
    // configuration, so it is sent first.
    log_.Write("The sensor restarted while pinging: pinging resumed");
    StartPinging();
    if (onPingingResumed) onPingingResumed();
}

void KavrelSession::SetOperatingState(OperatingState state) {
    if (operatingState == state) return;
    operatingState = state;
    if (onOperatingStateChanged) onOperatingStateChanged();
    NotifySensorState();
}

// --- sinks -------------------------------------------------------------------

void KavrelSession::WriteRecord(std::string_view bytes) {
    if (operatingState == OperatingState::kRecording) recorder_.WriteRecord(bytes);
}

int KavrelSession::WritePositionRecord() {
    if (operatingState != OperatingState::kRecording || !recorder_.IsRecording()) return 0;
    const WallTime when =
        settings_.configuration.timeReference == 1 ? clock_.UtcNow() : clock_.LocalNow();
    // One write of the whole record: written as body and tail, a split of
    // the record files could fall between the two and cut the record apart.
    const std::string record = CompleteSentence(
        FormatPositionRecordBody(when, nav.latitude, nav.longitude, nav.heading, nav.speed));
    return recorder_.WriteRecord(record) ? 1 : 0;
}

void KavrelSession::AcknowledgeCommand(int replyId) {
    queue_.AcknowledgeCommand(replyId);
}

void KavrelSession::QueueCommand(int commandId) {
    queue_.QueueCommand(commandId);
}

int KavrelSession::SendSensorCommand(int messageId) {
    return commander_.SendSensorCommand(messageId);
}

// --- sensor commands -------------------------------------------------------

void KavrelSession::StartPinging() {
    if (operatingState == OperatingState::kPlayback) return;
    pingingWanted_ = true;
    // A sensor that has not answered a ping-rate command since start-up (or
    // since its boot loader ran) first gets the program's configuration.
    if (sensor.count109 == 0) {
        queue_.QueueCommand(104);
        queue_.QueueCommand(102);
    }
    queue_.QueueCommand(108);
}

void KavrelSession::StopPinging() {
    pingingWanted_ = false;
    restartSeen_ = false;
    queue_.QueueCommand(508, 109);
    sensor.stopRequested = true;
}

bool KavrelSession::SetZoomMode(int zoomMode) {
    if (operatingState == OperatingState::kPlayback) return false;
    if (params.zoomMode == zoomMode) return false;
    params.zoomMode = zoomMode;
    settings_.sonarIo.zoomMode = zoomMode;
    queue_.QueueCommand(102);
    return true;
}

bool KavrelSession::SetMaxPingRate(int rate) {
    if (rate < 1 || rate > 10) return false;
    params.maxPingRate = rate;
    settings_.sonarConfiguration.maxPingRate = rate;
    queue_.QueueCommand(108);
    return true;
}

bool KavrelSession::SetClutter(int clutter) {
    if (clutter < 0 || clutter > 9) return false;
    params.clutterSize = clutter;
    settings_.sonarIo.clutterSize = clutter;
    queue_.QueueCommand(102);
    return true;
}

void KavrelSession::RequestVersion() {
    queue_.QueueCommand(100);
}

// --- recording ---------------------------------------------------------------

int KavrelSession::StartRecording() {
    // Playback ends first, wholly, so that nothing of it can end the new
    // recording later.
    if (playbackActive_) StopPlayback();
    StopRecording();
    RecorderSettings rs;
    rs.folder = settings_.configuration.dataLoggingPath;
    rs.autoSplit = settings_.configuration.enableAutomaticFileSize;
    // A split size outside 1 to 100 MB would split on every sentence or
    // never; the stored value stays as it is for the profile.
    rs.autoSizeMb = clamp_.Clamp("Automatic File Size (MB)",
                                 settings_.configuration.automaticFileSizeMb, 1, 100);
    if (recorder_.StartRecording(rs, {}) != Recorder::kStarted) return -1;
    sensor.pingCount = 0;
    SetOperatingState(OperatingState::kRecording);
    for (const std::string* reply : {&sensor.last101, &sensor.last103, &sensor.last105}) {
        if (!reply->empty() && !recorder_.WriteRecord(*reply)) break;
    }
    return recorder_.IsRecording() ? 0 : -1;
}

bool KavrelSession::StopRecording() {
    const bool wasRecording = recorder_.IsRecording();
    recorder_.StopRecording();
    if (wasRecording || operatingState == OperatingState::kRecording) {
        SetOperatingState(OperatingState::kAcquisition);
    }
    return true;
}

// --- playback ----------------------------------------------------------------

bool KavrelSession::OpenPlayback(const std::string& path, std::string& error) {
    if (operatingState == OperatingState::kRecording) {
        error = std::string(kStopRecordingFirstText);
        return false;
    }
    if (playbackActive_) StopPlayback();
    StopPinging();
    if (!playback_.Open(path)) {
        error = playback_.Error();
        return false;
    }
    snapshot_.Take(sensor, params, nav, settings_);
    playbackPath_ = path;
    playbackError_.clear();
    playbackActive_ = true;
    paused_ = false;
    sentenceWaiting_ = false;
    lastRecordTimeMs_.reset();
    playbackReachedEnd_ = false;
    pacer_.Reset();
    sentencesPlayed_ = 0;
    played_ = PlaybackStatistics{};
    SetOperatingState(OperatingState::kPlayback);
    if (onPlaybackStarted) onPlaybackStarted();
    return true;
}

int KavrelSession::PlaybackTick() {
    if (!playbackActive_) return -1;
    if (paused_) return kPausedPollMs;
    while (!sentenceWaiting_) {
        const auto step = playback_.Next(playbackSentence_,
                                         loopThisRun || settings_.configuration.replayAtEndOfFile);
        if (step == PlaybackReader::Step::kLooped) {
            sensor.pingCount = 0;
            pacer_.Reset();
            if (onPlaybackLooped) onPlaybackLooped();
            continue;
        }
        if (step != PlaybackReader::Step::kSentence) {
            if (step == PlaybackReader::Step::kError) playbackError_ = playback_.Error();
            playbackReachedEnd_ = step == PlaybackReader::Step::kEnd;
            FinishPlayback();
            return -1;
        }
        sentenceWaiting_ = true;
    }
    const std::optional<std::int64_t> recordTime = RecordTimeMs(playbackSentence_);
    if (SpeedFactor(speed_) > 0) {
        // The sentence waits until its record time is due.
        const std::int64_t wait = pacer_.WaitFor(recordTime, clock_.TickMs());
        if (wait > 0) return static_cast<int>(std::min<std::int64_t>(wait, kLongestPlaybackWaitMs));
    }
    sentenceWaiting_ = false;
    if (recordTime) lastRecordTimeMs_ = recordTime;
    ++sentencesPlayed_;
    const int result = OnSensorSentence(playbackSentence_);
    played_.Add(playbackSentence_, ExtractMessageId(playbackSentence_),
                result != kDispatchChecksumError);
    if (speed_ == PlaybackSpeed::kSentencePaced) return intervalMs_;
    return 0;
}

void KavrelSession::SetPaused(bool paused) {
    paused_ = paused && playbackActive_;
    // After a pause the record times are followed from where it stopped.
    if (!paused_) pacer_.Reset();
}

void KavrelSession::SetPlaybackSpeed(PlaybackSpeed speed) {
    speed_ = speed;
    const int factor = SpeedFactor(speed);
    if (factor > 0) pacer_.SetFactor(factor);
    pacer_.Reset();
}

bool KavrelSession::SeekPlayback(std::uint64_t byte) {
    if (!playbackActive_ || !playback_.Seek(byte)) return false;
    sentenceWaiting_ = false;
    pacer_.Reset();
    return true;
}

void KavrelSession::StopPlayback() {
    if (!playbackActive_ && operatingState != OperatingState::kPlayback) return;
    FinishPlayback();
}

void KavrelSession::FinishPlayback() {
    playbackActive_ = false;
    paused_ = false;
    playback_.Close();
    sensor.sensorState = kSensorIdle;
    snapshot_.Restore(sensor, params, nav, settings_);
    // The flag the dispatcher and the pane go by follows the setting put
    // back, or the zoom pane would stay in GUI zoom the setting no longer has.
    flags.guiZoomOn = settings_.sonarIo.enableGuiZoom;
    SetOperatingState(OperatingState::kAcquisition);
}

void KavrelSession::ToggleFastForward() {
    intervalMs_ = intervalMs_ == kFastPlaybackIntervalMs ? kNormalPlaybackIntervalMs
                                                         : kFastPlaybackIntervalMs;
}

}  // namespace kavrel
