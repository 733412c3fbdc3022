// Help opens in the program's own window, with no web browser needed, and
// F1 goes to the manual's section about the window in use.

#include "ui/help/help_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTextBrowser>
#include <memory>

#include "app/kavrel_app.h"
#include "gui/wait_for.h"
#include "support/temp_dir.h"
#include "ui/dialogs/sensor_status_dialog.h"
#include "ui/main_window/main_frame.h"

namespace kavrel {
namespace {

TEST(HelpWindow, AnchorsFollowTheManualsRule) {
    EXPECT_EQ(HelpAnchor(QStringLiteral("Current Sensor Status")), "current-sensor-status");
    EXPECT_EQ(HelpAnchor(QStringLiteral("GPS and depth output")), "gps-and-depth-output");
    EXPECT_EQ(HelpAnchor(QStringLiteral("  Night & dusk!  ")), "night-dusk");
}

// Failures (the missing sonar port) go nowhere instead of a modal box.
class QuietFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;

protected:
    void ShowMessage(const QString&) override {}
};

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.settingsFile = (dir.path() / "kavrel.ini").string();
        options.sonarPort = (dir.path() / "no-such-port").string();
        // No desktop, no browser: help must not need one.
        qputenv("BROWSER", "/nonexistent-browser");
        app = std::make_unique<CKavrelApp>(options);
        frame = std::make_unique<QuietFrame>(*app);
        frame->Start();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // The manual page is built beside the programs.
        ASSERT_FALSE(frame->ManualFile().isEmpty());
    }
    void TearDown() override {
        frame.reset();
        app.reset();
    }

    TempDir dir;
    std::unique_ptr<CKavrelApp> app;
    std::unique_ptr<QuietFrame> frame;
};

TEST_F(HelpWindowTest, F1OpensTheManualAtTheSectionOfTheWindowInFocus) {
    // A key reaches the window's commands only in the active window.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto* gain = frame->findChild<QComboBox*>(QStringLiteral("dcGainList"));
    gain->setFocus();
    QTest::keyClick(gain, Qt::Key_F1);
    ASSERT_TRUE(WaitFor([&] { return frame->Help() != nullptr && frame->Help()->isVisible(); }));
    HelpWindow* help = frame->Help();
    EXPECT_TRUE(help->Loaded());
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("operator's manual")));
    EXPECT_TRUE(help->ShowSection(
        HelpSectionFor(frame->findChild<QComboBox*>(QStringLiteral("dcGainList")))));
    EXPECT_EQ(HelpSectionFor(frame->findChild<QComboBox*>(QStringLiteral("dcGainList"))),
              QStringLiteral("The control panel"));

    // From the sensor status window: its own section.
    frame->OnSensorStatus();
    SensorStatusDialog* status = frame->StatusDialog();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(HelpSectionFor(status), QStringLiteral("Current Sensor Status"));
    EXPECT_TRUE(help->ShowSection(HelpSectionFor(status)));
    EXPECT_FALSE(help->ShowSection(QStringLiteral("No such heading")));
}

TEST_F(HelpWindowTest, EveryDialogsSectionIsInTheManual) {
    HelpWindow help(frame->ManualFile());
    ASSERT_TRUE(help.Loaded());
    for (const char* heading : {"The window", "The control panel", "Current Sensor Status",
                                "Advanced settings", "With the real sensor", "GPS and depth output",
                                "Event marks and annotations", "Settings", "Firmware update"}) {
        EXPECT_TRUE(help.ShowSection(QString::fromLatin1(heading))) << heading;
    }
}

}  // namespace
}  // namespace kavrel
