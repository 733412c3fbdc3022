// The main window's replay controls and the echogram's look back: the
// playback bar (speed, position, record time), the questions before a file
// replaces live pinging and after it has played, saving the echogram as a
// picture, and holding the view with its badge and read-out.

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "core/display/look_back.h"
#include "core/session/kavrel_session.h"
#include "ui/echogram/hf_view.h"
#include "ui/main_window/command_table.h"
#include "ui/main_window/frame_services.h"
#include "ui/main_window/main_frame.h"
#include "ui/main_window/playback_bar.h"

namespace kavrel {

// Builds the replay controls and the look-back status widgets, and keeps them in step with the
// session and the echogram pane. It creates the playback bar (hidden until a file plays), connects
// each Save Image, Hold View and Return to Live action to its slot, places those actions in the
// File and View menus and on the toolbar, and adds the read-out and view badge to the status bar.
// UpdateReplayControls is the one place that brings the bar, the badge and the hold actions up to
// date. The bar's seek, the fast timer, the hold slots and the end of playback all call it. It
// uses playbackBar_ and viewBadge_, so this method must run before it, and it does nothing until
// started_ is set.
void CMainFrame::CreateReplayControls() {
    playbackBar_ = new PlaybackBar(this);
    addToolBar(Qt::BottomToolBarArea, playbackBar_);
    playbackBar_->hide();
    // The session takes the new speed first, so the command states refreshed next already see it.
    connect(playbackBar_, &PlaybackBar::SpeedChosen, this, [this](PlaybackSpeed speed) {
        app_.session().SetPlaybackSpeed(speed);
        UpdateCommandStates();
    });
    connect(playbackBar_, &PlaybackBar::SeekRequested, this, [this](double fraction) {
        KavrelSession& s = app_.session();
        const auto size = static_cast<double>(s.PlaybackFileSize());
        // The fraction is clamped to 0..1 and scaled to a byte offset: 0.25 of a 4,000,000-byte
        // file seeks to byte 1,000,000.
        s.SeekPlayback(static_cast<std::uint64_t>(std::clamp(fraction, 0.0, 1.0) * size));
        // Redrawn at once rather than on the next timer tick, so the slider and time show the new
        // place straight away.
        UpdateReplayControls();
    });
    connect(&fastTimer_, &QTimer::timeout, this, &CMainFrame::UpdateReplayControls);

    // A command may have several actions (menu and toolbar), and every one of them is connected to
    // the slot.
    auto on = [this](MainCommand c, auto slot) {
        for (QAction* a : Actions(c)) connect(a, &QAction::triggered, this, slot);
    };
    on(MainCommand::kSaveImage, &CMainFrame::OnSaveImage);
    on(MainCommand::kHoldView, &CMainFrame::OnHoldView);
    on(MainCommand::kReturnToLive, &CMainFrame::OnReturnToLive);
    // Save Image goes just above Configure Sonar Port, with the separator placed between the two.
    fileMenu_->insertAction(Action(MainCommand::kConfigureSonarPort),
                            Action(MainCommand::kSaveImage));
    fileMenu_->insertSeparator(Action(MainCommand::kConfigureSonarPort));
    // The View menu is found by its object name, so a menu called "viewMenu" must already exist on
    // the menu bar.
    QMenu* view = menuBar()->findChild<QMenu*>(QStringLiteral("viewMenu"));
    view->addSeparator();
    view->addAction(Action(MainCommand::kHoldView));
    view->addAction(Action(MainCommand::kReturnToLive));
    toolBar_->addSeparator();
    toolBar_->addAction(Action(MainCommand::kHoldView));
    toolBar_->addAction(Action(MainCommand::kReturnToLive));

    // The read-out starts hidden, and the pane's ReadOutChanged shows it only while it has text.
    readOut_ = new QLabel(this);
    readOut_->setObjectName(QStringLiteral("echogramReadOut"));
    readOut_->hide();
    readOut_->setToolTip(QStringLiteral("Time, depth and position of the ping under the pointer"));
    viewBadge_ = new QLabel(QString::fromLatin1(kLiveBadgeText), this);
    viewBadge_->setObjectName(QStringLiteral("viewBadge"));
    viewBadge_->setMinimumWidth(150);
    viewBadge_->setAlignment(Qt::AlignCenter);
    viewBadge_->setToolTip(
        QStringLiteral("Whether the echogram shows the newest pings or is held behind them"));
    // Permanent widgets sit at the right and stay visible under temporary messages such as the
    // save confirmation.
    statusBar()->addPermanentWidget(readOut_);
    statusBar()->addPermanentWidget(viewBadge_);
}

void CMainFrame::UpdateReplayControls() {
    if (!started_) return;
    KavrelSession& s = app_.session();
    const bool playing = s.PlaybackActive();
    // Visibility is set only when it differs from the current state, so each timer tick does not
    // cause a relayout.
    if (playbackBar_->isVisible() != playing) playbackBar_->setVisible(playing);
    if (playing) {
        playbackBar_->ShowSpeed(s.GetPlaybackSpeed());
        playbackBar_->ShowProgress(s.PlaybackPosition(), s.PlaybackFileSize(),
                                   s.PlaybackRecordTimeMs());
    }
    if (hfView_ != nullptr) {
        const bool held = hfView_->ViewHeld();
        viewBadge_->setText(hfView_->BadgeText());
        // Held stands out: the operator must not take it for the live
        // picture. (Set only on a change: a style sheet costs a restyle.)
        const QString style = held ? QStringLiteral(
                                         "background:#ffd24d;color:black;"
                                         "font-weight:bold;padding:0 6px;")
                                   : QString();
        if (viewBadge_->styleSheet() != style) viewBadge_->setStyleSheet(style);
        // Hold View is checked while the view is held, and Return to Live is enabled only while it
        // is held.
        for (QAction* a : Actions(MainCommand::kHoldView)) a->setChecked(held);
        for (QAction* a : Actions(MainCommand::kReturnToLive)) a->setEnabled(held);
    }
}

void CMainFrame::OnPlaybackEnded() {
    // Only a file played to its end offers live pinging again; a stop or a
    // read error does not ask.
    if (!app_.session().PlaybackReachedEnd()) return;
    // The bar is hidden before the question appears, because playback is no longer active.
    UpdateReplayControls();
    // Asked once the current work is done: a box inside the playback tick
    // would run a nested event loop.
    QTimer::singleShot(0, this, [this] {
        // If a new playback started before this deferred call runs, the question is not asked.
        if (app_.session().PlaybackActive()) return;
        if (AskYesNo(QString::fromLatin1(kPlaybackFinishedText))) app_.StartPinging();
        UpdateCommandStates();
    });
}

void CMainFrame::CloseWithoutAsking() {
    // The flag is set before close(), so it is already in place while the window closes.
    closeWithoutAsking_ = true;
    close();
}

void CMainFrame::OnSaveImage() {
    if (hfView_ == nullptr) return;
    KavrelSession& s = app_.session();
    // The caption names the playback file, or else the file being recorded, or else "Live".
    QString source = QStringLiteral("Live");
    if (s.PlaybackActive()) {
        source = QFileInfo(QString::fromStdString(s.PlaybackPath())).fileName();
    } else if (s.IsRecording()) {
        source = QFileInfo(QString::fromStdString(s.recorder().ActiveFileName())).fileName();
    }
    const QString date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd"));
    // The suggested name sits in the data logging folder and is stamped with UTC time as
    // yyyyMMdd-HHmmss.
    const QString suggested =
        QStringLiteral("%1/echogram-%2.png")
            .arg(QString::fromStdString(app_.settings().configuration.dataLoggingPath),
                 QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString path = ChooseImageFile(suggested);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    QString error;
    // The pane writes the file with the caption "source  date"; on failure it fills error, which
    // is shown to the operator.
    if (!hfView_->SaveImage(path, QStringLiteral("%1  %2").arg(source, date), error)) {
        ShowMessage(error);
        return;
    }
    statusBar()->showMessage(QStringLiteral("Echogram saved as %1").arg(path), 10000);
}

void CMainFrame::OnHoldView() {
    if (hfView_ == nullptr) return;
    // One command toggles between held and live.
    if (hfView_->ViewHeld()) {
        hfView_->ReturnToLive();
    } else {
        hfView_->HoldView();
    }
    UpdateReplayControls();
}

void CMainFrame::OnReturnToLive() {
    if (hfView_ != nullptr) hfView_->ReturnToLive();
    UpdateReplayControls();
}

bool CMainFrame::AskYesNo(const QString& text) {
    // Only Yes counts as a yes; closing the box counts as No.
    return QMessageBox::question(this, QString::fromLatin1(kProgramTitle), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString CMainFrame::ChooseImageFile(const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save Image"), suggested,
                                        QStringLiteral("PNG image (*.png);;SVG drawing (*.svg)"));
}

}  // namespace kavrel
