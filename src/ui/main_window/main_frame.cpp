/*
 * Builds and drives the program's main window. The constructor creates every action from the
 * command table, then the menus, toolbar and status bar that show those actions, and an empty
 * two-pane splitter, and it connects the FrameServices signals. Start must then run once: it
 * starts the services, builds the real panes, restores the saved placement and starts the two
 * timers. From then on, UpdateCommandStates rebuilds each action's enabled, checked and tooltip
 * state from a CommandContext snapshot on every state signal and slow tick, while the same timers
 * refresh the status strip, the printer label and the bottom watch.
 */
#include "ui/main_window/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include "core/session/kavrel_session.h"
#include "core/settings/settings.h"
#include "core/util/disk_space.h"
#include "ui/control_panel/left_view.h"
#include "ui/dialogs/sensor_status_dialog.h"
#include "ui/echogram/hf_view.h"
#include "ui/main_window/command_icons.h"
#include "ui/main_window/command_table.h"
#include "ui/main_window/frame_services.h"
#include "ui/status_strip/status_strip_bar.h"

namespace kavrel {
namespace {

// The window's own keys, in a section of their own in the profile.
const QString kGeometryKey = QStringLiteral("Window/Geometry");
const QString kStateKey = QStringLiteral("Window/State");
const QString kSplitterKey = QStringLiteral("Window/Left Pane Width");
const QString kStatusBarKey = QStringLiteral("Window/Status Bar");

// How long a Notice stays on the status line: 10 seconds.
constexpr int kNoticeMs = 10000;

// The tooltip an action shows while it is enabled; a disabled one shows why.
constexpr char kBaseToolTipProperty[] = "kavrelBaseToolTip";

// Actions that show an on/off mark. The mark itself comes from AllCommandStates, and
// UpdateCommandStates sets it only on checkable actions.
bool Checkable(MainCommand c) {
    switch (c) {
        case MainCommand::kPause:
        case MainCommand::kFastForward:
        case MainCommand::kTogglePlaybackZoom:
        case MainCommand::kTogglePrinting:
        case MainCommand::kRasterView:
        case MainCommand::kWiggleTrace:
        case MainCommand::kGuiZoom:
        case MainCommand::kZoomNormal:
        case MainCommand::kZoomBottom:
        case MainCommand::kZoomBottomLock:
        case MainCommand::kZoomMarker:
        case MainCommand::kBottomLock:
        case MainCommand::kHoldView:
        case MainCommand::kDuskMode:
        case MainCommand::kNightMode:
            return true;
        default:
            return false;
    }
}

// A stand-in for a pane that has not been given yet.
QWidget* Placeholder(const QString& name, const QColor& colour) {
    // The frame paints its own background in the given colour, so the empty pane is visible until
    // SetPanes replaces it.
    auto* w = new QFrame;
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    return w;
}

}  // namespace

CMainFrame::CMainFrame(FrameServices& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(ProgramIcon());
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The starting size until RestoreWindowPlacement, run from Start, applies the saved geometry.
    resize(1200, 760);

    // The actions must come first, because menus, toolbar and status bar all look them up.
    // CreateToolBar and CreateStatusBar must follow CreateMenus, because they insert their toggles
    // into the View menu it makes.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateReplayControls();

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("paneSplitter"));
    splitter_->addWidget(
        Placeholder(QStringLiteral("leftPane"), palette().color(QPalette::Window)));
    splitter_->addWidget(Placeholder(QStringLiteral("rightPane"), QColor(0x10, 0x1c, 0x2c)));
    splitter_->setStretchFactor(1, 1);
    // Sizes follow the current width of 1200, so the right pane first gets 1200 minus
    // kLeftPaneWidth.
    splitter_->setSizes({kLeftPaneWidth, width() - kLeftPaneWidth});
    setCentralWidget(splitter_);

    // A box opened inside a dispatch would run a nested event loop while
    // sentences keep arriving: show failures once the current work is done.
    connect(
        &app_, &FrameServices::Failure, this, [this](const QString& m) { ShowMessage(m); },
        Qt::QueuedConnection);
    connect(&app_, &FrameServices::Notice, this,
            [this](const QString& m) { statusBar()->showMessage(m, kNoticeMs); });
    connect(&app_, &FrameServices::SensorStateTextChanged, sensorStateLabel_, &QLabel::setText);
    connect(&app_, &FrameServices::EventMarkMade, this, [] { QApplication::beep(); });
    connect(&app_, &FrameServices::OperatingStateChanged, this, &CMainFrame::UpdateCommandStates);
    // The actions are refreshed before OnPlaybackEnded runs, so it sees the live state;
    // zoomModeApplied lets listeners read the live zoom mode again.
    connect(&app_, &FrameServices::PlaybackEnded, this, [this] {
        UpdateCommandStates();
        emit zoomModeApplied();
        OnPlaybackEnded();
    });

