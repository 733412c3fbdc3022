#include "app/kavrel_app.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "app/app_options.h"
#include "support/temp_dir.h"

namespace kavrel {
namespace {

TEST(AppOptions, CommandLineTable) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: parses
    };
    const Case cases[] = {
        {{"--headless", "--play", "a.znt", "--fast", "--loop"}, ""},
        {{"--duration", "1.5", "--start-pinging", "-d"}, ""},
        {{"/d"}, ""},
        {{"--duration"}, "--duration needs a value"},
        {{"--duration", "soon"}, "--duration: not a number of seconds: soon"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--record", "--play", "a.znt"}, "--record and --play cannot be combined"},
        {{"--play", "a.znt", "--speed", "x10"}, ""},
        {{"--speed", "x3"}, "--speed must be steady, x1, x2, x4, x10 or fastest, not x3"},
        // Qt's own options are left for the application object.
        {{"-style", "fusion", "-reverse", "-platform", "offscreen"}, ""},
        {{"-style=fusion", "-widgetcount"}, ""},
        {{"-style"}, "-style needs a value"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseAppOptions(c.args).error, c.error) << c.args[0];

    const AppOptions o =
        ParseAppOptions({"--record-dir", "out", "--sonar-port", "/dev/pts/7"}).options;
    EXPECT_TRUE(o.record);
    EXPECT_EQ(o.recordDir, "out");
    EXPECT_EQ(o.sonarPort, "/dev/pts/7");
    // A device path holds "/d"; only the switch itself turns the log on.
    EXPECT_FALSE(o.debug);
    EXPECT_TRUE(ParseAppOptions({"/d"}).options.debug);
    // A Qt option's value is not taken for a file to replay.
    EXPECT_TRUE(ParseAppOptions({"-style", "fusion"}).options.files.empty());
}

// Every change is saved at once, not only at a normal exit: a power cut at
// sea must not lose the operator's settings.
TEST(KavrelApp, SavesEveryChangeWithoutWaitingForExit) {
    TempDir dir;
    AppOptions options;
    options.settingsFile = (dir.path() / "kavrel.ini").string();
    options.sonarPort = (dir.path() / "no-such-device").string();
    CKavrelApp app(options);
    app.Start();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(options.settingsFile)));

    ASSERT_TRUE(app.session().SetMaxPingRate(4));
    QSignalSpy saved(&app, &CKavrelApp::SettingsSaved);
    ASSERT_TRUE(saved.wait(2000));
    EXPECT_NE(TempDir::Read(options.settingsFile).find("Max%20Ping%20Rate=4"), std::string::npos);
    // Nothing changed since: no further writes.
    EXPECT_FALSE(saved.wait(300));
}

TEST(KavrelApp, MissingSonarDeviceIsReportedAndRetried) {
    TempDir dir;
    AppOptions options;
    options.settingsFile = (dir.path() / "kavrel.ini").string();
    options.sonarPort = (dir.path() / "ttyUSB9").string();
    CKavrelApp app(options);
    QSignalSpy failures(&app, &CKavrelApp::Failure);
    app.Start();
    ASSERT_GE(failures.count(), 1);
    EXPECT_TRUE(failures.last().at(0).toString().contains("ttyUSB9"));
    EXPECT_TRUE(app.sensorPort().ReopenPending());
}

// --fast and --loop hold for the window as for a headless run, for this run
// only: the stored "Replay at end of File" is left as it was.
TEST(KavrelApp, ReplayOptionsSetThePaceAndLoopingOfThisRun) {
    TempDir dir;
    AppOptions options;
    options.settingsFile = (dir.path() / "kavrel.ini").string();
    options.fast = true;
    options.loop = true;
    options.speed = "x4";
    CKavrelApp app(options);
    app.Start();
    app.ApplyReplayOptions();
    app.ApplyReplayOptions();  // twice does not toggle the pace back
    EXPECT_EQ(app.session().PlaybackIntervalMs(), kFastPlaybackIntervalMs);
    EXPECT_EQ(app.session().GetPlaybackSpeed(), PlaybackSpeed::kRealTime4);
    EXPECT_TRUE(app.session().loopThisRun);
    EXPECT_FALSE(app.settings().configuration.replayAtEndOfFile);
}

// Something that is not a regular file is refused with the reason, at once:
// a FIFO used to block the open for ever, a directory to "play" as empty.
TEST(KavrelApp, PlaybackOfWhatIsNotARegularFileFailsWithTheReason) {
    TempDir dir;
    AppOptions options;
    options.settingsFile = (dir.path() / "kavrel.ini").string();
    CKavrelApp app(options);
    app.Start();
    const std::string fifo = (dir.path() / "pipe.znt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        QString reason;
    } cases[] = {{dir.path().string(), "Is a directory"}, {fifo, "not a regular file"}};
    for (const auto& c : cases) {
        QSignalSpy failures(&app, &CKavrelApp::Failure);
        EXPECT_FALSE(app.OpenPlayback(QString::fromStdString(c.path))) << c.path;
        ASSERT_EQ(failures.count(), 1) << c.path;
        EXPECT_TRUE(failures[0][0].toString().endsWith(c.reason)) << c.path;
        EXPECT_FALSE(app.session().PlaybackActive());
    }
}

}  // namespace
}  // namespace kavrel
