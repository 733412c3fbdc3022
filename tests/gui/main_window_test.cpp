// The main window over a real application object whose sensor port does not
// exist: commands reach the session, enable states follow the operating
// state, recording and playback change the title and the menus.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSlider>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "app/kavrel_app.h"
#include "core/display/echogram_picture.h"
#include "core/protocol/sentence.h"
#include "gui/wait_for.h"
#include "support/temp_dir.h"
#include "ui/dialogs/advanced_setup_dialog.h"
#include "ui/dialogs/annotation_dialog.h"
#include "ui/dialogs/export_dialog.h"
#include "ui/dialogs/sensor_status_dialog.h"
#include "ui/dialogs/whole_number_field.h"
#include "ui/disk_monitor/disk_monitor.h"
#include "ui/echogram/echogram_wnd.h"
#include "ui/echogram/hf_view.h"
#include "ui/echogram/scale_wnd.h"
#include "ui/echogram/session_pane_model.h"
#include "ui/main_window/command_table.h"
#include "ui/main_window/main_frame.h"
#include "ui/main_window/playback_bar.h"

namespace kavrel {
namespace {

// The frame with every prompt replaced: messages, questions and file choices are recorded or
// answered from fields the test sets, so no modal window ever blocks a test.
class TestFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    QStringList messages;
    QString fileToOpen;
    int fileDialogs = 0;
    // Decides the outcome of each dialog the frame runs; with none set, every dialog counts as
    // refused.
    std::function<bool(QDialog&)> dialogHandler;
    int dialogsRun = 0;
    QStringList questions;
    // The answer given to every yes/no question.
    bool answer = false;
    QString imageFile;

protected:
    void ShowMessage(const QString& text) override { messages << text; }
    QString ChooseFileToOpen(const QString&) override {
        ++fileDialogs;
        return fileToOpen;
    }
    bool RunDialog(QDialog& dialog) override {
        ++dialogsRun;
        return dialogHandler ? dialogHandler(dialog) : false;
    }
    bool AskYesNo(const QString& text) override {
        questions << text;
        return answer;
    }
    QString ChooseImageFile(const QString&) override { return imageFile; }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.settingsFile = (dir.path() / "kavrel.ini").string();
        options.sonarPort = (dir.path() / "no-such-port").string();
        app = std::make_unique<CKavrelApp>(options);
        frame = std::make_unique<TestFrame>(*app);
        frame->Start();
        // Set after Start(), so record files from this point on land in the temporary directory;
        // the trailing slash is kept.
        app->settings().configuration.dataLoggingPath = dir.path().string() + "/";
    }
    void TearDown() override {
        // The frame was built on a reference to the application, so it goes first.
        frame.reset();
        app.reset();
    }

    KavrelSession& session() { return app->session(); }
    QAction* A(MainCommand c) { return frame->Action(c); }
    // The message ids of the queued commands, in queue order.
    std::vector<int> Queued() {
        std::vector<int> ids;
        for (const auto& e : session().queue().Entries()) ids.push_back(e.messageId);
        return ids;
    }
    // A record file of a few sentences, enough for playback to run a while.
    QString WriteRecordFile() {
        // Each call overwrites the same line1.znt with 20 complete sentences.
        const auto path = dir.path() / "line1.znt";
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 20; ++i)
            out << CompleteSentence("PTLX,152,A,note " + std::to_string(i));
        return QString::fromStdString(path.string());
    }

    TempDir dir;
    std::unique_ptr<CKavrelApp> app;
    std::unique_ptr<TestFrame> frame;
};

TEST_F(MainWindowTest, StartPingingFromTheToolbarConfiguresAFreshSensorFirst) {
    QWidget* button = frame->ToolBar()->widgetForAction(A(MainCommand::kStartPinging));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // On a sensor that has not yet answered, the one click queues three commands, in this order.
    EXPECT_EQ(Queued(), (std::vector<int>{104, 102, 108}));

    // Once the sensor has answered a ping-rate command, only the rate goes.
    session().queue().ClearCommandQueue();
    // A nonzero count stands for the sensor's answer to the rate command.
    session().sensor.count109 = 1;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Queued(), std::vector<int>{108});
}

