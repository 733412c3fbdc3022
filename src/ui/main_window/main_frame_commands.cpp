// The handlers of the main window's commands.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include "core/session/kavrel_session.h"
#include "core/settings/serial_device_name.h"
#include "platform/printer_back_end.h"
#include "platform/thermal_recorder.h"
#include "core/settings/settings.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/advanced_setup_dialog.h"
#include "ui/dialogs/annotation_dialog.h"
#include "ui/dialogs/clutter_settings_dialog.h"
#include "ui/dialogs/configure_events_dialog.h"
#include "ui/dialogs/export_dialog.h"
#include "ui/dialogs/nmea_interface_dialog.h"
#include "ui/dialogs/printer_setup_dialog.h"
#include "ui/dialogs/preferences_dialog.h"
#include "ui/dialogs/sensor_status_dialog.h"
#include "ui/dialogs/serial_port_box.h"
#include "ui/dialogs/sonar_setup_dialog.h"
#include "ui/main_window/command_table.h"
#include "ui/main_window/frame_services.h"
#include "ui/main_window/main_frame.h"

namespace kavrel {
namespace {

// Record files are offered first in the open dialog's type list; the second entry lets any file be
// chosen.
constexpr char kPlaybackFilter[] = "ZANT Files (*.znt);;All Files (*)";

// Turns a link's stored port settings into the device name that the port lists hold, so names from
// Taken and from SystemPorts can be compared.
QString DeviceOf(const SerialIoSettings& io) {
    return QString::fromStdString(SerialDeviceName(io.portName, io.portIndex));
}

// The stored sonar device. It may differ from the device this run uses, which OnSonarSetup reads
// from SensorDeviceName instead.
QString SonarDevice(const Settings& st) {
    return QString::fromStdString(SerialDeviceName(st.sonarIo.portName, st.sonarIo.portIndex));
}

// The devices the other two links hold while they are enabled.
QStringList Taken(const Settings& st, bool sonar, bool nmea, bool events) {
    // Each flag chooses whether that link is considered, and a link counts only while its serial
    // I/O is enabled. Callers pass false for the link being configured, so its own device stays in
    // the list; OnConfigureNmea passes (true, false, true), which drops the sonar and event
    // devices.
    QStringList taken;
    if (sonar && st.sonarIo.enableSerialIo) taken << SonarDevice(st);
    if (nmea && st.navIo.port.enableSerialIo) taken << DeviceOf(st.navIo.port);
    if (events && st.eventIo.enableSerialIo) taken << DeviceOf(st.eventIo);
    return taken;
}

}  // namespace

// --- recording and playback ------------------------------------------------

void CMainFrame::OnToggleRecording() {
    // Refresh the command states so the open-for-playback and record items follow the new
    // recording state.
    app_.ToggleRecording();
    UpdateCommandStates();
}

void CMainFrame::OnOpenOrStopPlayback() {
    KavrelSession& s = app_.session();
    // One command does both jobs: while a file is replayed it stops the replay, otherwise it opens
    // a file.
    if (s.PlaybackActive()) {
        app_.StopPlayback();
    } else {
        // Refused before the file dialog: asking for a file first and then
        // refusing it would waste the operator's time.
        if (s.IsRecording()) {
            ShowMessage(QString::fromUtf8(kStopRecordingFirstText.data(),
                                          static_cast<qsizetype>(kStopRecordingFirstText.size())));
            return;
        }
        const QString path =
            ChooseFileToOpen(QString::fromStdString(app_.settings().configuration.dataLoggingPath));
        if (path.isEmpty()) return;
        OpenDocumentFile(path);
    }
    // Reached after a stop and after an open attempt, even a failed one, so the scales are
    // labelled again with the stored units. A refusal or a cancelled file dialog returns before
    // this.
    emit scaleUnitsChanged(app_.settings().sonarConfiguration.unitsScalar);
    UpdateCommandStates();
}

bool CMainFrame::OpenDocumentFile(const QString& path) {
    KavrelSession& s = app_.session();
    if (s.IsRecording()) {
        ShowMessage(QString::fromUtf8(kStopRecordingFirstText.data(),
                                      static_cast<qsizetype>(kStopRecordingFirstText.size())));
        return false;
    }
    // Replaying stops the sensor: the operator says so first.
    if (s.sensor.sensorState == kSensorPinging && !s.PlaybackActive() &&
        !AskYesNo(QString::fromLatin1(kOpenWhilePingingText))) {
        return false;
    }
    // Reset before the open is tried, so the count stays zero even when the open fails.
    s.sensor.pingCount = 0;
    if (!app_.OpenPlayback(path)) {
        // The application reports why; a file that has gone leaves the list.
        if (!QFileInfo::exists(path)) {
            recentFiles_.Remove(path);
            RebuildRecentMenu();
        }
        UpdateCommandStates();
        return false;
    }
    // Stored as an absolute path, so the entry does not depend on the working folder at the time
    // of opening.
    recentFiles_.Add(QFileInfo(path).absoluteFilePath());
    RebuildRecentMenu();
    UpdateCommandStates();
    // A new replay may come under playback zoom, so the zoom pane lays itself out again.
    emit zoomModeApplied();
    return true;
}

QString CMainFrame::ChooseFileToOpen(const QString& startFolder) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open for Playback"), startFolder,
                                        QString::fromLatin1(kPlaybackFilter));
}

