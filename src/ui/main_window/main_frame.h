#pragma once
// CMainFrame: the program's one top-level window. Menus, toolbar, status
// bar and keys; the splitter with the control panel on the left and the
// echogram pane on the right; the two periodic timers; and the handlers of
// the operator's commands. Whether a command is available, and whether it
// shows as on, comes from one rule (StateOf in core/session/command_states).

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>
#include <string>

#include "core/panel/status_strip.h"
#include "core/session/command_states.h"
#include "ui/echogram/session_pane_model.h"
#include "ui/help/help_window.h"
#include "ui/main_window/recent_file_list.h"
#include "ui/theme/window_theme.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

namespace kavrel {

class FrameServices;
class SensorStatusDialog;
class CLeftView;
class CHFView;
class PlaybackBar;
class StatusStripBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 250;
    static constexpr int kLeftPaneWidth = 250;
    // Timer 333 (100 ms) and timer 11 (800 ms): the periodic event check
    // runs on both; the command queue is serviced by the application.
    static constexpr int kFastTimerMs = 100;
    static constexpr int kSlowTimerMs = 800;

    explicit CMainFrame(FrameServices& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Starts the application (settings, then the ports; failures it reports
    // are shown once the event loop runs), then restores the window's place
    // and size, the recent files and the command states.
    void Start();

    // The two panes of the splitter: the control panel on the left, the
    // echogram pane on the right. Until they are given, plain panels stand
    // in their places. The frame takes ownership.
    void SetPanes(QWidget* left, QWidget* right);
    QSplitter* Splitter() const { return splitter_; }

    QAction* Action(MainCommand command) const;
    // Every action of a command (the toolbar's Annotate button has its own).
    const QList<QAction*>& Actions(MainCommand command) const;
    QToolBar* ToolBar() const { return toolBar_; }
    QMenu* FileMenu() const { return fileMenu_; }
    const RecentFileList& RecentFiles() const { return recentFiles_; }
    SensorStatusDialog* StatusDialog() const;
    QString SensorStateLabelText() const;
    StatusStripBar* Strip() const { return strip_; }
    HelpWindow* Help() const { return help_.data(); }
    // The manual's HTML page beside the program or where it is installed;
    // empty when there is none.
    QString ManualFile() const;

    // What the enable rules look at, read from the application now.
    CommandContext Context() const;
    // Applies the rules to every action, the toggled menu texts and the title.
    void UpdateCommandStates();
    // Reads the link, GPS, bottom, recording and printer health now.
    void UpdateStatusStrip();

    // Replays a record file: refused while recording; on success the file
    // goes to the top of the recent-file list.
    bool OpenDocumentFile(const QString& path);

    // Closes the window without asking anything (a shutdown signal, the end
    // of a timed run): a recording is stopped and kept as it is.
    void CloseWithoutAsking();
    PlaybackBar* GetPlaybackBar() const { return playbackBar_; }
    // "Live" / "Held — n min behind", and the read-out under the pointer.
    QLabel* ViewBadge() const { return viewBadge_; }
    QLabel* ReadOut() const { return readOut_; }
    CHFView* EchogramPane() const { return hfView_; }

public slots:
    void OnToggleRecording();
    void OnOpenOrStopPlayback();
    void OnSonarSetup();
    void OnConfigureNmea();
    void OnConfigureEventing();
    void OnAnnotate();
    void OnExport();
    void OnTogglePrinting();
    void OnConfigurePrinter();
    // The printer's status on the status bar while printing, or while lines
    // it could not take are still being counted.
    void UpdatePrinterStatus();
    void OnPreferences();
    void OnStartPinging();
    void OnStopPinging();
    void OnPlay();
    void OnPause();
    void OnStopPlayback();
    void OnFastForward();
    void OnTogglePlaybackZoom();
    void OnDisplayMode(int mode);
    void OnGuiZoom();
    void OnBottomLock();
    void OnZoomMode(int zoomMode);
    void OnAdvancedSetup();
    void OnClutterSettings();
    void OnSensorStatus();
    void OnAbout();
    void OnViewManual();
    void OnSaveImage();
    void OnHoldView();
    void OnReturnToLive();
    // Dusk or night; the mode in force goes back to day.
    void OnThemeMode(ThemeMode mode);

signals:
    // For the echogram pane: draw in this style (0 raster, 1 wiggle) from a
    // cleared echogram.
    void displayModeChanged(int mode);
    // For the echogram pane: lay out the zoom pane for the zoom mode, GUI
    // zoom and playback zoom now in force.
    void zoomModeApplied();
    // For the echogram pane: the top handle of the main scale is locked or not.
    void bottomLockChanged(bool lock);
    // For the depth scales: label depths with this factor.
    void scaleUnitsChanged(double unitsScalar);
    // For the control panel: the recording folder or the alarm may differ.
    void preferencesChanged();
    // Each tick of either periodic timer (the periodic event check).
    void periodicTick();
    // Day, dusk or night was applied: the echograms rebuild their palettes.
    void themeChanged();

protected:
    // A message the operator must acknowledge; tests replace it.
    virtual void ShowMessage(const QString& text);
    // The record file to replay, or empty; tests replace it.
    virtual QString ChooseFileToOpen(const QString& startFolder);
    // Runs a modal dialog; true on OK. Tests replace it to fill the dialog.
    virtual bool RunDialog(QDialog& dialog);
    // A question the operator answers Yes or No; tests replace it.
    virtual bool AskYesNo(const QString& text);
    // Where to save the echogram's picture (".png" or ".svg"), or empty.
    virtual QString ChooseImageFile(const QString& suggested);

    void closeEvent(QCloseEvent* event) override;
    // F1 in a modal dialog, whose keys never reach this window's actions.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    // The sensor is sending pings (live, not replayed).
    bool Pinging() const;
    QAction* MakeAction(MainCommand command);
    void RebuildRecentMenu();
    void FocusNextPane(int step);
    void RestoreWindowPlacement();
    void SaveWindowPlacement() const;
    QString ProfileFile() const;
    // The stored theme, to the application, the strip and the echograms.
    void ApplyTheme();
    // Puts the control panel and the echogram pane into the splitter and
    // connects them to the session and to each other.
    void CreatePanes();
    void OnPaneDisplayCommand(int commandId);
    // The echograms' display menu follows the same rules as the window's
    // commands.
    void UpdateDisplayMenu(QMenu* menu);
    // The replay bar, the look-back commands and badge (main_frame_replay).
    void CreateReplayControls();
    void UpdateReplayControls();
    void OnPlaybackEnded();

    FrameServices& app_;
    bool started_ = false;
    std::array<QList<QAction*>, kMainCommandCount> actions_;
    QMenu* fileMenu_ = nullptr;
    QMenu* recentMenuAnchor_ = nullptr;
    QList<QAction*> recentActions_;
    QAction* recentSeparator_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QAction* statusBarToggle_ = nullptr;
    QLabel* sensorStateLabel_ = nullptr;
    QLabel* playbackLabel_ = nullptr;
    QLabel* printerLabel_ = nullptr;
    StatusStripBar* strip_ = nullptr;
    WindowTheme theme_;
    BottomWatch bottomWatch_;
    // The recording the strip shows: when it began, and its current file.
    std::int64_t recordStartMs_ = -1;
    std::int64_t recordFileStartMs_ = -1;
    std::string recordFile_;
    QSplitter* splitter_ = nullptr;
    std::unique_ptr<SessionPaneModel> paneModel_;
    CLeftView* leftView_ = nullptr;
    CHFView* hfView_ = nullptr;
    RecentFileList recentFiles_;
    QPointer<SensorStatusDialog> statusDialog_;
    QPointer<HelpWindow> help_;
    QTimer fastTimer_;  // timer 333
    QTimer slowTimer_;  // timer 11
    // The thermal recorder opened at start-up; without it printing cannot be
    // switched on during this run.
    bool printerOpened_ = false;
    PlaybackBar* playbackBar_ = nullptr;
    QLabel* viewBadge_ = nullptr;
    QLabel* readOut_ = nullptr;
    bool closeWithoutAsking_ = false;
};

}  // namespace kavrel
