// The two panes of the main window and how they are tied together: the
// control panel on the left, the echogram pane on the right. Both take their
// data from the session's dispatcher and hand the operator's choices back.

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <optional>

#include "core/session/kavrel_session.h"
#include "core/settings/settings.h"
#include "ui/control_panel/left_view.h"
#include "ui/disk_monitor/disk_monitor.h"
#include "ui/echogram/echogram_wnd.h"
#include "ui/echogram/hf_view.h"
#include "ui/main_window/frame_services.h"
#include "platform/thermal_recorder.h"
#include "ui/main_window/main_frame.h"

namespace kavrel {
namespace {

PaletteChoice PaletteOf(const Settings& settings) {
    const ConfigurationSettings& c = settings.configuration;
    PaletteChoice p;
    p.paletteIndex = c.contrastPaletteIndex;
    p.invert = c.contrastPaletteInvert;
    // Colours are kept as 0x00BBGGRR.
    auto rgb = [](int v) {
        return Rgb{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
                   static_cast<std::uint8_t>((v >> 16) & 0xFF)};
    };
    p.customStart = rgb(c.customPaletteStartColor);
    p.customEnd = rgb(c.customPaletteEndColor);
    p.night = settings.window.theme == 2;
    return p;
}

// The window's command behind an entry of the echograms' display menu.
std::optional<MainCommand> DisplayMenuCommand(int commandId) {
    switch (commandId) {
        case kCmdRasterView:
            return MainCommand::kRasterView;
        case kCmdWiggleTrace:
            return MainCommand::kWiggleTrace;
        case kCmdEnableGuiZoom:
            return MainCommand::kGuiZoom;
        case kCmdNormalNoZoom:
            return MainCommand::kZoomNormal;
        case kCmdBottomZoom:
            return MainCommand::kZoomBottom;
        case kCmdBottomLockZoom:
            return MainCommand::kZoomBottomLock;
        case kCmdMarkerZoom:
            return MainCommand::kZoomMarker;
        default:
            return std::nullopt;
    }
}

}  // namespace

void CMainFrame::CreatePanes() {
    KavrelSession& s = app_.session();
    ControlPanelContext context{app_.settings(), s.params,       s.sensor,
                                s.nav,           s.operatingState, s.flags,
                                s.CommandSink(), app_.clock(),   app_.log()};
    leftView_ = new CLeftView(context);
    leftView_->setObjectName(QStringLiteral("leftPane"));
    paneModel_ = std::make_unique<SessionPaneModel>(s);
    hfView_ = new CHFView(*paneModel_);
    hfView_->setObjectName(QStringLiteral("rightPane"));
    hfView_->onAnnotate = [this](std::string_view text) { app_.Printer().Annotate(text); };
    // The panel widens with the divider and scrolls, rather than clipping
    // its controls, when the window is too low for it. It never gets
    // narrower than its controls: a divider dragged all the way would
    // otherwise hide them behind a sideways scroll.
    auto* leftScroll = new QScrollArea;
    leftScroll->setObjectName(QStringLiteral("leftPaneScroll"));
    leftScroll->setWidget(leftView_);
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setMinimumWidth(leftView_->minimumWidth() +
                                leftScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    SetPanes(leftScroll, hfView_);

    s.dispatcher().SetControlPanelSink(*leftView_);
    s.dispatcher().SetDisplaySink(*hfView_);
    hfView_->ApplyPalette(PaletteOf(app_.settings()));
    hfView_->UpdateScaleUnits(app_.settings().sonarConfiguration.unitsScalar);
    hfView_->SetRange(s.params.depthRange > 0 ? s.params.depthRange : 50);
    hfView_->ApplyZoomMode();

    // The panel's choices reach the echograms.
    connect(leftView_, &CLeftView::paletteChanged, this,
            [this] { hfView_->ApplyPalette(PaletteOf(app_.settings())); });
    connect(this, &CMainFrame::themeChanged, this,
            [this] { hfView_->ApplyPalette(PaletteOf(app_.settings())); });
    connect(leftView_, &CLeftView::scaleRangeChanged, hfView_, &CHFView::SetRange);
    connect(leftView_, &CLeftView::unitsScalarChanged, hfView_, &CHFView::UpdateScaleUnits);
    connect(leftView_, &CLeftView::zoomModeAdopted, this, [this] {
        UpdateCommandStates();
        hfView_->ApplyZoomMode();
    });

    // The window's commands reach the pane.
    connect(this, &CMainFrame::zoomModeApplied, hfView_, &CHFView::ApplyZoomMode);
    connect(this, &CMainFrame::scaleUnitsChanged, hfView_, &CHFView::UpdateScaleUnits);
    connect(this, &CMainFrame::bottomLockChanged, hfView_, &CHFView::SetTopHandleLocked);
    connect(this, &CMainFrame::displayModeChanged, hfView_, [this](int) { hfView_->ClearDisplay(); });
    connect(this, &CMainFrame::preferencesChanged, leftView_, &CLeftView::UpdateDiskMonitor);

    // The pane's own commands: its context menu, and a marker dropped on the
    // depth scale, which the sensor needs only in marker zoom.
    connect(hfView_, &CHFView::DisplayCommand, this, &CMainFrame::OnPaneDisplayCommand);
    connect(hfView_, &CHFView::DisplayMenuAboutToShow, this, &CMainFrame::UpdateDisplayMenu);
    connect(hfView_, &CHFView::ViewChanged, this, &CMainFrame::UpdateCommandStates);
    connect(hfView_, &CHFView::ViewChanged, this, &CMainFrame::UpdateReplayControls);
    // The read-out takes room on the status bar only while the pointer is
    // over a ping, so the health strip keeps its room on a small screen.
    connect(hfView_, &CHFView::ReadOutChanged, readOut_, [this](const QString& text) {
        readOut_->setText(text);
        readOut_->setVisible(!text.isEmpty());
    });
    connect(hfView_, &CHFView::MarkerZoomDepthChanged, this, [this](int depth) {
        KavrelSession& session = app_.session();
        if (session.params.zoomMode != kZoomModeMarker ||
            session.operatingState == OperatingState::kPlayback) {
            return;
        }
        session.params.markerZoomDepth = depth;
        app_.settings().sonarIo.markerZoomDepth = depth;
        session.CommandSink().QueueCommand(102);
    });

    // The disk monitor follows the recording, from file to file when it is
    // split. The panel is narrow: it shows the file's name, and the whole
    // path as its tooltip.
    auto showRecordFile = [this] {
        KavrelSession& session = app_.session();
        DiskMonitor* monitor = leftView_->GetDiskMonitor();
        if (session.IsRecording()) {
            const QString path = QString::fromStdString(session.recorder().ActiveFileName());
            monitor->SetRecordFile(QFileInfo(path).fileName(), [this] {
                return app_.session().recorder().CurrentRecordFileSize();
            });
            monitor->setToolTip(path);
        } else {
            monitor->SetRecordFile(QString(), {});
            monitor->setToolTip(QString());
        }
    };
    connect(&app_, &FrameServices::OperatingStateChanged, this, showRecordFile);
    connect(&app_, &FrameServices::RecordFileSwitched, this, showRecordFile);
}

void CMainFrame::OnPaneDisplayCommand(int commandId) {
    // The entry runs the window's own command, so a command its rules refuse
    // now (GUI zoom outside playback, a zoom mode during it) does nothing.
    const std::optional<MainCommand> command = DisplayMenuCommand(commandId);
    if (!command) return;
    UpdateCommandStates();
    QAction* action = Action(*command);
    if (action->isEnabled()) action->trigger();
}

void CMainFrame::UpdateDisplayMenu(QMenu* menu) {
    const CommandStates states = AllCommandStates(Context());
    for (QAction* a : menu->actions()) {
        const std::optional<MainCommand> command = DisplayMenuCommand(a->data().toInt());
        if (!command) continue;
        const CommandState& st = states[static_cast<std::size_t>(*command)];
        a->setCheckable(true);
        a->setChecked(st.checked);
        a->setEnabled(st.enabled);
    }
}

}  // namespace kavrel