void CMainFrame::OnPlay() {
    KavrelSession& s = app_.session();
    // Play only unpauses during playback; in any other state it just refreshes the command states.
    if (s.operatingState == OperatingState::kPlayback) s.SetPaused(false);
    UpdateCommandStates();
}

void CMainFrame::OnPause() {
    KavrelSession& s = app_.session();
    // Pause toggles, so pressing it twice resumes the replay.
    s.SetPaused(!s.Paused());
    UpdateCommandStates();
}

void CMainFrame::OnStopPlayback() {
    app_.StopPlayback();
    emit scaleUnitsChanged(app_.settings().sonarConfiguration.unitsScalar);
    UpdateCommandStates();
}

void CMainFrame::OnFastForward() {
    app_.session().ToggleFastForward();
    UpdateCommandStates();
}

void CMainFrame::OnTogglePlaybackZoom() {
    DispatchFlags& f = app_.session().flags;
    // Playback zoom lives only in the session flags and is never saved, unlike the GUI zoom below.
    f.playbackZoomOn = !f.playbackZoomOn;
    UpdateCommandStates();
    emit zoomModeApplied();
}

// --- sensor ---------------------------------------------------------------------

void CMainFrame::OnStartPinging() {
    app_.StartPinging();
    UpdateCommandStates();
}

void CMainFrame::OnStopPinging() {
    app_.StopPinging();
    UpdateCommandStates();
}

void CMainFrame::OnZoomMode(int zoomMode) {
    // The sensor is told only when the mode changes; the pane lays itself
    // out again in every case.
    if (app_.session().SetZoomMode(zoomMode)) app_.SaveSettings();
    UpdateCommandStates();
    emit zoomModeApplied();
}

void CMainFrame::OnGuiZoom() {
    KavrelSession& s = app_.session();
    // The session flag and the stored setting are kept equal, so the next run starts with the same
    // GUI zoom.
    s.flags.guiZoomOn = !s.flags.guiZoomOn;
    app_.settings().sonarIo.enableGuiZoom = s.flags.guiZoomOn;
    app_.SaveSettings();
    UpdateCommandStates();
    emit zoomModeApplied();
}

void CMainFrame::OnBottomLock() {
    // A reference into the settings, so flipping it changes the stored value directly; the signal
    // carries the new value.
    bool& lock = app_.settings().sonarIo.lockZoomToBottomTracker;
    lock = !lock;
    app_.SaveSettings();
    UpdateCommandStates();
    emit bottomLockChanged(lock);
}

void CMainFrame::OnDisplayMode(int mode) {
    int& current = app_.settings().configuration.displayMode;
    // Compared before assigning, so the settings are saved only on a real change. The signal is
    // still sent every time, so choosing the current mode again redraws from a cleared echogram.
    const bool changed = current != mode;
    current = mode;
    if (changed) app_.SaveSettings();
    UpdateCommandStates();
    emit displayModeChanged(mode);
}

// --- dialogs ------------------------------------------------------------------

bool CMainFrame::RunDialog(QDialog& dialog) {
    // The default runs the dialog modally; tests override this to fill the dialog instead.
    return dialog.exec() == QDialog::Accepted;
}