TEST_F(MainWindowTest, ChoosingTheZoomModeInForceSendsNothing) {
    ASSERT_EQ(session().params.zoomMode, kZoomModeNormal);
    int applied = 0;
    QObject::connect(frame.get(), &CMainFrame::zoomModeApplied, [&applied] { ++applied; });
    // Normal is already in force, so this sends nothing; of the two Bottom choices only the first
    // queues a command.
    A(MainCommand::kZoomNormal)->trigger();
    EXPECT_TRUE(Queued().empty());
    A(MainCommand::kZoomBottom)->trigger();
    A(MainCommand::kZoomBottom)->trigger();
    EXPECT_EQ(Queued(), std::vector<int>{102});
    // The signal comes on all three choices, including the two that sent nothing.
    EXPECT_EQ(applied, 3);  // the pane re-lays itself out every time
    EXPECT_TRUE(A(MainCommand::kZoomBottom)->isChecked());
    EXPECT_FALSE(A(MainCommand::kZoomNormal)->isChecked());
    EXPECT_EQ(app->settings().sonarIo.zoomMode, kZoomModeBottom);
}

TEST_F(MainWindowTest, AdvancedSetupRefusesElevenAndQueuesTheRateForTen) {
    // Runs inside RunDialog. An accept with 11 is refused: the result stays not accepted and an
    // error is shown. The second accept, with 10, goes through, and the handler reports the
    // dialog's own result.
    frame->dialogHandler = [](QDialog& d) {
        auto& dialog = static_cast<AdvancedSetupDialog&>(d);
        dialog.PingRateField()->setText(QStringLiteral("11"));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.ErrorText().isEmpty());
        dialog.PingRateField()->setText(QStringLiteral("10"));
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    // A limit of 4 is set first, so the accepted 10 is seen to replace it.
    session().params.maxPingRate = 4;
    A(MainCommand::kAdvancedSetup)->trigger();
    EXPECT_EQ(frame->dialogsRun, 1);
    EXPECT_EQ(Queued(), std::vector<int>{108});
    EXPECT_EQ(session().params.maxPingRate, 10);
    // Saved at once, not only at exit.
    QSettings ini(app->SettingsFileName(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Sonar Configuration/Max Ping Rate")).toInt(), 10);
}

TEST_F(MainWindowTest, RecordingCreatesAFileAndTheTitleFollows) {
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" Acquisition")));
    // Starting a recording creates the file in the logging folder set in SetUp and changes the
    // title, the disk monitor, the command's text and the playback command's enable state.
    A(MainCommand::kToggleRecording)->trigger();
    ASSERT_TRUE(session().IsRecording());
    ASSERT_EQ(session().RecordFiles().size(), 1u);
    const std::filesystem::path file = session().RecordFiles().front();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(file.parent_path(), dir.path());
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral(" Recording: ")));
    // The narrow disk monitor names the file; its tooltip has the whole path.
    const DiskMonitor* monitor = frame->findChild<DiskMonitor*>();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(
        monitor->StatusText().startsWith(QString::fromStdString(file.filename().string() + ": ")));
    EXPECT_EQ(monitor->toolTip(), QString::fromStdString(file.string()));
    EXPECT_EQ(A(MainCommand::kToggleRecording)->text(), QString::fromLatin1(kStopRecordingText));
    EXPECT_FALSE(A(MainCommand::kOpenOrStopPlayback)->isEnabled());

    A(MainCommand::kToggleRecording)->trigger();
    EXPECT_FALSE(session().IsRecording());
    EXPECT_EQ(monitor->StatusText(), "Recording Off");
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" Acquisition")));
    EXPECT_EQ(A(MainCommand::kToggleRecording)->text(), QString::fromLatin1(kStartRecordingText));
}

TEST_F(MainWindowTest, OpenForPlaybackWhileRecordingIsRefused) {
    frame->fileToOpen = WriteRecordFile();
    A(MainCommand::kToggleRecording)->trigger();
    ASSERT_TRUE(session().IsRecording());
    // The menu command and the recent-file route are both refused, each with the same message,
    // hence the count of 2; no file chooser opens and nothing enters the recent list.
    frame->OnOpenOrStopPlayback();
    EXPECT_FALSE(frame->OpenDocumentFile(frame->fileToOpen));  // the recent-file route
    EXPECT_EQ(frame->messages.count(QStringLiteral("Please stop recording first")), 2);
    EXPECT_EQ(frame->fileDialogs, 0);
    EXPECT_TRUE(session().IsRecording());
    EXPECT_TRUE(frame->RecentFiles().Files().isEmpty());
}