    fastTimer_.setInterval(kFastTimerMs);
    slowTimer_.setInterval(kSlowTimerMs);
    // Both timers emit periodicTick, at the fast and the slow rate.
    connect(&fastTimer_, &QTimer::timeout, this, &CMainFrame::periodicTick);
    connect(&slowTimer_, &QTimer::timeout, this, &CMainFrame::periodicTick);
    // The slow tick also catches any state change that came without a signal
    // (a playback tick that paused, a flag set by a pane).
    connect(&slowTimer_, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    connect(&slowTimer_, &QTimer::timeout, this, &CMainFrame::UpdatePrinterStatus);
    // The strip changes by the second; the bottom watch needs every tick to
    // time a lost bottom.
    connect(&fastTimer_, &QTimer::timeout, this, [this] {
        // Does nothing until Start has run.
        if (!started_) return;
        const KavrelSession& s = app_.session();
        bottomWatch_.Update(app_.clock().TickMs(), Pinging(), s.sensor.depth);
    });
    connect(&slowTimer_, &QTimer::timeout, this, &CMainFrame::UpdateStatusStrip);
    // Installed on the whole application, so eventFilter sees key presses aimed at any widget,
    // dialogs included.
    qApp->installEventFilter(this);
}

// Takes F1 only when a modal widget is active and the key was aimed at a widget in that very
// window; it then opens the manual and consumes the key. Every other event passes on, and outside
// a modal dialog the View Manual action's own F1 shortcut opens the manual.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        QApplication::activeModalWidget() != nullptr && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == QApplication::activeModalWidget()) {
        OnViewManual();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

CMainFrame::~CMainFrame() {
    // The guarded pointer is tested first, so a dialog that is already gone is not deleted again.
    if (statusDialog_) delete statusDialog_.data();
}

void CMainFrame::Start() {
    // A second call returns at once.
    if (started_) return;
    // The services start before started_ is set and before the panes are made, so the panes and
    // the recent list read loaded settings. printerOpened_ is read once, since the printer can
    // only open at start-up.
    app_.Start();
    started_ = true;
    printerOpened_ = app_.PrinterOpened();
    CreatePanes();
    recentFiles_ = RecentFileList(ProfileFile());
    RebuildRecentMenu();
    RestoreWindowPlacement();
    // The session's text is a byte view, so it is converted with its explicit size rather than up
    // to a terminating null.
    sensorStateLabel_->setText(
        QString::fromUtf8(app_.session().SensorStateText().data(),
                          static_cast<qsizetype>(app_.session().SensorStateText().size())));
    ApplyTheme();
    // States and strip are set before the timers start, so the first view is right without waiting
    // a tick.
    UpdateCommandStates();
    UpdateStatusStrip();
    fastTimer_.start();
    slowTimer_.start();
}

QString CMainFrame::ProfileFile() const {
    return app_.SettingsFileName();
}

// --- construction --------------------------------------------------------------

QAction* CMainFrame::MakeAction(MainCommand command) {
    // Empty table fields leave the Qt defaults. With no tooltip set, QAction's toolTip() falls
    // back to the menu text without its "&", and that becomes the saved base tooltip.
    const CommandText& t = TextOf(command);
    auto* a = new QAction(QString::fromLatin1(t.menuText), this);
    // Object names such as command3 come from the enum value, so a command's second action shares
    // its name.
    a->setObjectName(QStringLiteral("command%1").arg(static_cast<int>(command)));
    if (t.prompt[0] != '\0') a->setStatusTip(QString::fromLatin1(t.prompt));
    if (t.tooltip[0] != '\0') a->setToolTip(QString::fromLatin1(t.tooltip));
    if (t.shortcut[0] != '\0') a->setShortcut(QKeySequence(QString::fromLatin1(t.shortcut)));
    const QIcon icon = CommandIcon(command);
    if (!icon.isNull()) a->setIcon(icon);
    // Icons appear only on the toolbar, not in the menus.
    a->setIconVisibleInMenu(false);
    a->setCheckable(Checkable(command));
    a->setProperty(kBaseToolTipProperty, a->toolTip());
    // A command can hold several actions, and the first one is the one Action() returns.
    actions_[static_cast<std::size_t>(command)].append(a);
    return a;
}

void CMainFrame::CreateActions() {
    // One action per command, in enum order.
    for (int i = 0; i < kMainCommandCount; ++i) MakeAction(static_cast<MainCommand>(i));
    // The toolbar's Annotate button has texts of its own.
    QAction* annotateTool = MakeAction(MainCommand::kAnnotate);
    annotateTool->setStatusTip(QString::fromLatin1(kAnnotateToolText));
    annotateTool->setToolTip(QString::fromLatin1(kAnnotateToolTip));
    annotateTool->setProperty(kBaseToolTipProperty, annotateTool->toolTip());

    // Connects every action of the command, so the toolbar's Annotate copy triggers the same slot.
    // Commands connected through Action(c) further down have only their one action.
    auto on = [this](MainCommand c, auto slot) {
        for (QAction* a : Actions(c)) connect(a, &QAction::triggered, this, slot);
    };
    on(MainCommand::kToggleRecording, &CMainFrame::OnToggleRecording);
    on(MainCommand::kOpenOrStopPlayback, &CMainFrame::OnOpenOrStopPlayback);
    on(MainCommand::kConfigureSonarPort, &CMainFrame::OnSonarSetup);
    on(MainCommand::kConfigureNmea, &CMainFrame::OnConfigureNmea);
    on(MainCommand::kConfigureEventing, &CMainFrame::OnConfigureEventing);
    on(MainCommand::kAnnotate, &CMainFrame::OnAnnotate);
    on(MainCommand::kTogglePrinting, &CMainFrame::OnTogglePrinting);
    on(MainCommand::kConfigurePrinter, &CMainFrame::OnConfigurePrinter);
    for (QAction* a : Actions(MainCommand::kEventMark)) {
        // Goes straight to the services, with no window slot in between.
        connect(a, &QAction::triggered, &app_, &FrameServices::MakeEventMark);
    }
    on(MainCommand::kUserPreferences, &CMainFrame::OnPreferences);
    on(MainCommand::kStartPinging, &CMainFrame::OnStartPinging);
    on(MainCommand::kStopPinging, &CMainFrame::OnStopPinging);
    on(MainCommand::kPlay, &CMainFrame::OnPlay);
    on(MainCommand::kPause, &CMainFrame::OnPause);
    on(MainCommand::kStopPlayback, &CMainFrame::OnStopPlayback);
    on(MainCommand::kFastForward, &CMainFrame::OnFastForward);
    on(MainCommand::kTogglePlaybackZoom, &CMainFrame::OnTogglePlaybackZoom);
    on(MainCommand::kGuiZoom, &CMainFrame::OnGuiZoom);
    on(MainCommand::kBottomLock, &CMainFrame::OnBottomLock);
    on(MainCommand::kAdvancedSetup, &CMainFrame::OnAdvancedSetup);
    on(MainCommand::kClutterSettings, &CMainFrame::OnClutterSettings);
    on(MainCommand::kSensorStatus, &CMainFrame::OnSensorStatus);
    on(MainCommand::kAbout, &CMainFrame::OnAbout);
    on(MainCommand::kViewManual, &CMainFrame::OnViewManual);
    // Exit goes through close(), so closeEvent's question about an active recording still applies.
    connect(Action(MainCommand::kExit), &QAction::triggered, this, &QWidget::close);
    connect(Action(MainCommand::kDuskMode), &QAction::triggered, this,
            [this] { OnThemeMode(ThemeMode::kDusk); });
    connect(Action(MainCommand::kNightMode), &QAction::triggered, this,
            [this] { OnThemeMode(ThemeMode::kNight); });
    const std::pair<MainCommand, int> gainSteps[] = {{MainCommand::kGainUp, 1},
                                                     {MainCommand::kGainDown, -1}};
    for (const auto& [command, step] : gainSteps) {
        // The step, +1 or -1, is captured by value. Until CreatePanes has made the left view, the
        // key does nothing.
        connect(Action(command), &QAction::triggered, this, [this, s = step] {
            if (leftView_ != nullptr) leftView_->StepGain(s);
        });
    }
    const std::pair<MainCommand, int> rangeSteps[] = {{MainCommand::kRangeUp, 1},
                                                      {MainCommand::kRangeDown, -1}};
    for (const auto& [command, step] : rangeSteps) {
        connect(Action(command), &QAction::triggered, this, [this, s = step] {
            if (leftView_ != nullptr) leftView_->StepRange(s);
        });
    }
    connect(Action(MainCommand::kRasterView), &QAction::triggered, this,
            [this] { OnDisplayMode(kDisplayModeRaster); });
    connect(Action(MainCommand::kWiggleTrace), &QAction::triggered, this,
            [this] { OnDisplayMode(kDisplayModeWiggle); });
    const std::pair<MainCommand, int> zooms[] = {
        {MainCommand::kZoomNormal, kZoomModeNormal},
        {MainCommand::kZoomBottom, kZoomModeBottom},
        {MainCommand::kZoomBottomLock, kZoomModeBottomLock},
        {MainCommand::kZoomMarker, kZoomModeMarker}};
    for (const auto& [command, mode] : zooms) {
        connect(Action(command), &QAction::triggered, this, [this, m = mode] { OnZoomMode(m); });
    }

    // The keys work anywhere in the window, the menu hidden or not.
    for (MainCommand c : {MainCommand::kAdvancedSetup, MainCommand::kClutterSettings,
                          MainCommand::kSensorStatus, MainCommand::kGainUp, MainCommand::kGainDown,
                          MainCommand::kRangeUp, MainCommand::kRangeDown}) {
        // Adding the actions to the window keeps their shortcuts working even when no visible menu
        // holds them.
        addAction(Action(c));
    }
    // These two actions exist only for their keys: F6 and Shift+F6 move the focus between the two
    // panes, and neither appears in a menu.
    auto* nextPane = new QAction(this);
    nextPane->setShortcut(Qt::Key_F6);
    connect(nextPane, &QAction::triggered, this, [this] { FocusNextPane(1); });
    auto* previousPane = new QAction(this);
    previousPane->setShortcut(Qt::SHIFT | Qt::Key_F6);
    connect(previousPane, &QAction::triggered, this, [this] { FocusNextPane(-1); });
    addAction(nextPane);
    addAction(previousPane);
}

void CMainFrame::CreateMenus() {
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->addAction(Action(MainCommand::kToggleRecording));
    fileMenu_->addAction(Action(MainCommand::kOpenOrStopPlayback));
    // Exports of record files for processing (SEG-Y, CSV, tracks).
    QAction* exportAction = fileMenu_->addAction(QStringLiteral("&Export..."));
    exportAction->setObjectName(QStringLiteral("exportCommand"));
    exportAction->setStatusTip(
        QStringLiteral("Export record files as SEG-Y, CSV, GPX, KML or GeoJSON"));
    connect(exportAction, &QAction::triggered, this, &CMainFrame::OnExport);
    fileMenu_->addSeparator();
    for (MainCommand c : {MainCommand::kConfigureSonarPort, MainCommand::kConfigureNmea,
                          MainCommand::kConfigureEventing, MainCommand::kConfigurePrinter,
                          MainCommand::kUserPreferences}) {
        fileMenu_->addAction(Action(c));
        // The printing toggle next to the printer's setup, not only on the
        // toolbar.
        if (c == MainCommand::kConfigurePrinter) {
            fileMenu_->addAction(Action(MainCommand::kTogglePrinting));
        }
    }
    fileMenu_->addSeparator();
    // The recent files are inserted before this second separator, so they sit between the two
    // separators, above Exit.
    recentSeparator_ = fileMenu_->addSeparator();
    fileMenu_->addAction(Action(MainCommand::kExit));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(Action(MainCommand::kEventMark));
    edit->addAction(Action(MainCommand::kAnnotate));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    // Filled in by CreateToolBar and CreateStatusBar.
    view->setObjectName(QStringLiteral("viewMenu"));
    view->addSeparator();
    // QActionGroup is exclusive by default, so only one display style and one zoom mode show
    // checked.
    auto* style = new QActionGroup(this);
    for (MainCommand c : {MainCommand::kRasterView, MainCommand::kWiggleTrace}) {
        view->addAction(Action(c));
        style->addAction(Action(c));
    }
    view->addSeparator();
    view->addAction(Action(MainCommand::kGuiZoom));
    view->addSeparator();
    auto* zoom = new QActionGroup(this);
    for (MainCommand c : {MainCommand::kZoomNormal, MainCommand::kZoomBottom,
                          MainCommand::kZoomBottomLock, MainCommand::kZoomMarker}) {
        view->addAction(Action(c));
        zoom->addAction(Action(c));
    }
    view->addSeparator();
    view->addAction(Action(MainCommand::kBottomLock));
    view->addSeparator();
    view->addAction(Action(MainCommand::kDuskMode));
    view->addAction(Action(MainCommand::kNightMode));

    // The playback buttons, for a hidden toolbar.
    QMenu* playback = menuBar()->addMenu(QStringLiteral("&Playback"));
    playback->setObjectName(QStringLiteral("playbackMenu"));
    for (MainCommand c : {MainCommand::kPlay, MainCommand::kPause, MainCommand::kStopPlayback,
                          MainCommand::kFastForward, MainCommand::kTogglePlaybackZoom}) {
        playback->addAction(Action(c));
    }

    // The sensor's commands, so that each can be found without its key or
    // the toolbar.
    QMenu* sonar = menuBar()->addMenu(QString::fromLatin1(kSonarMenuText));
    sonar->setObjectName(QStringLiteral("sonarMenu"));
    sonar->addAction(Action(MainCommand::kStartPinging));
    sonar->addAction(Action(MainCommand::kStopPinging));
    sonar->addSeparator();
    for (MainCommand c : {MainCommand::kGainUp, MainCommand::kGainDown, MainCommand::kRangeUp,
                          MainCommand::kRangeDown}) {
        sonar->addAction(Action(c));
    }
    sonar->addSeparator();
    for (MainCommand c :
         {MainCommand::kAdvancedSetup, MainCommand::kClutterSettings, MainCommand::kSensorStatus}) {
        sonar->addAction(Action(c));
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(Action(MainCommand::kAbout));
    help->addAction(Action(MainCommand::kViewManual));
    // A disabled item's tooltip says why it is disabled.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) menu->setToolTipsVisible(true);
}

void CMainFrame::CreateToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("mainToolBar"));
    // 24-pixel buttons, drawn from the 48-pixel icons.
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setMovable(true);
    toolBar_->addAction(Action(MainCommand::kOpenOrStopPlayback));
    toolBar_->addAction(Action(MainCommand::kToggleRecording));
    toolBar_->addSeparator();
    // The second Annotate action, the one with the toolbar's own texts.
    toolBar_->addAction(Actions(MainCommand::kAnnotate).last());
    for (MainCommand c : {MainCommand::kEventMark, MainCommand::kTogglePlaybackZoom,
                          MainCommand::kTogglePrinting, MainCommand::kAbout}) {
        toolBar_->addAction(Action(c));
    }
    toolBar_->addSeparator();
    toolBar_->addAction(Action(MainCommand::kStartPinging));
    toolBar_->addAction(Action(MainCommand::kStopPinging));
    toolBar_->addSeparator();
    for (MainCommand c : {MainCommand::kPlay, MainCommand::kFastForward, MainCommand::kPause,
                          MainCommand::kStopPlayback}) {
        toolBar_->addAction(Action(c));
    }
    QAction* toggle = toolBar_->toggleViewAction();
    toggle->setText(QStringLiteral("&Toolbar"));
    toggle->setStatusTip(QStringLiteral("Show or hide the toolbar"));
    QMenu* view = menuBar()->findChild<QMenu*>(QStringLiteral("viewMenu"));
    // value(0) is the View menu's leading separator at this point, so the toolbar toggle goes
    // above everything.
    view->insertAction(view->actions().value(0), toggle);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    sensorStateLabel_ = new QLabel(this);
    sensorStateLabel_->setObjectName(QStringLiteral("sensorState"));
    sensorStateLabel_->setMinimumWidth(170);
    sensorStateLabel_->setToolTip(QStringLiteral("What the sensor is doing"));
    strip_ = new StatusStripBar(this);
    // Stretch 1 gives the strip the spare width, while the labels added after it keep their
    // natural size.
    bar->addPermanentWidget(strip_, 1);
    playbackLabel_ = new QLabel(this);
    playbackLabel_->setObjectName(QStringLiteral("playbackState"));
    // "Printer: <status>, N lines dropped" while printing.
    printerLabel_ = new QLabel(this);
    printerLabel_->setObjectName(QStringLiteral("printerState"));
    printerLabel_->hide();
    // Permanent widgets line up in the order they are added: strip, printer, playback, then the
    // sensor state at the right end.
    bar->addPermanentWidget(printerLabel_);
    bar->addPermanentWidget(playbackLabel_);
    bar->addPermanentWidget(sensorStateLabel_);

