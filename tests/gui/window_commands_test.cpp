// Every command can be found without knowing its key: each is in a menu,
// Record is on the toolbar, a disabled item says why, the control panel's
// gain and range step from the keyboard, and the setup and status dialogs
// show what the sensor really uses and sends.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <functional>
#include <memory>

#include "app/kavrel_app.h"
#include "core/session/kavrel_session.h"
#include "support/temp_dir.h"
#include "ui/dialogs/sensor_status_dialog.h"
#include "ui/dialogs/sonar_setup_dialog.h"
#include "ui/main_window/main_frame.h"

namespace kavrel {
namespace {

// Stands in for the main window so that no message box or dialog waits for a user.
class DialogFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    std::function<bool(QDialog&)> dialogHandler;

protected:
    void ShowMessage(const QString&) override {}
    // Hands each dialog to the test's handler instead of running it; with no handler set, the
    // dialog counts as declined.
    bool RunDialog(QDialog& dialog) override { return dialogHandler && dialogHandler(dialog); }
};

class WindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.settingsFile = (dir.path() / "kavrel.ini").string();
        // The port given on the command line deliberately differs from any stored port, which the
        // sonar setup test depends on.
        options.sonarPort = (dir.path() / "ttyFromCommandLine").string();
        app = std::make_unique<CKavrelApp>(options);
        frame = std::make_unique<DialogFrame>(*app);
        frame->Start();
        app->settings().configuration.dataLoggingPath = dir.path().string() + "/";
    }
    // Destroys the frame before the app it was built from, and both before the temporary directory
    // is removed.
    void TearDown() override {
        frame.reset();
        app.reset();
    }

    TempDir dir;
    std::unique_ptr<CKavrelApp> app;
    std::unique_ptr<DialogFrame> frame;
};

// Walks depth-first and collects every action, including each submenu's own action, so commands
// nested in submenus are also found.
void CollectMenuActions(QMenu* menu, QList<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        out.append(a);
        if (a->menu() != nullptr) CollectMenuActions(a->menu(), out);
    }
}

TEST_F(WindowCommandsTest, EveryCommandIsInAMenuAndRecordIsOnTheToolBar) {
    QList<QAction*> inMenus;
    for (QAction* top : frame->menuBar()->actions()) {
        if (top->menu() != nullptr) CollectMenuActions(top->menu(), inMenus);
    }
    // Checks each MainCommand value from 0 to kMainCommandCount - 1; a command passes when any one
    // of its actions is in a menu.
    for (int i = 0; i < kMainCommandCount; ++i) {
        const auto command = static_cast<MainCommand>(i);
        bool found = false;
        for (QAction* a : frame->Actions(command)) found = found || inMenus.contains(a);
        EXPECT_TRUE(found) << "command " << i << " is in no menu";
    }
    QMenu* sonar = frame->menuBar()->findChild<QMenu*>(QStringLiteral("sonarMenu"));
    ASSERT_NE(sonar, nullptr);
    EXPECT_EQ(sonar->title(), QStringLiteral("&Sonar"));
    EXPECT_TRUE(frame->ToolBar()->actions().contains(frame->Action(MainCommand::kToggleRecording)));
}

TEST_F(WindowCommandsTest, ADisabledCommandsToolTipSaysWhyUntilItIsEnabledAgain) {
    QAction* open = frame->Action(MainCommand::kOpenOrStopPlayback);
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open playback file"));
    // Starting a recording disables opening playback, and the tooltip then gives the reason;
    // stopping the recording restores the normal tooltip.
    frame->Action(MainCommand::kToggleRecording)->trigger();
    ASSERT_TRUE(app->session().IsRecording());
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(open->toolTip(), QStringLiteral("Stop recording first"));
    EXPECT_EQ(frame->Action(MainCommand::kPlay)->toolTip(), QStringLiteral("Only during playback"));
    frame->Action(MainCommand::kToggleRecording)->trigger();
    ASSERT_FALSE(app->session().IsRecording());
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open playback file"));
}

TEST_F(WindowCommandsTest, GainAndRangeStepOneItemAndStopAtTheEnds) {
    for (const auto& [name, up, down] :
         {std::tuple{"dcGainList", MainCommand::kGainUp, MainCommand::kGainDown},
          std::tuple{"rangeList", MainCommand::kRangeUp, MainCommand::kRangeDown}}) {
        auto* list = frame->findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr) << name;
        ASSERT_TRUE(list->isEnabled()) << name;
        // At least three items are needed so that index 2 exists after one step up from index 1.
        ASSERT_GT(list->count(), 2) << name;
        // From index 1, one step up gives 2; three steps down go 2, 1, 0 and then stay at 0
        // instead of wrapping. At the last index, a step up leaves it unchanged.
        list->setCurrentIndex(1);
        frame->Action(up)->trigger();
        EXPECT_EQ(list->currentIndex(), 2) << name;
        frame->Action(down)->trigger();
        frame->Action(down)->trigger();
        frame->Action(down)->trigger();
        EXPECT_EQ(list->currentIndex(), 0) << name;
        list->setCurrentIndex(list->count() - 1);
        frame->Action(up)->trigger();
        EXPECT_EQ(list->currentIndex(), list->count() - 1) << name;
    }
}

TEST_F(WindowCommandsTest, SonarSetupShowsThePortInUseNotTheStoredOne) {
    // The stored port differs from the command-line port; the handler records the port the dialog
    // shows and declines the dialog.
    app->settings().sonarIo.portName = "/dev/ttyS0";
    QString shown;
    frame->dialogHandler = [&](QDialog& dialog) {
        if (auto* setup = qobject_cast<SonarSetupDialog*>(&dialog)) shown = setup->PortName();
        return false;
    };
    frame->OnSonarSetup();
    EXPECT_EQ(shown, QString::fromStdString((dir.path() / "ttyFromCommandLine").string()));
}

TEST_F(WindowCommandsTest, SensorStatusShowsAPingsPayloadAsHex) {
    std::string ping = "$PTLX,111,A,1,2,123,0,50,3,";
    // Appends 200 binary bytes cycling 0 to 15, so the payload starts 00 01 02 and ends with 199 %
    // 16 = 7, which gives "06 07".
    for (int i = 0; i < 200; ++i) ping.push_back(static_cast<char>(i % 16));
    ping += "*00\r\n";
    app->session().sensor.last111 = ping;
    frame->OnSensorStatus();
    SensorStatusDialog* dialog = frame->StatusDialog();
    ASSERT_NE(dialog, nullptr);
    // Refreshes the dialog so the field reflects last111, which was set before the dialog opened.
    dialog->Refresh();
    const QString shown = dialog->FieldText(QStringLiteral("Last 111 MSG"));
    // The shown text keeps the header fields as they are and puts the payload in square brackets
    // as spaced hex bytes before the checksum.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("$PTLX,111,A,1,2,123,0,50,3,[00 01 02")))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("06 07]*00"))) << shown.toStdString();
}

}  // namespace
}  // namespace kavrel
