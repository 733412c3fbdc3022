/*
 * Checks that SensorCommander turns a command id into one complete PTLX sentence, writes it to the
 * serial link in a single Write, and logs it with a time from the manual clock. It also checks
 * that the commander returns 0 and writes nothing when the port is closed, the state is playback
 * or the id is unknown. A short or negative Write result also counts as not sent. The last test
 * feeds replies through a SensorDispatcher sharing the same log, to show which replies get an RX
 * line.
 */
#include "core/session/sensor_commander.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session/sensor_dispatcher.h"
#include "support/temp_dir.h"

namespace kavrel {
namespace {

// Records every string passed to Write and reports the byte count less shortBy, so each test
// controls the result SensorCommander sees.
class FakeSerialLink final : public SerialLink {
public:
    bool open = true;
    int shortBy = 0;  // the next writes report this many bytes fewer
    std::vector<std::string> writes;

    bool IsOpen() const override { return open; }
    int Write(std::string_view bytes) override {
        writes.emplace_back(bytes);
        return static_cast<int>(bytes.size()) - shortBy;
    }
};

class CommanderTest : public ::testing::Test {
protected:
    CommanderTest() {
        clock.utc = WallTime{2004, 10, 12, 10, 30, 5, 250};
        log.Enable(dir.path() / "kavrel.log");
    }
    std::string LogText() const { return TempDir::Read(dir.path() / "kavrel.log"); }

    TempDir dir;
    ManualClock clock;
    DiagnosticLog log{clock};
    CommandParameters params;
    OperatingState op = OperatingState::kAcquisition;
    FakeSerialLink port;
    // Declared last so the parameters, state, port and log it is built from already exist.
    SensorCommander commander{params, op, port, log};
};

TEST_F(CommanderTest, SendsOneWholeSentenceAndLogsIt) {
    params.sequenceLetter = 'B';
    EXPECT_EQ(commander.SendSensorCommand(100), 1);
    EXPECT_EQ(port.writes, std::vector<std::string>{"$PTLX,100,B,*4F\r\n"});
    // The sentence already ends in CR LF, so the log adds no second line feed.
    EXPECT_EQ(LogText(), "286 10:30:05.250 : Sending: $PTLX,100,B,*4F\r\n");
}

TEST_F(CommanderTest, NothingIsSentOrLoggedWhenThePortIsClosedOrInPlayback) {
    struct Case {
        bool open;
        OperatingState op;
    };
    for (const Case& c :
         {Case{false, OperatingState::kAcquisition}, Case{true, OperatingState::kPlayback}}) {
        port.open = c.open;
        op = c.op;
        EXPECT_EQ(commander.SendSensorCommand(104), 0);
    }
    EXPECT_TRUE(port.writes.empty());
    EXPECT_EQ(params.configVersion, 'A');
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "kavrel.log"));
}

TEST_F(CommanderTest, UnknownIdsAndShortWritesReportNotSent) {
    EXPECT_EQ(commander.SendSensorCommand(105), 0);
    EXPECT_TRUE(port.writes.empty());
    port.shortBy = 3;
    EXPECT_EQ(commander.SendSensorCommand(508), 0);
    // The 19-byte sentence minus 100 gives -81.
    port.shortBy = 100;  // a negative port error code
    EXPECT_EQ(commander.SendSensorCommand(508), 0);
    EXPECT_EQ(port.writes.size(), 2u);
    EXPECT_EQ(port.writes[0], "$PTLX,108,A,0,*58\r\n");
}

TEST_F(CommanderTest, DispatcherLogsRepliesWithRx) {
    SensorState state;
    NavState nav;
    DispatchFlags flags;
    SensorDispatcher dispatcher(state, params, nav, flags, op, log);
    dispatcher.OnSensorSentence("$PTLX,107,A,*4B\r\n");
    dispatcher.OnSensorSentence("$PTLX,109,A,*45\r\n");  // not logged
    EXPECT_EQ(state.sensorState, kSensorIdle);
    EXPECT_EQ(LogText(), "286 10:30:05.250 : RX: $PTLX,107,A,*4B\r\n");
}

}  // namespace
}  // namespace kavrel
