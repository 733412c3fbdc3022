#include "core/session/kavrel_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/protocol/sentence.h"
#include "support/temp_dir.h"

namespace kavrel {
namespace {

class FakePort final : public SerialLink {
public:
    bool open = true;
    std::vector<std::string> writes;
    bool IsOpen() const override { return open; }
    int Write(std::string_view bytes) override {
        writes.emplace_back(bytes);
        return static_cast<int>(bytes.size());
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& w : writes) ids.push_back(ExtractMessageId(w));
        return ids;
    }
};

std::string Reply(std::string_view body) { return CompleteSentence(body); }

// A 111 with depth 23.4, range 50, gain 35 and a flat payload.
std::string Ping(char sample = 0x33) {
    return CompleteRawSentence("$PTLX,111,A,0,234,B,50,35,0," + std::string(200, sample));
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest() : log(clock), session(clock, log, port, settings) {
        clock.local = WallTime{2004, 10, 12, 10, 30, 5, 0};
        clock.utc = clock.local;
        settings.configuration.dataLoggingPath = dir.path().string() + "/";
    }

    // Answers whatever the queue has on the wire, as the sensor would.
    void AnswerLastCommand() {
        const int id = ExtractMessageId(port.writes.back());
        session.OnSensorSentence(Reply("$PTLX," + std::to_string(id + 1) + ",A,"));
        clock.tick += 100;
        session.ServiceTick();
    }

    TempDir dir;
    ManualClock clock;
    DiagnosticLog log;
    FakePort port;
    Settings settings;
    KavrelSession session;
};

TEST_F(SessionTest, StartPingingConfiguresTheSensorOnlyUntilA109HasBeenCounted) {
    session.StartPinging();
    AnswerLastCommand();  // 105
    AnswerLastCommand();  // 103
    AnswerLastCommand();  // 109
    EXPECT_EQ(port.Ids(), (std::vector<int>{104, 102, 108}));
    EXPECT_EQ(session.sensor.count109, 1);

    port.writes.clear();
    session.StopPinging();
    AnswerLastCommand();
    EXPECT_EQ(session.SensorStateText(), "Sensor: Idle");
    port.writes.clear();
    session.StartPinging();
    EXPECT_EQ(port.Ids(), (std::vector<int>{108}));
    AnswerLastCommand();

    // The sensor restarts and announces itself: it has lost the program's
    // configuration, so the next start sends it again. (Here the operator
    // starts it; resuming by itself is off.)
    settings.sonarIo.resumePingingAfterRestart = false;
    session.OnSensorSentence(Reply("$PTLX,101,!,HW1,FW2,"));
    AnswerLastCommand();  // 107
    port.writes.clear();
    session.StartPinging();
    AnswerLastCommand();
    AnswerLastCommand();
    EXPECT_EQ(port.Ids(), (std::vector<int>{104, 102, 108}));
}

TEST_F(SessionTest, CommandRulesOfTheMenuAndDialogs) {
    EXPECT_FALSE(session.SetZoomMode(0));  // the mode in force sends nothing
    EXPECT_TRUE(port.writes.empty());
    EXPECT_TRUE(session.SetZoomMode(2));
    EXPECT_EQ(port.Ids(), (std::vector<int>{102}));
    EXPECT_FALSE(session.SetZoomMode(2));

    port.writes.clear();
    session.queue().ClearCommandQueue();
    EXPECT_FALSE(session.SetMaxPingRate(11));
    EXPECT_FALSE(session.SetMaxPingRate(0));
    EXPECT_TRUE(port.writes.empty());
    EXPECT_TRUE(session.SetMaxPingRate(10));
    EXPECT_EQ(port.Ids(), (std::vector<int>{108}));
}

TEST_F(SessionTest, RecordingWritesHeadersPingsAndPositionRecords) {
    session.OnSensorSentence(Reply("$PTLX,101,!,HW1,FW2,"));
    session.nav.latitude = 41.5;
    session.nav.longitude = -71.25;
    ASSERT_EQ(session.StartRecording(), 0);
    EXPECT_TRUE(session.IsRecording());
    const std::string ping = Ping();
    session.OnSensorSentence(ping);
    session.OnSensorSentence("$PTLX,111,bad*00\r\n");  // recorded before it is checked
    session.StopRecording();
    EXPECT_EQ(session.operatingState, OperatingState::kAcquisition);

    ASSERT_EQ(session.RecordFiles().size(), 1u);
    const std::string file = TempDir::Read(session.RecordFiles()[0]);
    const std::string expected =
        Reply("$PTLX,101,!,HW1,FW2,") + ping +
        CompleteSentence("$PTLX,151,10/12/04,10:30:05.00, 41.500000000,-71.250000000,  0.0, 0.0,") +
        "$PTLX,111,bad*00\r\n";
    EXPECT_EQ(file, expected);
}

TEST_F(SessionTest, ASplitRecordingSaysWhichFileItMovedTo) {
    settings.configuration.enableAutomaticFileSize = true;
    settings.configuration.automaticFileSizeMb = 1;
    std::vector<std::string> switched;
    session.onRecordFileSwitched = [&](const std::string& path) { switched.push_back(path); };
    ASSERT_EQ(session.StartRecording(), 0);
    const std::string ping = Ping();
    for (std::size_t bytes = 0; bytes < 1100 * 1024; bytes += ping.size()) {
        session.OnSensorSentence(ping);
    }
    ASSERT_EQ(session.RecordFiles().size(), 2u);
    EXPECT_EQ(switched, std::vector<std::string>{session.RecordFiles()[1]});
    EXPECT_EQ(session.recorder().ActiveFileName(), session.RecordFiles()[1]);
}

TEST_F(SessionTest, PlaybackIsRefusedWhileRecordingAndAMissingFileLeavesAcquisition) {
    ASSERT_EQ(session.StartRecording(), 0);
    std::string error;
    EXPECT_FALSE(session.OpenPlayback("anything.znt", error));
    EXPECT_EQ(error, "Please stop recording first");
    EXPECT_TRUE(session.IsRecording());
    session.StopRecording();

    EXPECT_FALSE(session.OpenPlayback((dir.path() / "missing.znt").string(), error));
    EXPECT_NE(error.find("missing.znt"), std::string::npos);
    EXPECT_EQ(session.operatingState, OperatingState::kAcquisition);
    EXPECT_FALSE(session.PlaybackActive());
}

TEST_F(SessionTest, PlaybackReplaysThroughTheDispatcherAndRestoresLiveValues) {
    const auto path = dir.path() / "survey.znt";
    std::ofstream(path, std::ios::binary)
        << Reply("$PTLX,105,C,1,200,5,60,10,0,D,") << Ping()
        << "$PTLX,151,10/12/04,10:30:05.98, 41.500000000,-71.250000000,123.4,12.3,*33\r\n"
        << Ping();
    session.params.depthRange = 50;
    session.params.zoomMode = 0;
    session.nav.latitude = 10.0;
    session.sensor.range = 7;

    std::string error;
    ASSERT_TRUE(session.OpenPlayback(path.string(), error)) << error;
    EXPECT_EQ(session.SensorStateText(), "Sensor: Playback");
    const std::size_t writesBefore = port.writes.size();
    int ticks = 0;
    while (session.PlaybackTick() >= 0) {
        ++ticks;
        if (ticks == 3) {
            // Mid-replay the replayed values are in force...
            EXPECT_DOUBLE_EQ(session.nav.latitude, 41.5);
            EXPECT_EQ(session.sensor.count111, 1);
        }
    }
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(session.SentencesPlayed(), 4u);
    EXPECT_EQ(port.writes.size(), writesBefore);  // nothing is sent in playback
    // ...and after it the live ones are back.
    EXPECT_EQ(session.operatingState, OperatingState::kAcquisition);
    EXPECT_DOUBLE_EQ(session.nav.latitude, 10.0);
    EXPECT_DOUBLE_EQ(session.sensor.range, 7);
    EXPECT_EQ(session.sensor.count111, 0);
    EXPECT_EQ(session.params.depthRange, 50);
}

// Ten pings with their position records 100 ms apart: x1 spreads them over
// 900 ms of the clock, x2 over 450, x10 over 90; fastest and the steady pace
// do not look at the record times.
TEST_F(SessionTest, ReplayFollowsTheRecordTimesAtTheChosenSpeed) {
    const auto path = dir.path() / "timed.znt";
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 10; ++i) {
            char record[96];
            std::snprintf(record, sizeof record,
                          "$PTLX,151,10/12/04,10:30:%02d.%02d, 41.5,-71.25,1.0,2.0,", 5 + i / 10,
                          (i % 10) * 10);
            out << Ping() << CompleteSentence(record);
        }
    }
    struct Case {
        PlaybackSpeed speed;
        std::int64_t expectedMs;
    };
    for (const Case c : {Case{PlaybackSpeed::kRealTime1, 900}, Case{PlaybackSpeed::kRealTime2, 450},
                         Case{PlaybackSpeed::kRealTime10, 90}, Case{PlaybackSpeed::kFastest, 0},
                         Case{PlaybackSpeed::kSentencePaced, 20 * kNormalPlaybackIntervalMs}}) {
        std::string error;
        ASSERT_TRUE(session.OpenPlayback(path.string(), error)) << error;
        session.SetPlaybackSpeed(c.speed);
        const std::int64_t start = clock.tick;
        int ticks = 0;
        for (int next = 0; (next = session.PlaybackTick()) >= 0 && ticks < 1000; ++ticks) {
            clock.tick += next;  // the timer fires when asked
        }
        EXPECT_TRUE(session.PlaybackReachedEnd());
        EXPECT_EQ(session.SentencesPlayed(), 20u);
        EXPECT_EQ(clock.tick - start, c.expectedMs) << "speed " << SpeedFactor(c.speed);
    }
    session.SetPlaybackSpeed(PlaybackSpeed::kSentencePaced);
}

