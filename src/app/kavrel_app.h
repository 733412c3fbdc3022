#pragma once
// CKavrelApp: the application object. It owns the settings, the serial
// ports, the timers and the session (src/core/session) that holds every rule;
// the main window and the headless runner drive it and show what it reports.

#include <QString>
#include <QTimer>
#include <memory>

#include "app/app_options.h"
#include "core/session/kavrel_session.h"
#include "core/settings/settings.h"
#include "core/util/clock.h"
#include "core/util/diagnostic_log.h"
#include "platform/comm_port.h"
#include "platform/event_mark_server.h"
#include "platform/kavrel_comm_port.h"
#include "platform/qt_settings_store.h"
#include "platform/thermal_recorder.h"
#include "ui/main_window/frame_services.h"

namespace kavrel {

class CKavrelApp : public FrameServices {
    Q_OBJECT
public:
    explicit CKavrelApp(AppOptions options, QObject* parent = nullptr);
    ~CKavrelApp() override;

    // Start-up in the program's order: the debug switch, the settings, then
    // the sensor, NMEA and event ports. A port that cannot be opened is
    // reported and the program runs without it.
    void Start() override;
    // Exit order: playback ended, ports closed, settings saved.
    void Shutdown();

    KavrelSession& session() override { return *session_; }
    Settings& settings() override { return settings_; }
    const AppOptions& options() const { return options_; }
    const Clock& clock() const override { return clock_; }
    DiagnosticLog& log() override { return log_; }
    CKavrelCommPort& sensorPort() { return sensorPort_; }
    CCommPort& nmeaPort() { return nmeaPort_; }
    CCommPort& eventPort() { return eventPort_; }

    // Saves the settings now (never replayed values). The service timer also
    // saves whenever they differ from what was saved last, so every change an
    // operator makes, through any dialog or control, is on disk within
    // 100 ms: a crash or a power cut loses nothing.
    void SaveSettings() override;
    QString SettingsFileName() const override;

    // --- commands shared by the window and the headless runner -----------
    void StartPinging() override;
    void StopPinging() override;
    // Starts or stops recording; failures are reported through Failure().
    bool ToggleRecording() override;
    bool StartRecording();
    void StopRecording();
    // The folder recordings go to in this run (--record-dir, else the
    // "Data Logging Path").
    QString RecordingFolder() const;
    // Replays a record file; refusals and errors are reported.
    bool OpenPlayback(const QString& path) override;
    // The replay pace and looping asked for on the command line (--fast,
    // --loop), for this run only.
    void ApplyReplayOptions();
    void StopPlayback() override;
    // (Re)opens or closes each port as its settings say.
    void OpenSensorPort() override;
    void OpenNmeaPort() override;
    void OpenEventPort() override;
    bool SensorPortFixedForRun() const override { return !options_.sonarPort.empty(); }
    ThermalRecorder& Printer() override { return *printer_; }
    bool PrinterOpened() const override { return printerOpened_; }

    // An event mark now (the toolbar, another program). False when the
    // one-mark-per-2-seconds rule dropped it.
    bool MakeEventMark() override;
    const EventMarkServer& eventMarkServer() const { return eventMarkServer_; }

    // The firmware file a sensor update is offered from at start-up
    // ("KavrelFW.hex" beside the program); empty when there is none.
    QString FirmwareFile() const;
    // The device the sensor port opens on: "--sonar-port", else the
    // configured port, whether or not its link is enabled. Empty when none
    // is configured. Valid from SensorPortOpening on.
    QString SensorDeviceName() const override;
    SensorLinkHealth SensorLink() const override;

    // " Acquisition", " Playback: FILE" or " Recording: FILE" after the title.
    QString WindowTitle() const override;

    // The window's signals (Failure, Notice, OperatingStateChanged, ...) are
    // those of FrameServices; a Failure is a message box in the window and a
    // line on stderr when headless.
signals:
    // Start-up has loaded the settings and is about to open the sensor port:
    // a firmware update is offered here, while the port is still free.
    void SensorPortOpening();
    // Recording stopped because a write failed (also reported as a Failure).
    void RecordingFailed(const QString& message);
    void SettingsSaved();

private:
    void WirePort(CCommPort& port, const QString& what);
    void OpenPort(CCommPort& port, const SerialIoSettings& io, const std::string& overrideName,
                  int inQueue, const QString& what);
    void SchedulePlayback(int delayMs);
    void OnPlaybackTimer();

    AppOptions options_;
    SystemClock clock_;
    DiagnosticLog log_{clock_};
    Settings settings_;
    std::unique_ptr<QtSettingsStore> store_;
    CKavrelCommPort sensorPort_;
    // For the status strip: when the sensor port was lost and when its last
    // bytes came, in clock ticks (-1: not lost, none).
    std::int64_t sensorLostAtMs_ = -1;
    std::int64_t sensorDataAtMs_ = -1;
    CCommPort nmeaPort_;
    CCommPort eventPort_;
    std::unique_ptr<KavrelSession> session_;
    // After the session, so it goes first: it is wired to the dispatcher.
    std::unique_ptr<ThermalRecorder> printer_;
    bool printerOpened_ = false;
    EventMarkServer eventMarkServer_;
    QTimer serviceTimer_;
    QTimer playbackTimer_;
    Settings lastSaved_;
    bool started_ = false;
};

}  // namespace kavrel