TEST_F(MainWindowTest, PlaybackSwapsTheCommandsAndFillsTheRecentList) {
    // The File menu's entry texts; while the list is empty it holds a placeholder entry.
    auto recentTexts = [this] {
        QStringList texts;
        for (QAction* a : frame->FileMenu()->actions()) texts << a->text();
        return texts;
    };
    EXPECT_TRUE(recentTexts().contains(QString::fromLatin1(kNoRecentFilesText)));

    frame->fileToOpen = WriteRecordFile();
    A(MainCommand::kOpenOrStopPlayback)->trigger();
    ASSERT_EQ(session().operatingState, OperatingState::kPlayback);
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral(" Playback: ") + frame->fileToOpen));
    EXPECT_EQ(A(MainCommand::kOpenOrStopPlayback)->text(),
              QString::fromLatin1(kStopPlaybackMenuText));
    for (MainCommand c : {MainCommand::kPlay, MainCommand::kPause, MainCommand::kStopPlayback,
                          MainCommand::kFastForward, MainCommand::kGuiZoom}) {
        EXPECT_TRUE(A(c)->isEnabled()) << static_cast<int>(c);
    }
    for (MainCommand c : {MainCommand::kStartPinging, MainCommand::kStopPinging,
                          MainCommand::kZoomNormal, MainCommand::kZoomMarker}) {
        EXPECT_FALSE(A(c)->isEnabled()) << static_cast<int>(c);
    }
    // Pause and fast-forward are ticked together; Play then clears the pause.
    A(MainCommand::kPause)->trigger();
    A(MainCommand::kFastForward)->trigger();
    EXPECT_TRUE(session().Paused());
    EXPECT_TRUE(A(MainCommand::kPause)->isChecked());
    EXPECT_TRUE(A(MainCommand::kFastForward)->isChecked());
    A(MainCommand::kPlay)->trigger();
    EXPECT_FALSE(A(MainCommand::kPause)->isChecked());

    // The list survives in the profile, newest first.
    EXPECT_EQ(RecentFileList(app->SettingsFileName()).Files(), QStringList{frame->fileToOpen});
    EXPECT_FALSE(recentTexts().contains(QString::fromLatin1(kNoRecentFilesText)));

    A(MainCommand::kStopPlayback)->trigger();
    EXPECT_EQ(session().operatingState, OperatingState::kAcquisition);
    EXPECT_TRUE(A(MainCommand::kStartPinging)->isEnabled());
    EXPECT_FALSE(A(MainCommand::kPlay)->isEnabled());
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" Acquisition")));
}

TEST_F(MainWindowTest, AMissingRecentFileIsReportedAndForgotten) {
    const QString file = WriteRecordFile();
    // The first opening puts the file in the recent list; the file is then deleted before a second
    // try.
    ASSERT_TRUE(frame->OpenDocumentFile(file));
    A(MainCommand::kStopPlayback)->trigger();
    QFile::remove(file);
    EXPECT_FALSE(frame->OpenDocumentFile(file));
    const QString reason = QStringLiteral("line1.znt");
    // The report names the file; WaitFor allows it to arrive after OpenDocumentFile has returned.
    EXPECT_TRUE(WaitFor([&] {
        return std::any_of(frame->messages.begin(), frame->messages.end(),
                           [&](const QString& m) { return m.contains(reason); });
    }));
    EXPECT_TRUE(frame->RecentFiles().Files().isEmpty());
    EXPECT_EQ(session().operatingState, OperatingState::kAcquisition);
}

TEST_F(MainWindowTest, TheStatusDialogOpensOnce) {
    A(MainCommand::kSensorStatus)->trigger();
    SensorStatusDialog* first = frame->StatusDialog();
    ASSERT_NE(first, nullptr);
    A(MainCommand::kSensorStatus)->trigger();
    EXPECT_EQ(frame->StatusDialog(), first);
    EXPECT_EQ(frame->findChildren<SensorStatusDialog*>().size(), 1);
    EXPECT_FALSE(first->isModal());
    // Closing it deletes it; the next command makes a new one.
    first->close();
    EXPECT_TRUE(WaitFor([&] { return frame->StatusDialog() == nullptr; }));
    A(MainCommand::kSensorStatus)->trigger();
    EXPECT_NE(frame->StatusDialog(), nullptr);
}

TEST_F(MainWindowTest, AboutAsksTheSensorOnlyWhenItsVersionIsUnknown) {
    // The version is unknown, so the About command also queues a request to the sensor; once a
    // version is set, nothing is queued, yet the dialog runs both times.
    A(MainCommand::kAbout)->trigger();
    EXPECT_EQ(Queued(), std::vector<int>{100});
    session().queue().ClearCommandQueue();
    session().sensor.hardwareVersion = "HW7";
    A(MainCommand::kAbout)->trigger();
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(frame->dialogsRun, 2);
}