    statusBarToggle_ = new QAction(QStringLiteral("&Status Bar"), this);
    statusBarToggle_->setCheckable(true);
    statusBarToggle_->setChecked(true);
    statusBarToggle_->setStatusTip(QStringLiteral("Show or hide the status bar"));
    connect(statusBarToggle_, &QAction::toggled, bar, &QWidget::setVisible);
    QMenu* view = menuBar()->findChild<QMenu*>(QStringLiteral("viewMenu"));
    // Index 1 is now the separator after the toolbar toggle, so the status bar toggle becomes the
    // second entry.
    view->insertAction(view->actions().value(1), statusBarToggle_);
}

// A null argument keeps that pane. replaceWidget returns the old widget, which is deleted here,
// and the sizes read beforehand are set again, so swapping a pane keeps the divider where it was.
void CMainFrame::SetPanes(QWidget* left, QWidget* right) {
    const QList<int> sizes = splitter_->sizes();
    if (left != nullptr) delete splitter_->replaceWidget(0, left);
    if (right != nullptr) delete splitter_->replaceWidget(1, right);
    // The stretch is kept in each pane's size policy: a new pane needs it
    // again, or a wider window would widen the control panel.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setCollapsible(1, false);
    splitter_->setSizes(sizes);
}

// --- command states -----------------------------------------------------------