void CMainFrame::OnSonarSetup() {
    Settings& st = app_.settings();
    // Ports that the GPS or the event link hold are not offered.
    const QStringList ports = SerialPortBox::SystemPorts(Taken(st, false, true, true));
    // The device in use now, which the command line or the simulator may
    // have given instead of the stored one.
    const QString current = app_.SensorDeviceName();
    SonarSetupDialog dialog(st.sonarIo.enableSerialIo, current, ports, this);
    if (!RunDialog(dialog)) return;
    const bool enable = dialog.SerialIoEnabled();
    const QString name = dialog.PortName();
    // Compared against the device in use, not the stored one. Accepting the dialog unchanged on a
    // run started with another device therefore saves nothing and reopens nothing.
    if (enable == st.sonarIo.enableSerialIo && name == current) return;
    st.sonarIo.enableSerialIo = enable;
    // An empty port name keeps the stored name, but the enable flag is still taken from the
    // dialog.
    if (!name.isEmpty()) st.sonarIo.portName = name.toStdString();
    app_.SaveSettings();
    // The sonar port is reopened only when this run's port was not fixed at start-up.
    if (!app_.SensorPortFixedForRun()) {
        app_.OpenSensorPort();
    } else {
        // The port of this run (given on the command line, or the
        // simulator's) stays open: reopening it would restart the sensor.
        statusBar()->showMessage(
            QStringLiteral("Saved for the next run; this run keeps the sonar port it started with"),
            10000);
    }
}

void CMainFrame::OnConfigureNmea() {
    Settings& st = app_.settings();
    NmeaInterfaceDialog dialog(st.navIo, DeviceOf(st.navIo.port),
                               SerialPortBox::SystemPorts(Taken(st, true, false, true)), this);
    if (!RunDialog(dialog)) return;
    // The whole GPS link setting is replaced, and the port is reopened after every accepted
    // dialog, even when nothing changed.
    st.navIo = dialog.Result();
    app_.SaveSettings();
    app_.OpenNmeaPort();
}

void CMainFrame::OnConfigureEventing() {
    Settings& st = app_.settings();
    ConfigureEventsDialog dialog(st.eventing, st.eventIo, DeviceOf(st.eventIo),
                                 SerialPortBox::SystemPorts(Taken(st, true, true, false)),
                                 app_.session().operatingState == OperatingState::kPlayback, this);
    if (!RunDialog(dialog)) return;
    st.eventing = dialog.Eventing();
    st.eventIo = dialog.EventIo();
    app_.SaveSettings();
    app_.OpenEventPort();
}

void CMainFrame::OnAnnotate() {
    AnnotationDialog dialog(this);
    if (!RunDialog(dialog)) return;
    app_.session().InsertTextRecord(dialog.Text().toStdString());
}

void CMainFrame::OnExport() {
    // The file being replayed is offered; more (a split recording's other
    // parts) are added in the dialog.
    KavrelSession& s = app_.session();
    QStringList files;
    // With no replay running, the dialog starts with an empty file list.
    if (s.PlaybackActive()) files << QString::fromStdString(s.PlaybackPath());
    ExportDialog dialog(files, this);
    // The dialog's result is not used here; nothing follows it in this handler.
    RunDialog(dialog);
}

void CMainFrame::OnTogglePrinting() {
    // Without a recorder opened at start-up the command does nothing, even if it is invoked.
    if (!printerOpened_) return;
    ThermalRecorder& printer = app_.Printer();
    printer.SetPrintingEnabled(!printer.PrintingEnabled());
    app_.SaveSettings();
    UpdateCommandStates();
    UpdatePrinterStatus();
}

void CMainFrame::OnConfigurePrinter() {
    Settings& st = app_.settings();
    QStringList ports;
    // The parallel port devices the platform reports are the choices the setup dialog offers.
    for (const std::string& p : ParallelPortDevices()) ports << QString::fromStdString(p);
    PrinterSetupDialog dialog(st.trc, ports, this);
    if (!RunDialog(dialog)) return;
    st.trc = dialog.Result();
    // Called only after the settings hold the dialog's values. The settings are saved whether or
    // not the recorder starts, and a failure's status line shows for 10 s.
    const bool started = app_.Printer().ApplySettings();
    app_.SaveSettings();
    if (!started) statusBar()->showMessage(QString::fromStdString(app_.Printer().StatusLine()), 10000);
    UpdateCommandStates();
    UpdatePrinterStatus();
}