TEST_F(MainWindowTest, DisplayStyleIsKeptInTheSettingsForThePane) {
    int announced = -1;
    QObject::connect(frame.get(), &CMainFrame::displayModeChanged,
                     [&announced](int mode) { announced = mode; });
    A(MainCommand::kWiggleTrace)->trigger();
    EXPECT_EQ(announced, kDisplayModeWiggle);
    EXPECT_EQ(app->settings().configuration.displayMode, kDisplayModeWiggle);
    EXPECT_TRUE(A(MainCommand::kWiggleTrace)->isChecked());
    EXPECT_FALSE(A(MainCommand::kRasterView)->isChecked());
}

// The echograms' right-button menu: its entries are enabled and ticked by the
// same rules as the window's commands, and an entry those rules refuse does
// nothing, even if it reaches the window.
TEST_F(MainWindowTest, TheDisplayMenuFollowsTheCommandRules) {
    // The echogram pane is the splitter's second widget.
    auto* pane = qobject_cast<CHFView*>(frame->Splitter()->widget(1));
    ASSERT_NE(pane, nullptr);
    QMenu* menu = pane->MainEchogram()->DisplayMenu();
    // Looks up a menu entry by the command id in its data; nullptr if no entry has it.
    auto entry = [menu](int id) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->data().toInt() == id) return a;
        }
        return nullptr;
    };
    // The menu is popped up and straight down again before each comparison, so its states are
    // those a shown menu would have.
    auto show = [menu] {
        menu->popup(QPoint(0, 0));
        menu->hide();
    };
    const int ids[] = {kCmdRasterView, kCmdWiggleTrace,    kCmdEnableGuiZoom, kCmdNormalNoZoom,
                       kCmdBottomZoom, kCmdBottomLockZoom, kCmdMarkerZoom};
    // Every entry must exist and be checkable, and each must match its window command in both
    // enabled and checked state.
    auto expectLikeTheWindow = [&] {
        show();
        for (int id : ids) {
            QAction* a = entry(id);
            ASSERT_NE(a, nullptr) << id;
            EXPECT_TRUE(a->isCheckable()) << id;
        }
        const std::pair<int, MainCommand> pairs[] = {
            {kCmdRasterView, MainCommand::kRasterView},
            {kCmdWiggleTrace, MainCommand::kWiggleTrace},
            {kCmdEnableGuiZoom, MainCommand::kGuiZoom},
            {kCmdNormalNoZoom, MainCommand::kZoomNormal},
            {kCmdBottomZoom, MainCommand::kZoomBottom},
            {kCmdBottomLockZoom, MainCommand::kZoomBottomLock},
            {kCmdMarkerZoom, MainCommand::kZoomMarker}};
        for (const auto& [id, command] : pairs) {
            EXPECT_EQ(entry(id)->isEnabled(), A(command)->isEnabled()) << id;
            EXPECT_EQ(entry(id)->isChecked(), A(command)->isChecked()) << id;
        }
    };

    // Outside playback GUI zoom is greyed and off, and choosing it anyway
    // neither turns it on nor saves it.
    expectLikeTheWindow();
    EXPECT_FALSE(entry(kCmdEnableGuiZoom)->isEnabled());
    EXPECT_TRUE(entry(kCmdNormalNoZoom)->isChecked());
    // The signal is sent directly, past the greyed entry, to check the window refuses the command
    // itself.
    emit pane->DisplayCommand(kCmdEnableGuiZoom);
    EXPECT_FALSE(session().flags.guiZoomOn);
    EXPECT_FALSE(app->settings().sonarIo.enableGuiZoom);
    EXPECT_FALSE(A(MainCommand::kGuiZoom)->isChecked());

    entry(kCmdBottomZoom)->trigger();
    EXPECT_EQ(session().params.zoomMode, kZoomModeBottom);
    expectLikeTheWindow();
    EXPECT_TRUE(entry(kCmdBottomZoom)->isChecked());
    EXPECT_FALSE(entry(kCmdNormalNoZoom)->isChecked());

    // During playback the zoom modes are greyed and GUI zoom is offered.
    frame->fileToOpen = WriteRecordFile();
    A(MainCommand::kOpenOrStopPlayback)->trigger();
    ASSERT_EQ(session().operatingState, OperatingState::kPlayback);
    expectLikeTheWindow();
    EXPECT_FALSE(entry(kCmdNormalNoZoom)->isEnabled());
    // A refused zoom change during playback leaves the mode at Bottom, set before playback began.
    emit pane->DisplayCommand(kCmdNormalNoZoom);
    EXPECT_EQ(session().params.zoomMode, kZoomModeBottom);
    entry(kCmdEnableGuiZoom)->trigger();
    EXPECT_TRUE(session().flags.guiZoomOn);
    expectLikeTheWindow();
    EXPECT_TRUE(entry(kCmdEnableGuiZoom)->isChecked());
}