QAction* CMainFrame::Action(MainCommand command) const {
    // The first action made for the command, the one CreateActions made in enum order.
    return actions_[static_cast<std::size_t>(command)].value(0, nullptr);
}

const QList<QAction*>& CMainFrame::Actions(MainCommand command) const {
    return actions_[static_cast<std::size_t>(command)];
}

SensorStatusDialog* CMainFrame::StatusDialog() const {
    return statusDialog_.data();
}

QString CMainFrame::SensorStateLabelText() const {
    return sensorStateLabel_->text();
}

CommandContext CMainFrame::Context() const {
    // Before Start, only printerOpened_ is filled, and it is still false then; every other field
    // keeps CommandContext's defaults.
    CommandContext c;
    c.printerOpened = printerOpened_;
    if (!started_) return c;
    KavrelSession& s = app_.session();
    c.operatingState = s.operatingState;
    c.paused = s.Paused();
    c.playbackIntervalMs = s.PlaybackIntervalMs();
    c.zoomMode = s.params.zoomMode;
    c.guiZoomOn = s.flags.guiZoomOn;
    c.playbackZoomOn = s.flags.playbackZoomOn;
    c.bottomLockOn = app_.settings().sonarIo.lockZoomToBottomTracker;
    c.printingEnabled = s.flags.thermalPrintingEnabled;
    c.displayMode = app_.settings().configuration.displayMode;
    // False until CreatePanes has made the echogram view.
    c.viewHeld = hfView_ != nullptr && hfView_->ViewHeld();
    c.theme = static_cast<int>(ThemeModeOf(app_.settings().window.theme));
    return c;
}

