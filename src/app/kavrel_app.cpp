/*
 * Runs one session of the program. On Start, CKavrelApp builds the settings store and a
 * KavrelSession, turns the session's callbacks into Qt signals, opens the sonar, NMEA and event
 * serial ports, and drives the session from two timers. A 100 ms service timer ticks the session,
 * makes periodic event marks and saves settings whenever they differ from the last saved copy. A
 * single-shot playback timer feeds one recorded sentence per tick. Start must come first, since
 * most methods dereference session_, which only Start creates; Shutdown undoes it once, also from
 * the destructor.
 */
#include "app/kavrel_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cctype>
#include <QStandardPaths>
#include <filesystem>

#include "core/settings/data_logging_path.h"
#include "core/settings/serial_device_name.h"
#include "platform/system_clock_setter.h"

namespace kavrel {
namespace {

constexpr int kServicePeriodMs = 100;
// The read size handed to the NMEA and event port readers.
constexpr int kLineReadChunk = 255;

// Converts by pointer and length, so the view does not need a terminating null.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// Only the timers are wired here; nothing opens until Start, so signals such as SensorPortOpening
// can be connected first.
CKavrelApp::CKavrelApp(AppOptions options, QObject* parent)
    : FrameServices(parent), options_(std::move(options)) {
    serviceTimer_.setInterval(kServicePeriodMs);
    connect(&serviceTimer_, &QTimer::timeout, this, [this] {
        session_->ServiceTick();
        // Periodic event marks fall on clock boundaries while recording.
        if (session_->PeriodicEventCheck()) emit EventMarkMade();
        // The settings are compared on every 100 ms tick and written only on a change, so a
        // changed value reaches the file within about a tenth of a second.
        if (!(session_->SettingsToSave() == lastSaved_)) SaveSettings();
    });
    playbackTimer_.setSingleShot(true);
    connect(&playbackTimer_, &QTimer::timeout, this, &CKavrelApp::OnPlaybackTimer);
}

CKavrelApp::~CKavrelApp() {
    Shutdown();
}

void CKavrelApp::Start() {
    // started_ turns a second Start into a no-op; Shutdown clears it.
    if (started_) return;
    started_ = true;
    const QString program = QCoreApplication::applicationFilePath();
    if (options_.debug) {
        log_.Enable(DefaultLogPath(program.toStdString()));
        log_.Write("Debug Mode Requested: " +
                   QCoreApplication::arguments().join(' ').toStdString());
    }

    // Without --settings the store uses its default location; otherwise it uses the named file.
    store_ = options_.settingsFile.empty()
                 ? std::make_unique<QtSettingsStore>()
                 : std::make_unique<QtSettingsStore>(QString::fromStdString(options_.settingsFile));
    DataLoggingEnvironment env;
    env.programFolder = QCoreApplication::applicationDirPath().toStdString();
    // Record files are the user's documents: an installed program's own
    // folder is never writable, so they go to "Kavrel" in the documents
    // folder (the home folder where the system names none).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    env.homeFolder = (documents.isEmpty() ? QDir::homePath() : documents).toStdString();
    settings_ = LoadSettings(*store_, env);
    if (const QString aside = store_->SetAsideFile(); !aside.isEmpty()) {
        const QString message =
            QStringLiteral("The settings file %1 could not be read; it was kept as %2 and the "
                           "defaults are used")
                .arg(store_->FileName(), aside);
        log_.Write(message.toStdString());
        // The notice is queued, so it reaches slots from the event loop after Start has returned,
        // not in the middle of start-up.
        QMetaObject::invokeMethod(
            this, [this, message] { emit Notice(message); }, Qt::QueuedConnection);
    }

    session_ = std::make_unique<KavrelSession>(clock_, log_, sensorPort_, settings_);
    session_->onSensorStateText = [this](std::string_view text) {
        emit SensorStateTextChanged(Q(text));
    };
    session_->onOperatingStateChanged = [this] { emit OperatingStateChanged(); };
    session_->SetNmeaPort(nmeaPort_);
    session_->setSystemClock = [](const WallTime& utc, std::string& reason) {
        return SetSystemClockUtc(utc, reason);
    };
    session_->onNotice = [this](const std::string& message) { emit Notice(Q(message)); };
    session_->onPingingResumed = [this] {
        emit Notice(QStringLiteral("The sensor restarted while pinging; pinging resumed"));
    };
    session_->onRecordFileSwitched = [this](const std::string&) { emit RecordFileSwitched(); };
    // Both signals come from one queued call: Failure for the display, and RecordingFailed, which
    // the headless runner uses for its exit status.
    session_->onRecordingFailed = [this](const std::string& message) {
        // Shown after the write that failed has returned, never inside it.
        QMetaObject::invokeMethod(
            this,
            [this, m = Q(message)] {
                emit Failure(m);
                emit RecordingFailed(m);
            },
            Qt::QueuedConnection);
    };
    // A settings file named on the command line is created with defaults.
    lastSaved_ = session_->SettingsToSave();
    // lastSaved_ is taken before the ports open, so the first service tick does not save unchanged
    // settings again.
    if (!options_.settingsFile.empty() && !QFileInfo::exists(store_->FileName())) SaveSettings();

    WirePort(sensorPort_, QStringLiteral("Sonar"));
    WirePort(nmeaPort_, QStringLiteral("NMEA"));
    WirePort(eventPort_, QStringLiteral("Event"));
    // Each chunk of sensor bytes stamps sensorDataAtMs_ before it is parsed; SensorLink reports
    // this stamp as lastDataAtMs.
    sensorPort_.SetAssembler([this](std::string_view b) {
        sensorDataAtMs_ = clock_.TickMs();
        session_->OnSensorBytes(b);
    });
    nmeaPort_.SetReader([this](std::string_view b) { session_->OnNmeaBytes(b); }, kLineReadChunk);
    eventPort_.SetReader([this](std::string_view b) { session_->OnEventBytes(b); }, kLineReadChunk);
    // When the port comes back, the loss and data times are cleared and the session's sensor input
    // starts afresh.
    connect(&sensorPort_, &CCommPort::PortRestored, this, [this] {
        sensorLostAtMs_ = -1;
        sensorDataAtMs_ = -1;
        session_->ResetSensorInput();
    });
    connect(&sensorPort_, &CCommPort::PortLost, this, [this] {
        sensorLostAtMs_ = clock_.TickMs();
        session_->OnSensorLinkLost();
    });

    // Emitted before OpenSensorPort, so a slot connected to it, such as the headless firmware
    // upload, runs while the sensor port is still closed.
    emit SensorPortOpening();
    OpenSensorPort();
    OpenNmeaPort();
    OpenEventPort();
    // The thermal recorder opens once, at start-up; printing can only be
    // switched on during this run when it did.
    printer_ = std::make_unique<ThermalRecorder>(*session_, settings_, clock_);
    printerOpened_ = printer_->Start();
    // Other programs (and `kavrel --event-mark`) ask for marks here.
    connect(&eventMarkServer_, &EventMarkServer::MarkRequested, this, &CKavrelApp::MakeEventMark,
            Qt::UniqueConnection);
    if (QString error; !eventMarkServer_.Listen(error)) {
        emit Notice(QStringLiteral("Event marks from other programs are off: %1").arg(error));
        log_.Write("Event mark socket: " + error.toStdString());
    }
    session_->params.diagnosticValue = 1;
    serviceTimer_.start();
}

// Every port reopens on its own after a loss; its failures are forwarded, and its losses and
// returns become notices naming the port.
void CKavrelApp::WirePort(CCommPort& port, const QString& what) {
    port.SetAutoReopen(true);
    connect(&port, &CCommPort::Failure, this, &CKavrelApp::Failure);
    connect(&port, &CCommPort::PortLost, this, [this, what](const QString& reason) {
        emit Notice(
            QStringLiteral("%1 port lost (%2); trying to reopen it every 2 s").arg(what, reason));
    });
    connect(&port, &CCommPort::PortRestored, this, [this, what, &port] {
        emit Notice(QStringLiteral("%1 port %2 is back").arg(what, port.DeviceName()));
    });
}

// A device named on the command line overrides both the configured port and its enable flag.
// Otherwise a disabled port, or settings that give no device name, leave the port closed. A port
// that fails to open is left trying again, and the failure names the settings dialog that sets it
// up.
void CKavrelApp::OpenPort(CCommPort& port, const SerialIoSettings& io,
                          const std::string& overrideName, int inQueue, const QString& what) {
    if (overrideName.empty() && !io.enableSerialIo) {
        port.Close();
        return;
    }
    const std::string device =
        overrideName.empty() ? SerialDeviceName(io.portName, io.portIndex) : overrideName;
    if (device.empty()) {
        port.Close();
        return;
    }
    PortSettings ps;
    ps.baudRate = io.baudRate;
    ps.parity = io.parity;
    ps.byteSize = io.dataBits;
    ps.stopBits = io.stopBits;
    ps.inQueueSize = inQueue;
    if (port.Open(QString::fromStdString(device), ps) == CCommPort::kOpenFailed) {
        const char* config = &port == &sensorPort_ ? "Sonar Port Config"
                             : &port == &nmeaPort_ ? "NMEA I/O Config"
                                                   : "External Event Config";
        emit Failure(QStringLiteral("Unable to open %1 in %2")
                         .arg(QString::fromStdString(device), QString::fromLatin1(config)));
        emit Notice(QStringLiteral("%1 port %2 is not available; trying again every 2 s")
                        .arg(what, QString::fromStdString(device)));
        // The loss time is set only when none is held, so repeated failed opens keep the time of
        // the first loss.
        if (&port == &sensorPort_ && sensorLostAtMs_ < 0) sensorLostAtMs_ = clock_.TickMs();
        port.StartReopening();
    }
}

void CKavrelApp::OpenSensorPort() {
    // The sensor's line settings are fixed.
    const PortSettings line = CKavrelCommPort::SensorSettings();
    SerialIoSettings io;
    io.enableSerialIo = settings_.sonarIo.enableSerialIo;
    io.portIndex = settings_.sonarIo.portIndex;
    io.portName = settings_.sonarIo.portName;
    io.baudRate = line.baudRate;
    io.dataBits = line.byteSize;
    io.parity = line.parity;
    io.stopBits = line.stopBits;
    OpenPort(sensorPort_, io, options_.sonarPort, kSensorInputQueueBytes, QStringLiteral("Sonar"));
    // Input is reset after every open, even when the port stays closed.
    session_->ResetSensorInput();
}

void CKavrelApp::OpenNmeaPort() {
    OpenPort(nmeaPort_, settings_.navIo.port, options_.nmeaPort, kNmeaInputQueueBytes,
             QStringLiteral("NMEA"));
    // A port waiting to be reopened still counts as enabled, so NMEA handling stays on through a
    // passing loss.
    session_->flags.nmeaPortEnabled = nmeaPort_.IsOpen() || nmeaPort_.ReopenPending();
    session_->ApplyNmeaSettings();
}

void CKavrelApp::OpenEventPort() {
    OpenPort(eventPort_, settings_.eventIo, options_.eventPort, kEventInputQueueBytes,
             QStringLiteral("Event"));
}

bool CKavrelApp::MakeEventMark() {
    // False before Start or when the session makes no mark; EventMarkMade is emitted only for a
    // mark that was made.
    if (!session_ || !session_->MakeEventMark()) return false;
    emit EventMarkMade();
    return true;
}

void CKavrelApp::Shutdown() {
    // The early return makes the destructor's call harmless after an explicit Shutdown.
    if (!started_) return;
    started_ = false;
    // The socket closes first so no mark request arrives during shutdown; replay and recording
    // stop before the ports close, and the settings are saved last.
    eventMarkServer_.Close();
    serviceTimer_.stop();
    playbackTimer_.stop();
    session_->StopPlayback();
    session_->StopRecording();
    if (printer_) printer_->Stop();
    sensorPort_.Close();
    nmeaPort_.Close();
    eventPort_.Close();
    SaveSettings();
}

void CKavrelApp::SaveSettings() {
    if (!store_ || !session_) return;
    // lastSaved_ is updated before the write, so a failed Sync gives one notice per change instead
    // of a retry and a notice on every service tick.
    lastSaved_ = session_->SettingsToSave();
    kavrel::SaveSettings(lastSaved_, *store_);
    if (!store_->Sync()) {
        emit Notice(
            QStringLiteral("The settings could not be saved to %1").arg(store_->FileName()));
        return;
    }
    emit SettingsSaved();
}

QString CKavrelApp::SettingsFileName() const {
    return store_ ? store_->FileName() : QString();
}

// --- commands ----------------------------------------------------------------

void CKavrelApp::StartPinging() {
    session_->StartPinging();
}

void CKavrelApp::StopPinging() {
    session_->StopPinging();
}

bool CKavrelApp::ToggleRecording() {
    if (session_->IsRecording()) {
        StopRecording();
        return true;
    }
    return StartRecording();
}

bool CKavrelApp::StartRecording() {
    // The override replaces dataLoggingPath only for the StartRecording call and is then put back,
    // so the folder is never saved into the settings. The create_directories result is not checked
    // here; the session's StartRecording result decides.
    if (!options_.recordDir.empty()) {
        // A folder named on the command line serves this run only; it is
        // made when missing.
        std::error_code ec;
        std::filesystem::create_directories(options_.recordDir, ec);
        const std::string saved = settings_.configuration.dataLoggingPath;
        settings_.configuration.dataLoggingPath = EnsureTrailingSeparator(options_.recordDir);
        const int r = session_->StartRecording();
        settings_.configuration.dataLoggingPath = saved;
        if (r != 0) {
            emit Failure(QStringLiteral("Unable to start recording: %1")
                             .arg(QString::fromStdString(session_->recorder().LastError())));
        }
        return r == 0;
    }
    if (session_->StartRecording() != 0) {
        emit Failure(QStringLiteral("Unable to start recording: %1")
                         .arg(QString::fromStdString(session_->recorder().LastError())));
        return false;
    }
    return true;
}

void CKavrelApp::StopRecording() {
    session_->StopRecording();
}

// Gives the same folder StartRecording uses, so the headless disk watch looks at the right disk.
QString CKavrelApp::RecordingFolder() const {
    return QString::fromStdString(options_.recordDir.empty()
                                      ? settings_.configuration.dataLoggingPath
                                      : EnsureTrailingSeparator(options_.recordDir));
}

void CKavrelApp::ApplyReplayOptions() {
    // ToggleFastForward flips the interval, so it is called only when the interval is not already
    // the fast one.
    if (options_.fast && session_->PlaybackIntervalMs() != kFastPlaybackIntervalMs) {
        session_->ToggleFastForward();
    }
    session_->loopThisRun = options_.loop;
    // Each label is lowered before it is compared with --speed, so a label written in capitals
    // matches the same word in lower case.
    for (const PlaybackSpeedEntry& e : kPlaybackSpeeds) {
        std::string name(e.label);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == options_.speed) session_->SetPlaybackSpeed(e.speed);
    }
}

bool CKavrelApp::OpenPlayback(const QString& path) {
    std::string error;
    if (!session_->OpenPlayback(path.toStdString(), error)) {
        emit Failure(QString::fromStdString(error));
        return false;
    }
    // The first sentence is scheduled with no delay.
    SchedulePlayback(0);
    return true;
}

void CKavrelApp::StopPlayback() {
    // PlaybackEnded is emitted only when a replay was active.
    if (!session_->PlaybackActive()) return;
    playbackTimer_.stop();
    session_->StopPlayback();
    emit PlaybackEnded();
}

void CKavrelApp::SchedulePlayback(int delayMs) {
    playbackTimer_.start(delayMs);
}

void CKavrelApp::OnPlaybackTimer() {
    // One sentence per tick; the timer is armed again only after the
    // sentence has been handled, so a slow display never piles up ticks.
    const int next = session_->PlaybackTick();
    // A negative interval means the replay is over, at the end of the file or after a read error.
    if (next < 0) {
        // A read error must not pass for the end of the file.
        if (!session_->PlaybackError().empty()) {
            emit Failure(QStringLiteral("Playback stopped: %1")
                             .arg(QString::fromStdString(session_->PlaybackError())));
        }
        emit PlaybackEnded();
        return;
    }
    SchedulePlayback(next);
}

// Empty when no firmware file lies beside the program.
QString CKavrelApp::FirmwareFile() const {
    const QString file = QCoreApplication::applicationDirPath() + "/KavrelFW.hex";
    return QFileInfo::exists(file) ? file : QString();
}

QString CKavrelApp::SensorDeviceName() const {
    // A --sonar-port name wins over the configured port, as it does when the port is opened.
    if (!options_.sonarPort.empty()) return QString::fromStdString(options_.sonarPort);
    return QString::fromStdString(
        SerialDeviceName(settings_.sonarIo.portName, settings_.sonarIo.portIndex));
}

SensorLinkHealth CKavrelApp::SensorLink() const {
    SensorLinkHealth h;
    h.open = sensorPort_.IsOpen();
    h.reopening = sensorPort_.ReopenPending();
    // A loss time is reported only while the port is being reopened; otherwise it is -1.
    h.lostAtMs = h.reopening ? sensorLostAtMs_ : -1;
    h.lastDataAtMs = sensorDataAtMs_;
    return h;
}

QString CKavrelApp::WindowTitle() const {
    QString title = QString::fromLatin1(kProgramTitle);
    // The title follows the operating state; every state other than playback and recording is
    // shown as Acquisition.
    switch (session_->operatingState) {
        case OperatingState::kPlayback:
            return title + " Playback: " + QString::fromStdString(session_->PlaybackPath());
        case OperatingState::kRecording:
            return title + " Recording: " + QString::fromStdString(session_->recorder().BaseName());
        default:
            return title + " Acquisition";
    }
}

}  // namespace kavrel