// "Bottom Lock" keeps the top handle of the main scale in place, shows its
// state, is kept in the settings and survives a change of zoom mode.
TEST_F(MainWindowTest, BottomLockLocksTheTopHandleOfTheMainScale) {
    auto* pane = qobject_cast<CHFView*>(frame->Splitter()->widget(1));
    ASSERT_NE(pane, nullptr);
    const ScaleModel& scale = pane->MainScale()->Model();
    QAction* lock = A(MainCommand::kBottomLock);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->statusTip(), "Bottom Lock");
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_FALSE(lock->isChecked());
    EXPECT_TRUE(scale.TopHandleEnabled());

    // Locking disables the top handle and is saved; a change of zoom mode afterwards leaves it
    // disabled.
    lock->trigger();
    EXPECT_TRUE(app->settings().sonarIo.lockZoomToBottomTracker);
    EXPECT_TRUE(lock->isChecked());
    EXPECT_FALSE(scale.TopHandleEnabled());
    A(MainCommand::kZoomBottom)->trigger();
    EXPECT_FALSE(scale.TopHandleEnabled());

    lock->trigger();
    EXPECT_FALSE(app->settings().sonarIo.lockZoomToBottomTracker);
    EXPECT_FALSE(lock->isChecked());
    EXPECT_TRUE(scale.TopHandleEnabled());
}

// The mouse depth is in the units the sensor last reported; the scales are
// labelled from the setting. Until a report comes, the setting stands in.
TEST_F(MainWindowTest, ThePaneTakesTheMouseDepthUnitFromTheSensor) {
    const SessionPaneModel model(session());
    // sensorFeet follows the sensor's last reported unit and, with no report yet, the setting;
    // feet always follows the setting. Traced: setting 1 with no reply gives sensorFeet true;
    // reply "0" then makes it false while feet stays true; setting 0 with reply "1" gives the
    // reverse.
    session().params.units = 1;
    session().sensor.replyUnits.clear();
    EXPECT_TRUE(model.PaneValues().sensorFeet);
    session().sensor.replyUnits = "0";  // the change to feet is still on its way
    EXPECT_FALSE(model.PaneValues().sensorFeet);
    EXPECT_TRUE(model.PaneValues().feet);
    session().params.units = 0;
    session().sensor.replyUnits = "1";
    EXPECT_TRUE(model.PaneValues().sensorFeet);
    EXPECT_FALSE(model.PaneValues().feet);
}

TEST_F(MainWindowTest, TogglePrintingPrintsPingsOnThePaperRoll) {
    ASSERT_TRUE(A(MainCommand::kTogglePrinting)->isEnabled());  // the roll opened
    EXPECT_FALSE(A(MainCommand::kTogglePrinting)->isChecked());
    A(MainCommand::kTogglePrinting)->trigger();
    EXPECT_TRUE(app->settings().trc.thermalPrinterEnabled);
    EXPECT_TRUE(A(MainCommand::kTogglePrinting)->isChecked());
    // The same ping is fed 20 times straight into the session, as if from the sensor.
    const std::string ping = CompleteRawSentence("$PTLX,111,A,0,234,B,50,35,0," +
                                                 std::string(200, '\x77'));
    for (int i = 0; i < 20; ++i) session().OnSensorSentence(ping);
    // Switched off, the roll's file is finished and can be opened.
    A(MainCommand::kTogglePrinting)->trigger();
    EXPECT_FALSE(app->settings().trc.thermalPrinterEnabled);
    std::vector<std::filesystem::path> rolls;
    // The roll file may be written after the command returns, so the folder is polled for a .png
    // whose name contains "-roll-".
    ASSERT_TRUE(WaitFor([&] {
        rolls.clear();
        for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
            if (f.path().filename().string().find("-roll-") != std::string::npos &&
                f.path().extension() == ".png") {
                rolls.push_back(f.path());
            }
        }
        return !rolls.empty();
    }));
    const std::string bytes = TempDir::Read(rolls.front());
    // More than the 8-byte PNG signature, whose bytes 1 to 3 spell "PNG".
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST_F(MainWindowTest, ExportOffersTheFileBeingReplayed) {
    const QString file = WriteRecordFile();
    ASSERT_TRUE(frame->OpenDocumentFile(file));
    QStringList offered;
    // Takes the files the export dialog offers and returns false, so the dialog counts as
    // cancelled.
    frame->dialogHandler = [&](QDialog& d) {
        if (auto* e = qobject_cast<ExportDialog*>(&d)) offered = e->Files();
        return false;
    };
    QAction* exportAction = frame->findChild<QAction*>(QStringLiteral("exportCommand"));
    ASSERT_NE(exportAction, nullptr);
    exportAction->trigger();
    EXPECT_EQ(offered, QStringList{file});
}