void CMainFrame::UpdateCommandStates() {
    const CommandContext context = Context();
    const CommandStates states = AllCommandStates(context);
    // For each command, enabled and checked come from the computed states. The tooltip is either
    // the disabled reason or the base saved in MakeAction, so the reason disappears again as soon
    // as it is empty.
    for (int i = 0; i < kMainCommandCount; ++i) {
        const CommandState& st = states[static_cast<std::size_t>(i)];
        const std::string_view why = DisabledReason(static_cast<MainCommand>(i), context);
        for (QAction* a : actions_[static_cast<std::size_t>(i)]) {
            a->setEnabled(st.enabled);
            if (a->isCheckable()) a->setChecked(st.checked);
            a->setToolTip(
                why.empty() ? a->property(kBaseToolTipProperty).toString()
                            : QString::fromLatin1(why.data(), static_cast<qsizetype>(why.size())));
        }
    }
    // The texts below read the live session, which is only available after Start.
    if (!started_) return;
    KavrelSession& s = app_.session();
    Action(MainCommand::kToggleRecording)
        ->setText(QString::fromLatin1(s.IsRecording() ? kStopRecordingText : kStartRecordingText));
    Action(MainCommand::kOpenOrStopPlayback)
        ->setText(
            QString::fromLatin1(s.PlaybackActive() ? kStopPlaybackMenuText : kOpenPlaybackText));
    QString playback;
    if (s.PlaybackActive()) {
        // Paused wins over the rest, and any interval other than the normal one counts as fast.
        // When not playing, recording shows "Recording"; with neither, the label is hidden.
        playback = s.Paused() ? QStringLiteral("Paused")
                   : s.PlaybackIntervalMs() != kNormalPlaybackIntervalMs
                       ? QStringLiteral("Fast playback")
                       : QStringLiteral("Playing");
    } else if (s.IsRecording()) {
        playback = QStringLiteral("Recording");
    }
    playbackLabel_->setText(playback);
    playbackLabel_->setVisible(!playback.isEmpty());
    setWindowTitle(app_.WindowTitle());
}