TEST_F(SessionTest, SeekRecordTimeAndProgressOfAReplay) {
    const auto path = dir.path() / "seek.znt";
    const std::string record =
        CompleteSentence("$PTLX,151,10/12/04,10:30:05.98, 41.5,-71.25,1.0,2.0,");
    std::ofstream(path, std::ios::binary) << Ping() << record << Ping() << record;
    std::string error;
    ASSERT_TRUE(session.OpenPlayback(path.string(), error)) << error;
    EXPECT_FALSE(session.PlaybackRecordTimeMs());
    const std::uint64_t size = session.PlaybackFileSize();
    EXPECT_EQ(size, 2 * (Ping().size() + record.size()));
    // Into the middle of the first ping: the next whole sentence is the record.
    ASSERT_TRUE(session.SeekPlayback(Ping().size() / 2));
    EXPECT_GE(session.PlaybackTick(), 0);
    EXPECT_EQ(session.SentencesPlayed(), 1u);
    EXPECT_EQ(session.sensor.count111, 0);
    EXPECT_EQ(session.PlaybackPosition(), Ping().size() + record.size());
    ASSERT_TRUE(session.PlaybackRecordTimeMs());
    EXPECT_EQ(*session.PlaybackRecordTimeMs() % 60000, 5980);
    EXPECT_FALSE(session.SeekPlayback(size + 1));
    session.StopPlayback();
    EXPECT_FALSE(session.PlaybackReachedEnd());  // stopped, not at the end
    EXPECT_FALSE(session.SeekPlayback(0));
}