TEST_F(MainWindowTest, TheWindowHasItsMinimumAndItsCommandsTheirTexts) {
    EXPECT_EQ(frame->minimumSize(), QSize(400, 250));
    // Tooltip and status-bar prompt come from the command's texts.
    EXPECT_EQ(A(MainCommand::kStartPinging)->toolTip(), QStringLiteral("Start Pinging"));
    EXPECT_EQ(A(MainCommand::kStartPinging)->statusTip(),
              QStringLiteral("Starts Pinging on Kavrel"));
}

TEST_F(MainWindowTest, TheSplitterWidthIsRememberedAcrossRuns) {
    frame->resize(1000, 600);
    frame->show();
    frame->Splitter()->setSizes({320, 680});
    // The width is read back rather than taken as 320, as the splitter may adjust what was asked
    // for.
    const int width = frame->Splitter()->sizes().value(0);
    frame->close();
    frame.reset();

    // A new frame over the same application stands in for the next run; the width must come back
    // from the saved settings.
    auto again = std::make_unique<TestFrame>(*app);
    again->Start();
    again->show();
    EXPECT_EQ(again->Splitter()->sizes().value(0), width);
}

TEST_F(MainWindowTest, AnAnnotationIsDrawnOnTheEchogramAndRecorded) {
    frame->resize(900, 600);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    A(MainCommand::kToggleRecording)->trigger();
    ASSERT_TRUE(session().IsRecording());
    // Fills in the annotation text and accepts; any other dialog is refused.
    frame->dialogHandler = [](QDialog& d) {
        auto* box = qobject_cast<AnnotationDialog*>(&d);
        if (box == nullptr) return false;
        box->TextEdit()->setText(QStringLiteral("Buoy 3, port side"));
        return true;
    };
    // The last action of the command is the toolbar button's.
    frame->Actions(MainCommand::kAnnotate).last()->trigger();  // the toolbar button

    // Drawn down from the top along the newest columns of an echogram that
    // has had no ping yet.
    const CHFView* view = frame->findChild<CHFView*>();
    ASSERT_NE(view, nullptr);
    const EchogramRaster& raster = view->MainEchogram()->Raster();
    ASSERT_GT(raster.Width(), 40);
    int ink = 0;
    // Counts nonzero pixels in 20 columns near the newest edge, over the top 100 rows at most; the
    // echogram has no pings, so any ink there comes from the annotation.
    for (int x = raster.Width() - 30; x < raster.Width() - 10; ++x) {
        for (int y = 0; y < std::min(raster.Height(), 100); ++y) ink += raster.At(x, y) != 0;
    }
    EXPECT_GT(ink, 20);

    A(MainCommand::kToggleRecording)->trigger();
    const std::string bytes = TempDir::Read(session().RecordFiles().front());
    // The comma in the entered text is stored as a space, since the sentence's fields are
    // separated by commas.
    EXPECT_NE(bytes.find(",Buoy 3  port side,*"), std::string::npos) << bytes;
}

// --- replay, pictures and quitting ----------------------------------------------