// --- theme ------------------------------------------------------------------------

void CMainFrame::OnThemeMode(ThemeMode mode) {
    // Choosing the mode already in force goes back to day. For example, Night chosen while Night
    // is on stores Day, while Night chosen from Dusk stores Night; the choice is saved at once.
    int& stored = app_.settings().window.theme;
    // The command of the mode in force goes back to day.
    stored =
        ThemeModeOf(stored) == mode ? static_cast<int>(ThemeMode::kDay) : static_cast<int>(mode);
    app_.SaveSettings();
    ApplyTheme();
    UpdateCommandStates();
}

void CMainFrame::ApplyTheme() {
    const ThemeMode mode = ThemeModeOf(app_.settings().window.theme);
    theme_.Apply(mode);
    // Dusk and Night both switch the strip to its dark look.
    strip_->SetDark(mode != ThemeMode::kDay);
    UpdateStatusStrip();
    emit themeChanged();
}

// --- status strip ---------------------------------------------------------------

bool CMainFrame::Pinging() const {
    const KavrelSession& s = app_.session();
    // During playback this is false, even when the session's sensor state reads pinging.
    return s.sensor.sensorState == kSensorPinging && !s.PlaybackActive();
}

// Each part of the strip gets plain inputs and is shown as the health value LinkHealth,
// BottomHealth, RecordingHealth or PrinterHealth derives from them, under thresholds taken from
// the window settings.
void CMainFrame::UpdateStatusStrip() {
    if (!started_) return;
    KavrelSession& s = app_.session();
    const std::int64_t now = app_.clock().TickMs();
    const StatusThresholds t = ThresholdsOf(app_.settings().window);

    const SensorLinkHealth h = app_.SensorLink();
    LinkInputs link;
    link.playback = s.PlaybackActive();
    link.portOpen = h.open;
    link.reopening = h.reopening;
    // A -1 time makes the duration 0, and everData tells "no data yet" from "data just now". For
    // example, data last at 5000 with now at 12000 gives sinceDataMs 7000.
    link.lostForMs = h.lostAtMs >= 0 ? now - h.lostAtMs : 0;
    link.everData = h.lastDataAtMs >= 0;
    link.sinceDataMs = h.lastDataAtMs >= 0 ? now - h.lastDataAtMs : 0;
    link.pinging = Pinging();
    strip_->ShowLink(LinkHealth(link, t));

    // The GPS part is shown only once the left view exists.
    if (leftView_ != nullptr) strip_->ShowGps(leftView_->Panel().Form().gps);
    strip_->ShowBottom(BottomHealth(bottomWatch_.LostForMs(), Pinging(), t));

    RecordingInputs rec;
    rec.recording = s.IsRecording();
    if (rec.recording) {
        const Recorder& r = s.recorder();
        // The recording clock starts at the first update that saw recording, so it can trail the
        // real start by up to one slow tick. A new active file name restarts the per-file clock.
        if (recordStartMs_ < 0) recordStartMs_ = now;
        if (r.ActiveFileName() != recordFile_) {
            recordFile_ = r.ActiveFileName();
            recordFileStartMs_ = now;
        }
        rec.fileName = QFileInfo(QString::fromStdString(recordFile_)).fileName().toStdString();
        rec.bytes = r.CurrentRecordFileSize();
        rec.elapsedMs = now - recordStartMs_;
        rec.fileElapsedMs = now - recordFileStartMs_;
        const DiskSpace disk = MeasureDiskSpace(app_.settings().configuration.dataLoggingPath);
        // Free space is set only when the measurement succeeds; otherwise rec keeps its default.
        if (disk.ok) rec.freeBytes = disk.freeBytes;
    } else {
        // When not recording, both start times and the file name are reset, so the next recording
        // counts from zero.
        recordStartMs_ = recordFileStartMs_ = -1;
        recordFile_.clear();
    }
    strip_->ShowRecording(RecordingHealth(rec, t));
    strip_->ShowPrinter(PrinterHealth(printerOpened_, s.flags.thermalPrintingEnabled));
}