// A lost sensor link says so instead of leaving the last state ("Pinging")
// on show; during a replay the live state kept for after it is the one told.
TEST_F(SessionTest, ALostSensorLinkShowsAnUnknownSensor) {
    std::vector<std::string> told;
    session.onSensorStateText = [&](std::string_view t) { told.emplace_back(t); };
    session.OnSensorSentence(Ping());
    ASSERT_EQ(session.SensorStateText(), "Sensor: Pinging");
    session.OnSensorLinkLost();
    EXPECT_EQ(session.SensorStateText(), "Sensor State Unknown");
    EXPECT_EQ(told.back(), "Sensor State Unknown");
    session.OnSensorBytes("$");  // heard from again
    EXPECT_EQ(session.SensorStateText(), "Sensor: Power-up");

    const auto path = dir.path() / "survey.znt";
    std::ofstream(path, std::ios::binary) << Ping() << Ping();
    session.OnSensorSentence(Ping());
    std::string error;
    ASSERT_TRUE(session.OpenPlayback(path.string(), error)) << error;
    session.OnSensorLinkLost();
    EXPECT_EQ(session.SensorStateText(), "Sensor: Playback");
    while (session.PlaybackTick() >= 0) {
    }
    EXPECT_EQ(session.SensorStateText(), "Sensor State Unknown");
}

// GUI zoom switched on during a replay ends with it: the setting and the flag
// the dispatcher follows both go back, and it is never saved meanwhile.
TEST_F(SessionTest, GuiZoomOfAReplayEndsWithIt) {
    const auto path = dir.path() / "survey.znt";
    std::ofstream(path, std::ios::binary) << Ping() << Ping();
    std::string error;
    ASSERT_TRUE(session.OpenPlayback(path.string(), error)) << error;
    // As the GUI Zoom command does.
    session.flags.guiZoomOn = true;
    settings.sonarIo.enableGuiZoom = true;
    EXPECT_FALSE(session.SettingsToSave().sonarIo.enableGuiZoom);
    while (session.PlaybackTick() >= 0) {
    }
    EXPECT_EQ(session.operatingState, OperatingState::kAcquisition);
    EXPECT_FALSE(settings.sonarIo.enableGuiZoom);
    EXPECT_FALSE(session.flags.guiZoomOn);
    EXPECT_FALSE(session.SettingsToSave().sonarIo.enableGuiZoom);
}