class ReplayWindowTest : public MainWindowTest {
protected:
    // A ping (range 50) and its position record every 100 ms for `seconds`.
    QString WriteTimedRecording(double seconds) {
        const auto path = dir.path() / "timed.znt";
        std::ofstream out(path, std::ios::binary);
        const int pings = static_cast<int>(seconds * 10) + 1;
        for (int i = 0; i < pings; ++i) {
            const int tenths = i % 10;
            const int second = 5 + i / 10;
            char record[96];
            std::snprintf(record, sizeof record,
                          "$PTLX,151,10/12/04,10:%02d:%02d.%02d, 41.5,-71.25,1.0,2.0,",
                          30 + second / 60, second % 60, tenths * 10);
            out << CompleteRawSentence("$PTLX,111,A,0,234,B,50,35,0," + std::string(200, '3'))
                << CompleteSentence(record);
        }
        return QString::fromStdString(path.string());
    }
};

TEST_F(ReplayWindowTest, RealTimeReplayTakesTheRecordedTimeAndOffersPingingAtTheEnd) {
    frame->show();
    ASSERT_TRUE(frame->OpenDocumentFile(WriteTimedRecording(1.5)));
    PlaybackBar* bar = frame->GetPlaybackBar();
    ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
    // x1 from the speed box, as the operator chooses it.
    QComboBox* speed = bar->SpeedBox();
    const int x1 = speed->findText(QStringLiteral("x1"));
    ASSERT_GE(x1, 0);
    speed->setCurrentIndex(x1);
    // setCurrentIndex alone does not emit activated, which is emitted only on an operator's
    // choice, so it is emitted by hand.
    emit speed->activated(x1);
    ASSERT_EQ(session().GetPlaybackSpeed(), PlaybackSpeed::kRealTime1);
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(WaitFor([&] { return !session().PlaybackActive(); }, 5000));
    const qint64 ms = elapsed.elapsed();
    // 1.5 s of record time, within 10 %.
    EXPECT_GE(ms, 1350);
    EXPECT_LE(ms, 1650);
    ASSERT_TRUE(WaitFor([&] { return !frame->questions.isEmpty(); }));
    EXPECT_EQ(frame->questions.back(), QString::fromLatin1(kPlaybackFinishedText));
    EXPECT_TRUE(WaitFor([&] { return !bar->isVisible(); }));
    // A replay stopped by the operator does not ask.
    frame->questions.clear();
    ASSERT_TRUE(frame->OpenDocumentFile(WriteTimedRecording(1.0)));
    A(MainCommand::kStopPlayback)->trigger();
    // Gives a question that might come late the time to arrive before the check.
    QTest::qWait(50);
    EXPECT_TRUE(frame->questions.isEmpty());
}

TEST_F(ReplayWindowTest, SeekingLandsOnAWholeSentenceAndShowsProgress) {
    const QString file = WriteTimedRecording(3.0);
    ASSERT_TRUE(frame->OpenDocumentFile(file));
    // Paused, so nothing plays while the slider is moved.
    session().SetPaused(true);
    PlaybackBar* bar = frame->GetPlaybackBar();
    const std::uint64_t size = session().PlaybackFileSize();
    ASSERT_GT(size, 0u);
    // Let the slider go at the middle of the file: the replay goes on from
    // the first sentence that starts after that byte.
    bar->Slider()->setSliderDown(true);
    bar->Slider()->setValue(PlaybackBar::kSliderSteps / 2);
    bar->Slider()->setSliderDown(false);
    // Half the slider's steps is expected to map to exactly half the file's bytes.
    const std::uint64_t middle = size / 2;
    EXPECT_EQ(session().PlaybackPosition(), middle);
    session().SetPaused(false);
    const std::uint64_t before = session().SentencesPlayed();
    ASSERT_TRUE(WaitFor(
        [&] { return session().SentencesPlayed() > before && session().PlaybackRecordTimeMs(); }));
    session().SetPaused(true);
    // Every sentence played after the seek was whole: none failed its checksum.
    EXPECT_EQ(session().Played().checksumErrors, 0u);
    EXPECT_GT(session().PlaybackPosition(), middle);
    // The text says when and how far.
    EXPECT_TRUE(WaitFor([&] {
        // The records' date 10/12/04 is shown as 2004-10-12.
        return bar->TimeLabel()->text().startsWith(QStringLiteral("2004-10-12 10:30:")) &&
               bar->TimeLabel()->text().endsWith(QStringLiteral(" %"));
    })) << bar->TimeLabel()->text().toStdString();
    EXPECT_GE(bar->Slider()->value(), PlaybackBar::kSliderSteps / 2);
}