void CMainFrame::UpdatePrinterStatus() {
    // Nothing happens before Start or before the status bar has its label. When the printer is
    // disabled the label is hidden and keeps its last text.
    if (!started_ || printerLabel_ == nullptr) return;
    const bool show = app_.settings().trc.thermalPrinterEnabled;
    if (show) printerLabel_->setText(QString::fromStdString(app_.Printer().StatusLine()));
    printerLabel_->setVisible(show);
}

void CMainFrame::OnPreferences() {
    Settings& st = app_.settings();
    PreferencesDialog dialog(st.configuration, this);
    if (!RunDialog(dialog)) return;
    st.configuration = dialog.Values();
    app_.SaveSettings();
    // The control panel rereads the recording folder and the alarm from the new values.
    emit preferencesChanged();
}

void CMainFrame::OnAdvancedSetup() {
    KavrelSession& s = app_.session();
    Settings& st = app_.settings();
    // The dialog is seeded from the session's maximum ping rate and the stored scale-line
    // interval. The rate goes back through the session's setter; the interval goes straight into
    // the settings.
    AdvancedSetupDialog dialog(s.params.maxPingRate, st.trc.scaleLineInterval, this);
    if (!RunDialog(dialog)) return;
    st.trc.scaleLineInterval = dialog.ScaleLineInterval();
    s.SetMaxPingRate(dialog.MaxPingRate());
    app_.SaveSettings();
}

void CMainFrame::OnClutterSettings() {
    KavrelSession& s = app_.session();
    ClutterSettingsDialog dialog(s.params.clutterSize, this);
    if (!RunDialog(dialog)) return;
    // The clutter value goes through the session's setter and is then saved with the other
    // settings.
    s.SetClutter(dialog.Clutter());
    app_.SaveSettings();
}

void CMainFrame::OnSensorStatus() {
    // The guarded pointer is non-null only while the dialog still exists, so repeating the command
    // brings the existing window forward rather than opening a second one.
    if (statusDialog_) {
        statusDialog_->show();
        statusDialog_->raise();
        statusDialog_->activateWindow();
        return;
    }
    // Modeless, with this window as its parent; it reads the session live.
    statusDialog_ = new SensorStatusDialog(app_.session(), this);
    // The printer's status is fetched at the moment the dialog asks for it, not copied now.
    statusDialog_->printerStatus = [this] { return app_.Printer().StatusLine(); };
    statusDialog_->show();
}

void CMainFrame::OnAbout() {
    AboutDialog dialog(app_.session(), QString::fromLatin1(kVersionText), this);
    RunDialog(dialog);
}

QString CMainFrame::ManualFile() const {
    // Beside the program in a build, or in the shared data folder once
    // installed.
    const QString dir = QCoreApplication::applicationDirPath();
    // The first existing candidate wins, beside the program first. cleanPath removes the "..", so
    // a program in /opt/kavrel/bin gives /opt/kavrel/share/doc/kavrel/manual.html.
    const QStringList candidates = {dir + QStringLiteral("/kavrel-manual.html"),
                                    dir + QStringLiteral("/../share/doc/kavrel/manual.html")};
    for (const QString& path : candidates) {
        if (QFileInfo::exists(path)) return QDir::cleanPath(path);
    }
    return {};
}

void CMainFrame::OnViewManual() {
    const QString file = ManualFile();
    if (file.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("The manual was not found beside the program"),
                                 10000);
        return;
    }
    // The program's own window rather than a web browser, which a ship's
    // computer often lacks. Opened from a modal dialog it belongs to that
    // dialog, or the dialog would block it.
    QWidget* focus = QApplication::focusWidget();
    QWidget* active = QApplication::activeModalWidget();
    QWidget* owner = active != nullptr ? active : this;
    // A help window belonging to a different owner, such as an earlier dialog, is closed first. A
    // new one is created only when none remains.
    if (help_ && help_->parentWidget() != owner) help_->close();
    if (!help_) help_ = new HelpWindow(file, owner);
    help_->show();
    help_->raise();
    help_->activateWindow();
    // Opens at the section for the widget that had focus when help was asked for.
    help_->ShowSection(HelpSectionFor(focus));
}
}  // namespace kavrel