TEST_F(SessionTest, RecordingDuringPlaybackEndsPlaybackFirst) {
    const auto path = dir.path() / "survey.znt";
    std::ofstream(path, std::ios::binary) << Ping() << Ping();
    std::string error;
    ASSERT_TRUE(session.OpenPlayback(path.string(), error));
    session.PlaybackTick();
    ASSERT_EQ(session.StartRecording(), 0);
    EXPECT_FALSE(session.PlaybackActive());
    EXPECT_EQ(session.PlaybackTick(), -1);  // a late tick of the old playback
    EXPECT_TRUE(session.IsRecording());
}

TEST_F(SessionTest, SavedSettingsNeverCarryReplayedValues) {
    const auto path = dir.path() / "survey.znt";
    std::ofstream(path, std::ios::binary) << Ping();
    session.params.depthRange = 50;
    std::string error;
    ASSERT_TRUE(session.OpenPlayback(path.string(), error));
    session.params.depthRange = 200;  // as a replayed reply would make it
    session.params.zoomMode = 2;
    const Settings saved = session.SettingsToSave();
    EXPECT_EQ(saved.sonarConfiguration.depthRange, 50);
    EXPECT_EQ(saved.sonarIo.zoomMode, 0);
    EXPECT_EQ(session.params.depthRange, 200);  // the replay itself is undisturbed
}

TEST_F(SessionTest, BytesFromThePortsReachTheDispatcher) {
    std::vector<std::string> states;
    session.onSensorStateText = [&](std::string_view t) { states.emplace_back(t); };
    // Noise, then a burst of replies in one read: all of them are handled at
    // once, none waits for more bytes.
    session.OnSensorBytes("\x01\xff" + Reply("$PTLX,101,!,HW1,FW2,") + Reply("$PTLX,107,A,"));
    EXPECT_EQ(session.sensor.count101, 1);
    EXPECT_EQ(states, (std::vector<std::string>{"Sensor: Power-up", "Sensor: Initializing",
                                                "Sensor: Idle"}));
    EXPECT_EQ(port.Ids(), (std::vector<int>{106}));  // the answer to the announcement

    // An external event with text becomes a recorded text record.
    ASSERT_EQ(session.StartRecording(), 0);
    session.OnEventBytes(std::string("\x06\x01" "Buoy 3\x04", 9));
    session.StopRecording();
    const std::string file = TempDir::Read(session.RecordFiles().back());
    EXPECT_NE(file.find("$PTLX,152,10/12/04,10:30:05,Buoy 3,*"), std::string::npos);
}

}  // namespace
}  // namespace kavrel