TEST_F(ReplayWindowTest, OpeningAFileWhilePingingAsksFirst) {
    // With the sensor pinging, opening a file asks first; a No leaves playback off, a Yes opens
    // the file.
    session().sensor.sensorState = kSensorPinging;
    frame->answer = false;
    EXPECT_FALSE(frame->OpenDocumentFile(WriteRecordFile()));
    ASSERT_EQ(frame->questions.size(), 1);
    EXPECT_EQ(frame->questions[0], QString::fromLatin1(kOpenWhilePingingText));
    EXPECT_FALSE(session().PlaybackActive());
    frame->answer = true;
    EXPECT_TRUE(frame->OpenDocumentFile(WriteRecordFile()));
    EXPECT_TRUE(session().PlaybackActive());
}

TEST_F(ReplayWindowTest, QuitWhileRecordingAsksButAShutdownDoesNot) {
    frame->show();
    A(MainCommand::kToggleRecording)->trigger();
    ASSERT_TRUE(session().IsRecording());
    frame->answer = false;
    // The answer is No, so the close is refused and the window stays shown.
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(frame->questions.size(), 1);
    EXPECT_EQ(frame->questions[0], QString::fromLatin1(kQuitWhileRecordingText));
    EXPECT_TRUE(session().IsRecording());
    // SIGTERM and a timed run close without a question.
    frame->CloseWithoutAsking();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->questions.size(), 1);
}

TEST_F(ReplayWindowTest, SaveImageWritesThePictureWithItsAxes) {
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    CHFView* pane = frame->EchogramPane();
    std::array<std::uint8_t, 800> ping{};
    // A single sample at full value in every ping draws one bright line along the echogram.
    ping[600] = 0xFF;
    for (int i = 0; i < 300; ++i) pane->AddMainPing(std::span<const std::uint8_t>(ping));
    const EchogramRaster& raster = pane->MainEchogram()->Raster();

    frame->imageFile = QString::fromStdString((dir.path() / "echo.png").string());
    A(MainCommand::kSaveImage)->trigger();
    QImage png(frame->imageFile);
    ASSERT_FALSE(png.isNull()) << frame->messages.join('\n').toStdString();
    // The picture is the raster with fixed margins on each side.
    EXPECT_EQ(png.width(), PictureLayout::kLeft + raster.Width() + PictureLayout::kRight);
    EXPECT_EQ(png.height(), PictureLayout::kTop + raster.Height() + PictureLayout::kBottom);
    // Labels: dark pixels in the title band and beside the depth axis.
    auto ink = [&png](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) n += qGray(png.pixel(x, y)) < 64;
        }
        return n;
    };
    EXPECT_GT(ink(QRect(0, 0, 300, PictureLayout::kTop - 4)), 50);
    EXPECT_GT(ink(QRect(0, PictureLayout::kTop, PictureLayout::kLeft - 8, raster.Height())), 30);

    frame->imageFile = QString::fromStdString((dir.path() / "echo.svg").string());
    A(MainCommand::kSaveImage)->trigger();
    QFile svg(frame->imageFile);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<svg "));
    // The SVG holds the depth unit label as text and the echogram as an embedded base64 PNG.
    EXPECT_TRUE(text.contains(">(m)</text>"));
    EXPECT_TRUE(text.contains("data:image/png;base64,"));
}

TEST_F(ReplayWindowTest, HoldAndLiveFromTheWindowWhilePingsArrive) {
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    CHFView* pane = frame->EchogramPane();
    std::array<std::uint8_t, 800> ping{};
    // 50 pings while live; the badge says Live.
    for (int i = 0; i < 50; ++i) pane->AddMainPing(std::span<const std::uint8_t>(ping));
    EXPECT_EQ(frame->ViewBadge()->text(), QStringLiteral("Live"));
    A(MainCommand::kHoldView)->trigger();
    // The view stays held while 100 more pings arrive.
    for (int i = 0; i < 100; ++i) pane->AddMainPing(std::span<const std::uint8_t>(ping));
    EXPECT_TRUE(pane->ViewHeld());
    EXPECT_TRUE(A(MainCommand::kReturnToLive)->isEnabled());
    // Live pings carry the time they came: these came within the last
    // seconds, so the view is 0 minutes behind.
    ASSERT_TRUE(WaitFor([&] {
        return frame->ViewBadge()->text() == QString::fromUtf8("Held \xE2\x80\x94 0 min behind");
    })) << frame->ViewBadge()->text().toStdString();
    A(MainCommand::kReturnToLive)->trigger();
    EXPECT_FALSE(pane->ViewHeld());
    EXPECT_EQ(frame->ViewBadge()->text(), QStringLiteral("Live"));
}

}  // namespace
}  // namespace kavrel