// --- recent files -------------------------------------------------------------

void CMainFrame::RebuildRecentMenu() {
    // The menu keeps no entry from the previous build.
    for (QAction* a : recentActions_) {
        fileMenu_->removeAction(a);
        a->deleteLater();
    }
    recentActions_.clear();
    const QStringList& files = recentFiles_.Files();
    // An empty list gets one disabled entry, so the space between the separators is never blank.
    if (files.isEmpty()) {
        auto* none = new QAction(QString::fromLatin1(kNoRecentFilesText), this);
        none->setEnabled(false);
        recentActions_.append(none);
    }
    const QFontMetrics metrics(font());
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // Paths wider than 360 pixels in the window's font are cut in the middle, keeping the
        // start and the file name. The full path stays in the status tip and in the action's data.
        const QString shown = metrics.elidedText(path, Qt::ElideMiddle, 360);
        // Entries are numbered from 1, and each number is also the entry's mnemonic.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), this);
        a->setStatusTip(QStringLiteral("Replay %1").arg(path));
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] { OpenDocumentFile(path); });
        recentActions_.append(a);
    }
    fileMenu_->insertActions(recentSeparator_, recentActions_);
}

// --- window placement ---------------------------------------------------------

void CMainFrame::RestoreWindowPlacement() {
    const QString file = ProfileFile();
    // With no profile nothing is restored, and the constructor's size stays.
    if (file.isEmpty()) return;
    QSettings ini(file, QSettings::IniFormat);
    restoreGeometry(ini.value(kGeometryKey).toByteArray());
    restoreState(ini.value(kStateKey).toByteArray());
    bool ok = false;
    const int left = ini.value(kSplitterKey).toInt(&ok);
    // A saved width is used only when it reads as an integer from 0 to 3999. The right pane gets
    // the rest of the larger of splitter and window width, never less than 0: a saved 300 in a
    // 1200-wide window gives {300, 900}.
    if (ok && left >= 0 && left < 4000) {
        const int total = std::max(splitter_->width(), width());
        splitter_->setSizes({left, std::max(0, total - left)});
    }
    // A profile without the key shows the status bar.
    statusBarToggle_->setChecked(ini.value(kStatusBarKey, true).toBool());
}