namespace kavrel {
namespace {

// A sensor that restarts while pinging (a power cut, a link that comes back)
// is configured and started again once it is idle, unless the operator had
// stopped it or the setting is off.
TEST(SessionResumeTest, ARestartedSensorResumesPingingOnlyWhenItWasPinging) {
    const struct {
        const char* name;
        bool setting;
        bool stoppedFirst;
        bool linkLost;
        bool resumes;
    } cases[] = {
        {"announces itself again", true, false, false, true},
        {"link lost and back", true, false, true, true},
        {"setting off", false, false, false, false},
        {"operator had stopped it", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        DiagnosticLog log(clock);
        FakePort port;
        Settings settings;
        settings.sonarIo.resumePingingAfterRestart = c.setting;
        KavrelSession s(clock, log, port, settings);
        auto answer = [&] {
            const int id = ExtractMessageId(port.writes.back());
            s.OnSensorSentence(Reply("$PTLX," + std::to_string(id + 1) + ",A,"));
            clock.tick += 100;
            s.ServiceTick();
        };
        int resumed = 0;
        s.onPingingResumed = [&] { ++resumed; };

        s.StartPinging();
        answer();  // 105
        answer();  // 103
        answer();  // 109
        s.OnSensorSentence(Ping());
        ASSERT_EQ(s.SensorStateText(), "Sensor: Pinging");
        if (c.stoppedFirst) {
            s.StopPinging();
            answer();
            ASSERT_EQ(s.SensorStateText(), "Sensor: Idle");
        }

        port.writes.clear();
        if (c.linkLost) {
            s.OnSensorLinkLost();
            s.ResetSensorInput();
            s.OnSensorBytes(Reply("$PTLX,101,!,HW1,FW2,"));
        } else {
            s.OnSensorSentence(Reply("$PTLX,101,!,HW1,FW2,"));
        }
        clock.tick += 100;
        s.ServiceTick();
        ASSERT_EQ(port.Ids(), (std::vector<int>{106}));
        answer();  // 107: idle
        if (!c.resumes) {
            EXPECT_EQ(resumed, 0);
            EXPECT_EQ(port.Ids(), (std::vector<int>{106}));
            continue;
        }
        EXPECT_EQ(resumed, 1);
        answer();  // 105
        answer();  // 103
        // The configuration went first, exactly as Start Pinging sends it.
        EXPECT_EQ(port.Ids(), (std::vector<int>{106, 104, 102, 108}));
    }
}

}  // namespace
}  // namespace kavrel

namespace kavrel {
namespace {

// Start Pinging pressed while the sensor is still powering up after the
// program started is no restart: nothing is resumed or announced twice.
TEST(SessionResumeTest, TheFirstPowerUpIsNoRestart) {
    ManualClock clock;
    DiagnosticLog log(clock);
    FakePort port;
    Settings settings;
    KavrelSession s(clock, log, port, settings);
    int resumed = 0;
    s.onPingingResumed = [&] { ++resumed; };
    s.StartPinging();
    s.OnSensorBytes("$");  // power-up
    s.OnSensorSentence(Reply("$PTLX,101,!,HW1,FW2,"));
    s.OnSensorSentence(Reply("$PTLX,107,A,"));
    EXPECT_EQ(s.SensorStateText(), "Sensor: Idle");
    EXPECT_EQ(resumed, 0);
}

}  // namespace
}  // namespace kavrel

namespace kavrel {
namespace {

// GPS lines through the session: the position reaches the nav state, and a
// clock that cannot be set is reported once, however many fixes follow.
TEST(SessionNmeaTest, AFixIsTakenAndARefusedClockIsReportedOnce) {
    ManualClock clock;
    clock.utc = WallTime{2026, 12, 13, 5, 0, 0, 0};
    DiagnosticLog log(clock);
    FakePort sonar;
    FakePort nmea;
    Settings settings;
    settings.navIo.enableGpsTimeSync = true;
    KavrelSession s(clock, log, sonar, settings);
    s.SetNmeaPort(nmea);
    int asked = 0;
    s.setSystemClock = [&](const WallTime&, std::string& reason) {
        ++asked;
        reason = "Operation not permitted";
        return false;
    };
    std::vector<std::string> notices;
    s.onNotice = [&](const std::string& m) { notices.push_back(m); };

    for (int i = 0; i < 3; ++i) {
        s.OnNmeaBytes("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230326,003.1,W*63\r\n");
    }
    EXPECT_NEAR(s.nav.latitude, 48.1173, 1e-9);
    EXPECT_NEAR(s.nav.longitude, 11.5166667, 1e-7);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(notices, (std::vector<std::string>{"System clock not set: Operation not permitted"}));

    // The DERARI echo goes out on the NMEA port.
    s.OnNmeaBytes("$PXDERARI\r\n");
    ASSERT_FALSE(nmea.writes.empty());
    EXPECT_EQ(nmea.writes.back(), "DERARI");
}

// Periodic marks while recording land in the record file on the boundary.
TEST(SessionEventTest, PeriodicMarksAreRecordedOnTheClockBoundary) {
    TempDir dir;
    ManualClock clock;
    clock.utc = WallTime{2026, 12, 13, 5, 1, 58, 0};
    clock.local = clock.utc;
    DiagnosticLog log(clock);
    FakePort port;
    Settings settings;
    settings.configuration.dataLoggingPath = dir.path().string() + "/";
    settings.eventing.eventingModeIdx = 1;
    settings.eventing.eventMinutes = 2;
    KavrelSession s(clock, log, port, settings);
    EXPECT_FALSE(s.PeriodicEventCheck());  // not recording
    ASSERT_EQ(s.StartRecording(), 0);
    EXPECT_FALSE(s.PeriodicEventCheck());  // 05:01:58 is no boundary
    clock.utc.minute = 2;
    clock.utc.second = 0;
    clock.local = clock.utc;
    EXPECT_TRUE(s.PeriodicEventCheck());
    EXPECT_FALSE(s.PeriodicEventCheck());  // the same second again
    s.StopRecording();
    const std::string bytes = TempDir::Read(s.RecordFiles().front());
    EXPECT_NE(bytes.find("$PTLX,152,12/13/26,05:02:00,"), std::string::npos) << bytes;
}

}  // namespace
}  // namespace kavrel
