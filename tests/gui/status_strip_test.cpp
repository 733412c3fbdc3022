// The status strip in a running window: a lost sensor port shows as
// "Reconnecting…" with its age for as long as it lasts, a lost bottom turns
// amber after its time, and a recording shows its file and size.

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "app/kavrel_app.h"
#include "core/session/kavrel_session.h"
#include "gui/wait_for.h"
#include "support/temp_dir.h"
#include "ui/main_window/main_frame.h"
#include "ui/status_strip/status_strip_bar.h"

namespace kavrel {
namespace {

class QuietFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;

protected:
    void ShowMessage(const QString&) override {}
};

class StatusStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.settingsFile = (dir.path() / "kavrel.ini").string();
        // A port that does not exist: the program keeps trying to open it.
        options.sonarPort = (dir.path() / "no-such-port").string();
        app = std::make_unique<CKavrelApp>(options);
        frame = std::make_unique<QuietFrame>(*app);
        frame->Start();
        app->settings().configuration.dataLoggingPath = dir.path().string() + "/";
        frame->show();
    }

    QString Text(QLabel* label) { return label->isVisible() ? label->text() : QString(); }

    TempDir dir;
    std::unique_ptr<CKavrelApp> app;
    std::unique_ptr<QuietFrame> frame;
};

TEST_F(StatusStripTest, ALostPortShowsReconnectingWithItsAgeWhileItLasts) {
    QLabel* link = frame->Strip()->LinkLabel();
    ASSERT_TRUE(WaitFor([&] {
        return Text(link).startsWith(QStringLiteral("Sensor link: Reconnecting"));
    })) << Text(link).toStdString();
    // Still there a second later, and older.
    ASSERT_TRUE(WaitFor([&] { return Text(link).endsWith(QStringLiteral(" 1 s")); }, 4000))
        << Text(link).toStdString();
    EXPECT_TRUE(link->styleSheet().contains(QStringLiteral("#c62828")));  // red
}

TEST_F(StatusStripTest, TheBottomLostWarningComesAfterItsTimeWhilePinging) {
    app->settings().window.bottomLostAmberS = 1;
    KavrelSession& s = app->session();
    s.sensor.sensorState = kSensorPinging;
    s.sensor.depth = 12.0;
    QLabel* bottom = frame->Strip()->BottomLabel();
    ASSERT_TRUE(WaitFor([&] { return Text(bottom) == QStringLiteral("Bottom: tracked"); }));
    s.sensor.depth = 0.0;
    ASSERT_TRUE(WaitFor([&] { return Text(bottom) == QStringLiteral("Bottom lost for 1 s"); }))
        << Text(bottom).toStdString();
    EXPECT_TRUE(bottom->styleSheet().contains(QStringLiteral("#ffb300")));  // amber
    s.sensor.depth = 8.0;
    ASSERT_TRUE(WaitFor([&] { return Text(bottom) == QStringLiteral("Bottom: tracked"); }));
    s.sensor.sensorState = kSensorIdle;
    EXPECT_TRUE(WaitFor([&] { return !bottom->isVisible(); }));
}

TEST_F(StatusStripTest, RecordingShowsItsFileSizeAndTime) {
    QLabel* rec = frame->Strip()->RecordingLabel();
    ASSERT_TRUE(WaitFor([&] { return Text(rec) == QStringLiteral("Not recording"); }));
    frame->OnToggleRecording();
    ASSERT_TRUE(app->session().IsRecording());
    ASSERT_TRUE(WaitFor([&] { return Text(rec).startsWith(QStringLiteral("Recording: ")); }));
    EXPECT_TRUE(Text(rec).contains(QStringLiteral(".znt, "))) << Text(rec).toStdString();
    EXPECT_TRUE(Text(rec).contains(QStringLiteral(" B, 00:00:0"))) << Text(rec).toStdString();
    frame->OnToggleRecording();
}

}  // namespace
}  // namespace kavrel
