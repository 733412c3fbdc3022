#pragma once
// What the main window needs from the program around it: the session it
// shows, the settings its dialogs edit, the few operations that concern the
// program as a whole (ports, recording, playback, pinging, saving), and the
// notices it shows. The application implements it; the window knows nothing
// else of the application, so the application can wire the window without
// the two depending on each other.

#include <QObject>
#include <QString>
#include <cstdint>

namespace kavrel {

class Clock;
class DiagnosticLog;
class KavrelSession;
class ThermalRecorder;
struct Settings;

// The sensor port's health for the status strip, in the clock's ticks.
struct SensorLinkHealth {
    bool open = false;
    bool reopening = false;          // lost (or never opened) and being retried
    std::int64_t lostAtMs = -1;      // when it was lost; -1: not lost
    std::int64_t lastDataAtMs = -1;  // the last bytes since it opened; -1: none
};

inline constexpr char kProgramTitle[] = "Kavrel";
inline constexpr char kVersionText[] = "Kavrel Version 2.27";

class FrameServices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FrameServices() override = default;

    // Settings first, then the ports; valid to call more than once.
    virtual void Start() = 0;

    virtual KavrelSession& session() = 0;
    virtual Settings& settings() = 0;
    virtual const Clock& clock() const = 0;
    virtual DiagnosticLog& log() = 0;

    // Saves the settings now (never values replayed from a file).
    virtual void SaveSettings() = 0;
    // The profile the settings live in; the window keeps its own place and
    // size there too. Empty when there is none.
    virtual QString SettingsFileName() const = 0;
    // " Acquisition", " Playback: FILE" or " Recording: FILE" after the title.
    virtual QString WindowTitle() const = 0;

    virtual void StartPinging() = 0;
    virtual void StopPinging() = 0;
    // Failures are reported through Failure().
    virtual bool ToggleRecording() = 0;
    virtual bool OpenPlayback(const QString& path) = 0;
    virtual void StopPlayback() = 0;
    // An event mark now; false when the one-mark-per-2-seconds rule dropped it.
    virtual bool MakeEventMark() = 0;

    // (Re)opens or closes each port as its settings say.
    virtual void OpenSensorPort() = 0;
    virtual void OpenNmeaPort() = 0;
    virtual void OpenEventPort() = 0;
    // The sonar port of this run was given from outside (the command line or
    // the simulator): a changed port setting waits for the next run.
    virtual bool SensorPortFixedForRun() const = 0;
    // The thermal recorder, and whether it opened at start-up (without that,
    // printing cannot be switched on in this run).
    virtual ThermalRecorder& Printer() = 0;
    virtual bool PrinterOpened() const = 0;
    // The device the sensor port of this run uses (the one given from
    // outside when there is one, else the one the settings name).
    virtual QString SensorDeviceName() const = 0;
    virtual SensorLinkHealth SensorLink() const = 0;

signals:
    // A failure the operator must know about.
    void Failure(const QString& message);
    // A passing notice for the status line (a port lost or restored).
    void Notice(const QString& message);
    void SensorStateTextChanged(const QString& text);
    void OperatingStateChanged();
    // Playback has ended (end of file, stop, or error); the live values are back.
    void PlaybackEnded();
    // Automatic splitting moved the recording on to another file.
    void RecordFileSwitched();
    // An event mark was made (by any source but the event port); the window
    // beeps.
    void EventMarkMade();
};

}  // namespace kavrel