void CMainFrame::SaveWindowPlacement() const {
    const QString file = ProfileFile();
    if (file.isEmpty()) return;
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue(kGeometryKey, saveGeometry());
    ini.setValue(kStateKey, saveState());
    // Falls back to kLeftPaneWidth when the splitter reports no sizes. sync() writes the file now
    // rather than when ini goes out of scope.
    ini.setValue(kSplitterKey, splitter_->sizes().value(0, kLeftPaneWidth));
    ini.setValue(kStatusBarKey, statusBarToggle_->isChecked());
    ini.sync();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Quitting would end the recording: the operator says so first.
    if (started_ && !closeWithoutAsking_ && app_.session().IsRecording() &&
        !AskYesNo(QString::fromLatin1(kQuitWhileRecordingText))) {
        // Declining keeps the window open and saves nothing; closeWithoutAsking_ skips the
        // question altogether.
        event->ignore();
        return;
    }
    // Placement is saved only after Start, so a window closed before Start leaves the profile
    // untouched.
    if (started_) SaveWindowPlacement();
    if (statusDialog_) statusDialog_->close();
    event->accept();
}

void CMainFrame::FocusNextPane(int step) {
    QWidget* panes[] = {splitter_->widget(0), splitter_->widget(1)};
    QWidget* focus = QApplication::focusWidget();
    // current is 1 when the focus is the right pane or inside it, and 0 otherwise, including when
    // nothing has focus.
    int current = 0;
    if (focus != nullptr && panes[1] != nullptr && panes[1]->isAncestorOf(focus)) current = 1;
    if (focus == panes[1]) current = 1;
    // Adding 2 keeps the modulo non-negative: from pane 0 with step -1, (0 - 1 + 2) % 2 = 1.
    QWidget* target = panes[(current + step + 2) % 2];
    if (target == nullptr) return;
    // A pane that takes no focus is given strong focus for good, so the key always lands
    // somewhere.
    if (target->focusPolicy() == Qt::NoFocus) target->setFocusPolicy(Qt::StrongFocus);
    // Prefers the next widget in the focus chain when it lies inside the pane and accepts focus;
    // otherwise the pane itself takes the focus.
    QWidget* first = target->nextInFocusChain();
    if (first != nullptr && target->isAncestorOf(first) && first->focusPolicy() != Qt::NoFocus) {
        first->setFocus(Qt::TabFocusReason);
    } else {
        target->setFocus(Qt::TabFocusReason);
    }
}

// --- hooks ----------------------------------------------------------------------

void CMainFrame::ShowMessage(const QString& text) {
    // Failures reach this only through the queued connection made in the constructor.
    QMessageBox::warning(this, QString::fromLatin1(kProgramTitle), text);
}

}  // namespace kavrel
