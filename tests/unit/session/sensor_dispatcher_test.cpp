/*
 * Drives SensorDispatcher with complete PTLX sentences and checks the SensorState,
 * CommandParameters, NavState and DispatchFlags it mutates. It also checks the ordered call trace
 * of one RecordingSinks object that serves as every sink. Each test sets the operating state and
 * flags first, since they decide which consumers receive a sentence. Expected call lists fix both
 * which sinks fire and in what order, for example recording before acknowledging. Pings (111) and
 * zoom pings (121, 161) carry fixed-length binary payloads, so helpers build them raw with the
 * checksum over the whole body.
 */
#include "core/session/sensor_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "fake_sinks.h"

namespace kavrel {
namespace {

using Calls = std::vector<std::string>;

std::string Reply(const std::string& body) {
    return CompleteSentence(body);
}

// A 111 with depth 12.3, range `range`, gain 7 and the given payload.
std::string Ping111(const std::string& range = "50",
                    const std::string& payload = std::string(kPayloadBytes, '\x11')) {
    // Built with CompleteRawSentence, which appends the *HH CR LF tail over the whole body,
    // because the payload may hold commas, asterisks or NUL bytes.
    return CompleteRawSentence("$PTLX,111,S,1,123,K," + range + ",7,0," + payload);
}

std::string Zoom(int id, const std::string& offset, const std::string& range) {
    // A 161 carries one extra byte, x, between the range field and the payload; the zoom window
    // test shows it is not part of the decoded payload.
    const std::string skip = id == 161 ? "x" : "";
    return CompleteRawSentence("$PTLX," + std::to_string(id) + ",Z,0," + offset + "," + range +
                               "," + skip + std::string(kPayloadBytes, '\x22'));
}

class DispatcherTest : public ::testing::Test {
protected:
    // One RecordingSinks object stands in for all six sinks, so sinks.calls is a single ordered
    // trace across them.
    DispatcherTest() {
        dispatcher.SetRecordSink(sinks);
        dispatcher.SetCommandQueueSink(sinks);
        dispatcher.SetDisplaySink(sinks);
        dispatcher.SetControlPanelSink(sinks);
        dispatcher.SetDepthOutputSink(sinks);
        dispatcher.SetPrinterSink(sinks);
    }

    int Send(const std::string& sentence) { return dispatcher.OnSensorSentence(sentence); }

    SensorState state;
    CommandParameters params;
    NavState nav;
    DispatchFlags flags;
    OperatingState op = OperatingState::kAcquisition;
    ManualClock clock;
    DiagnosticLog log{clock};
    RecordingSinks sinks;
    // Declared after every object it refers to, so each exists when it is constructed.
    SensorDispatcher dispatcher{state, params, nav, flags, op, log};
};

TEST_F(DispatcherTest, EmptyViewDoesNothing) {
    op = OperatingState::kRecording;
    // An empty view returns kDispatchOk before anything happens, not even recording.
    EXPECT_EQ(dispatcher.OnSensorSentence({}), kDispatchOk);
    EXPECT_TRUE(sinks.calls.empty());
}

TEST_F(DispatcherTest, BadChecksumIsRecordedThenCountedAndDropped) {
    op = OperatingState::kRecording;
    state.sensorState = kSensorPinging;
    const std::string bad = "$PTLX,107,A,*00\r\n";
    // While recording, a sentence with a wrong checksum still goes to the record sink exactly as
    // received. It is then counted, but it is not acknowledged and leaves the sensor state
    // unchanged.
    EXPECT_EQ(Send(bad), kDispatchChecksumError);
    EXPECT_EQ(sinks.calls, Calls{"record"});
    EXPECT_EQ(sinks.recorded, std::vector<std::string>{bad});
    EXPECT_EQ(state.checksumErrors, 1);
    EXPECT_EQ(state.sensorState, kSensorPinging);
    // Lower-case checksum digits are a checksum error too.
    EXPECT_EQ(Send("$PTLX,100,B,*4f\r\n"), kDispatchChecksumError);
    EXPECT_EQ(state.checksumErrors, 2);
}

TEST_F(DispatcherTest, IdsOutsideTheRangeOrUnlistedOnlyAcknowledge) {
    // Ids 100 and 162 lie just outside the handled ids seen here (101 to 161), 130 has no handler,
    // and the last body has no numeric id. Each yields exactly one call, an acknowledgement.
    for (const char* body : {"$PTLX,100,B,", "$PTLX,162,A,", "$PTLX,130,A,", "$PTLX,A,"}) {
        sinks.calls.clear();
        EXPECT_EQ(Send(Reply(body)), kDispatchOk) << body;
        ASSERT_EQ(sinks.calls.size(), 1u) << body;
        EXPECT_EQ(sinks.calls[0].substr(0, 4), "ack ") << body;
    }
}

TEST_F(DispatcherTest, Reply107AcknowledgesTheDiagnosticAndSetsIdle) {
    state.sensorState = kSensorInitializing;
    EXPECT_EQ(Send(Reply("$PTLX,107,A,")), kDispatchOk);
    EXPECT_EQ(sinks.calls, Calls{"ack 107"});
    EXPECT_EQ(state.sensorState, kSensorIdle);
}

TEST_F(DispatcherTest, Reply109MeansIdleOnlyAfterAStop) {
    struct Case {
        bool stopRequested;
        int stateAfter;
        Calls calls;
    };
    // Without a pending stop, a 109 leaves the sensor pinging; with one, it moves to idle and
    // resets the depth text. Either way count109 rises by one and stopRequested ends false.
    const Case cases[] = {
        {false, kSensorPinging, {"ack 109"}},
        {true, kSensorIdle, {"ack 109", "depth text Depth: -.-"}},
    };
    for (const Case& c : cases) {
        state.sensorState = kSensorPinging;
        state.stopRequested = c.stopRequested;
        sinks.calls.clear();
        const int before = state.count109;
        Send(Reply("$PTLX,109,A,"));
        EXPECT_EQ(state.sensorState, c.stateAfter) << c.stopRequested;
        EXPECT_EQ(sinks.calls, c.calls);
        EXPECT_EQ(state.count109, before + 1);
        EXPECT_FALSE(state.stopRequested);
    }
}

TEST_F(DispatcherTest, Reply101StoresVersionsAndAnswersTheInitialisationRequest) {
    state.pingCount = 9;
    Send(Reply("$PTLX,101,B,HW2,FW3.1,"));
    EXPECT_EQ(state.hardwareVersion, "HW2");
    EXPECT_EQ(state.firmwareVersion, "FW3.1");
    EXPECT_EQ(state.count101, 1);
    // last101 keeps the whole sentence, checksum tail included.
    EXPECT_EQ(state.last101, Reply("$PTLX,101,B,HW2,FW3.1,"));
    EXPECT_EQ(sinks.calls, Calls{"ack 101"});
    EXPECT_EQ(state.sensorState, kSensorUnknown);

    // A sequence field of ! also queues 106, moves to initializing and zeroes pingCount; the first
    // 101 with B left the default state alone.
    Send(Reply("$PTLX,101,!,HW2,FW3.1,"));
    EXPECT_EQ(sinks.calls, (Calls{"ack 101", "ack 101", "queue 106"}));
    EXPECT_EQ(state.sensorState, kSensorInitializing);
    EXPECT_EQ(state.pingCount, 0);
    EXPECT_EQ(state.count101, 2);
}

TEST_F(DispatcherTest, Replies103And105FillTheirTextsAndShareSequenceAndError) {
    // Fields map by position: sequence C, clutter 1, zoom mode from the fourth value 4,
    // magnification from the sixth value 6, error 0.
    Send(Reply("$PTLX,103,C,1,2,3,4,5,6,0,"));
    EXPECT_EQ(state.count103, 1);
    EXPECT_EQ(state.replySequence, "C");
    EXPECT_EQ(state.replyClutter, "1");
    EXPECT_EQ(state.replyZoomMode, "4");
    EXPECT_EQ(state.replyMagnification, "6");
    EXPECT_EQ(state.replyError, "0");
    EXPECT_EQ(sinks.calls, (Calls{"ack 103", "panel replies"}));

    sinks.calls.clear();
    // A 105 overwrites replySequence and replyError, which it shares with the 103; its fifth
    // value, 20, is not checked here.
    Send(Reply("$PTLX,105,D,1,100,-5,20,30,E,B,"));
    EXPECT_EQ(state.count105, 1);
    EXPECT_EQ(state.replySequence, "D");
    EXPECT_EQ(state.replyUnits, "1");
    EXPECT_EQ(state.replyRange, "100");
    EXPECT_EQ(state.replyShift, "-5");
    EXPECT_EQ(state.replyHighFreqGain, "30");
    EXPECT_EQ(state.replyError, "E");
    EXPECT_EQ(state.replyConfigVersion, "B");
    EXPECT_EQ(state.last105, Reply("$PTLX,105,D,1,100,-5,20,30,E,B,"));
    // The range call carries params.depthRange, 50 under these defaults, not the reply's 100.
    EXPECT_EQ(sinks.calls, (Calls{"ack 105", "panel replies", "apply configuration", "range 50"}));
}

TEST_F(DispatcherTest, Reply105SetsTheCommandedRangeOnlyLiveAndNotForAutomatic) {
    struct Case {
        OperatingState op;
        int depthRange;
        bool setsRange;
    };
    // Range is sent only live (acquisition or recording) and only with a nonzero depthRange, 0
    // being the automatic case. The configuration is applied in every case.
    const Case cases[] = {
        {OperatingState::kAcquisition, 80, true},
        {OperatingState::kRecording, 80, true},
        {OperatingState::kPlayback, 80, false},
        {OperatingState::kAcquisition, 0, false},
    };
    for (const Case& c : cases) {
        op = c.op;
        params.depthRange = c.depthRange;
        sinks.calls.clear();
        Send(Reply("$PTLX,105,D,1,100,-5,20,30,E,B,"));
        EXPECT_EQ(sinks.Has("range 80"), c.setsRange)
            << static_cast<int>(c.op) << " " << c.depthRange;
        EXPECT_TRUE(sinks.Has("apply configuration"));
    }
}

TEST_F(DispatcherTest, PingUpdatesStateAndFeedsEveryConsumerInOrder) {
    op = OperatingState::kRecording;
    flags.nmeaPortEnabled = true;
    flags.nmeaDepthOut = true;
    flags.thermalPrintingEnabled = true;
    state.sensorState = kSensorIdle;
    const std::string ping = Ping111();
    EXPECT_EQ(Send(ping), kDispatchOk);
    // Expected order: record while recording, ack, position record, display range because it is
    // the first range, display and panel ping, NMEA depth output, then printing the main ping.
    EXPECT_EQ(sinks.calls, (Calls{"record", "ack 111", "position record", "range 50", "main ping",
                                  "panel ping", "depth out", "print main"}));
    EXPECT_EQ(state.count111, 1);
    EXPECT_EQ(state.sensorState, kSensorPinging);
    // The depth field 123 is in tenths, giving 12.3; range 50 and gain 7 are taken as given.
    EXPECT_DOUBLE_EQ(state.depth, 12.3);
    EXPECT_EQ(state.gain, 7);
    EXPECT_EQ(state.range, 50.0);
    EXPECT_EQ(state.last111, ping);
    // 0x11 everywhere expands to 1 everywhere.
    for (std::uint8_t b : dispatcher.MainPing()) ASSERT_EQ(b, 0x11);

    // Same range again: the display range is not set again. Printing zoom
    // data means the 111 is not printed; without "NMEA Depth Out" no output.
    flags.printerPrintsZoom = true;
    flags.nmeaDepthOut = false;
    // Outside recording the sentence no longer goes to the record sink.
    op = OperatingState::kAcquisition;
    sinks.calls.clear();
    Send(ping);
    EXPECT_EQ(sinks.calls, (Calls{"ack 111", "main ping", "panel ping"}));
}

TEST_F(DispatcherTest, MalformedPingsAreDroppedSilently) {
    state.sensorState = kSensorIdle;
    const std::string payload(kPayloadBytes, 'a');
    // Each case has a valid checksum but fails ping decoding: an empty second field, no payload,
    // or 150 payload bytes instead of kPayloadBytes.
    for (const std::string& s :
         {CompleteRawSentence("$PTLX,111,,1,123,K,50,7,0," + payload),  // empty field 2
          CompleteRawSentence("$PTLX,111,S,1,123,K,50,7,0"),            // eight commas
          CompleteRawSentence("$PTLX,111,S,1,123,K,50,7,0," + payload.substr(0, 150))}) {
        sinks.calls.clear();
        EXPECT_EQ(Send(s), kDispatchOk);
        EXPECT_EQ(sinks.calls, Calls{"ack 111"});
    }
    // Dropped pings neither raise count111 nor move the sensor out of idle.
    EXPECT_EQ(state.count111, 0);
    EXPECT_EQ(state.sensorState, kSensorIdle);
}

TEST_F(DispatcherTest, PayloadCommaStarAndNulDoNotDisturbDecoding) {
    std::string payload(kPayloadBytes, '\0');
    payload[0] = ',';
    payload[1] = '*';
    payload[2] = '\0';
    payload[3] = '\x5A';
    // The payload is taken by length, so bytes that look like delimiters inside it still give one
    // counted ping.
    const std::string ping = Ping111("50", payload);
    Send(ping);
    EXPECT_EQ(state.count111, 1);
    // The kept text copy ends at the first 0x00; the recorded sentence would not.
    EXPECT_EQ(state.last111, ping.substr(0, ping.find('\0')));
    // Byte 0 is 0x2C: its low nibble 0xC is the first sample, the high nibble
    // of the first display byte.
    EXPECT_EQ(dispatcher.MainPing()[0] >> 4, 0xC);
}

TEST_F(DispatcherTest, FirstPingInPowerUpSendsTheConfiguration) {
    struct Case {
        const char* what;
        int sensorState;
        OperatingState op;
        int count103;
        int count105;
        bool queues;
    };
    // Requests 104 then 102 are queued only on a live first ping while still in power-up, and only
    // before any 103 or 105 reply was counted.
    const Case cases[] = {
        {"power-up, nothing heard", kSensorPowerUp, OperatingState::kAcquisition, 0, 0, true},
        {"power-up while recording", kSensorPowerUp, OperatingState::kRecording, 0, 0, true},
        {"already idle", kSensorIdle, OperatingState::kAcquisition, 0, 0, false},
        {"in playback", kSensorPowerUp, OperatingState::kPlayback, 0, 0, false},
        {"a 103 was heard", kSensorPowerUp, OperatingState::kAcquisition, 1, 0, false},
        {"a 105 was heard", kSensorPowerUp, OperatingState::kAcquisition, 0, 1, false},
    };
    for (const Case& c : cases) {
        // Reset per case so counts and state from the previous ping do not carry over.
        state = SensorState{};
        state.sensorState = c.sensorState;
        state.count103 = c.count103;
        state.count105 = c.count105;
        op = c.op;
        sinks.calls.clear();
        Send(Ping111());
        Calls queued;
        for (const auto& call : sinks.calls) {
            if (call.starts_with("queue")) queued.push_back(call);
        }
        EXPECT_EQ(queued, c.queues ? (Calls{"queue 104", "queue 102"}) : Calls{}) << c.what;
        // Every case, playback included, leaves the stored state as pinging.
        EXPECT_EQ(state.sensorState, kSensorPinging) << c.what;
        // Replayed pings set the stored state, but the panel shows playback.
        EXPECT_EQ(SensorStateText(state.sensorState, op),
                  c.op == OperatingState::kPlayback ? "Sensor: Playback" : "Sensor: Pinging");
    }
}

TEST_F(DispatcherTest, ZoomPingsInPlaybackFollowTheZoomSwitches) {
    struct Case {
        OperatingState op;
        bool guiZoomOn;
        bool playbackZoomOn;
        int zoomMode;
        bool shown;
        int zoomModeAfter;
        bool relayout;
    };
    // In acquisition the zoom ping is shown regardless of the switches. In playback it is shown
    // only with playbackZoomOn set and guiZoomOn clear. Then zoom mode 0 is raised to 2 with a
    // relayout, while a mode of 1 is kept without one. count121 rises only when the ping is shown.
    const Case cases[] = {
        {OperatingState::kAcquisition, true, false, 0, true, 0, false},
        {OperatingState::kPlayback, true, true, 0, false, 0, false},
        {OperatingState::kPlayback, false, false, 0, false, 0, false},
        {OperatingState::kPlayback, false, true, 0, true, 2, true},
        {OperatingState::kPlayback, false, true, 1, true, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        op = c.op;
        flags.guiZoomOn = c.guiZoomOn;
        flags.playbackZoomOn = c.playbackZoomOn;
        params.zoomMode = c.zoomMode;
        state = SensorState{};
        sinks.calls.clear();
        Send(Zoom(121, "15", "250"));
        EXPECT_EQ(state.count121, c.shown ? 1 : 0) << "case " << n;
        EXPECT_EQ(sinks.Has("zoom ping"), c.shown) << "case " << n;
        EXPECT_EQ(sinks.Has("relayout zoom"), c.relayout) << "case " << n;
        EXPECT_EQ(params.zoomMode, c.zoomModeAfter) << "case " << n;
        ++n;
    }
}

TEST_F(DispatcherTest, ZoomWindowChangesOnlyWhenRangeOrOffsetDo) {
    flags.thermalPrintingEnabled = true;
    flags.printerPrintsZoom = true;
    Send(Zoom(121, "15", "250"));
    // Offset 15 and range 250 are tenths, giving offset 1.5 and window 25. With thermal printing
    // and printerPrintsZoom both set, the zoom ping is printed.
    EXPECT_EQ(sinks.calls, (Calls{"ack 121", "zoom window 25 1.5", "zoom ping", "print zoom"}));
    EXPECT_DOUBLE_EQ(state.zoomRange, 25.0);
    EXPECT_DOUBLE_EQ(state.zoomOffset, 1.5);
    // field3Value holds the 0 that follows the Z field.
    EXPECT_EQ(state.zoomRecord.field3Value, 0);

    // 161 with the same window: no reset, no counter, not printed.
    sinks.calls.clear();
    Send(Zoom(161, "15", "250"));
    EXPECT_EQ(sinks.calls, (Calls{"ack 161", "zoom ping"}));
    EXPECT_EQ(state.count121, 1);
    // The 161 fills its own record and Zoom161Ping, and its payload bytes arrive unchanged after
    // the extra byte.
    EXPECT_EQ(state.zoomRecord161.messageId, 161);
    for (std::uint8_t b : dispatcher.Zoom161Ping()) ASSERT_EQ(b, 0x22);

    sinks.calls.clear();
    // An offset change alone, 20 giving 2, is enough to emit a new window.
    Send(Zoom(161, "20", "250"));
    EXPECT_TRUE(sinks.Has("zoom window 25 2"));
}

TEST_F(DispatcherTest, PositionRecordUpdatesTheNavState) {
    const std::string body = FormatPositionRecordBody(WallTime{2004, 10, 12, 10, 30, 5, 987}, 41.5,
                                                      -71.25, 123.4f, 12.3f);
    // Appending SentenceTail to the formatted body gives a complete 151 record.
    EXPECT_EQ(Send(body + SentenceTail(body)), kDispatchOk);
    EXPECT_EQ(sinks.calls, (Calls{"ack 151", "panel position"}));
    EXPECT_DOUBLE_EQ(nav.latitude, 41.5);
    EXPECT_DOUBLE_EQ(nav.longitude, -71.25);
    EXPECT_FLOAT_EQ(nav.heading, 123.4f);
    EXPECT_FLOAT_EQ(nav.speed, 12.3f);
    // The body's 987 milliseconds are not kept in navTime.
    EXPECT_EQ(nav.navTime, (WallTime{2004, 10, 12, 10, 30, 5, 0}));
    EXPECT_TRUE(nav.hasFix);
}

TEST_F(DispatcherTest, RecordsWithAnImpossibleTimeAreCountedAndChangeNothing) {
    nav.latitude = 7;
    for (const char* body :
         {"$PTLX,151,10/12/99999999999,10:30:05.98,1,2,3,4,",
          "$PTLX,151,99/12/04,25:30:05.98,1,2,3,4,", "$PTLX,152,10/12/04,25:30:05,x,"}) {
        sinks.calls.clear();
        EXPECT_EQ(Send(Reply(body)), kDispatchOk) << body;
        EXPECT_EQ(sinks.calls.size(), 1u) << body;  // the acknowledgement only
    }
    EXPECT_EQ(state.recordDecodeErrors, 3);
    EXPECT_EQ(nav.latitude, 7.0);
    EXPECT_FALSE(nav.hasFix);
    EXPECT_FALSE(flags.annotationPending);
}

TEST_F(DispatcherTest, CutSentenceIsRecordedAsReceivedAndCountedAsAChecksumError) {
    op = OperatingState::kRecording;
    // Even a piece whose own checksum happens to match is a lost line end.
    const std::string piece = Reply("$PTLX,107,A,");
    // OnCutSentence reports a checksum error without checking the piece's own checksum. While
    // recording it still passes the piece to the record sink as received.
    EXPECT_EQ(dispatcher.OnCutSentence(piece), kDispatchChecksumError);
    EXPECT_EQ(sinks.calls, Calls{"record"});
    EXPECT_EQ(sinks.recorded, std::vector<std::string>{piece});
    EXPECT_EQ(state.checksumErrors, 1);
    op = OperatingState::kAcquisition;
    // Outside recording the piece is only counted, so the trace still holds just the earlier
    // record.
    EXPECT_EQ(dispatcher.OnCutSentence("$PTLX,111,S\r\n"), kDispatchChecksumError);
    EXPECT_EQ(sinks.calls, Calls{"record"});
    EXPECT_EQ(state.checksumErrors, 2);
}

TEST_F(DispatcherTest, TextRecordBecomesAnAnnotationAndIsRecordedWhenRecording) {
    op = OperatingState::kRecording;
    const std::string line =
        FormatTextRecord("Buoy 3, port side", WallTime{2004, 10, 12, 10, 30, 7, 0});
    EXPECT_EQ(Send(line), kDispatchOk);
    // The comma in the text arrives as a space, which leaves two spaces.
    EXPECT_EQ(sinks.calls, (Calls{"record", "ack 152", "annotate Buoy 3  port side"}));
    EXPECT_EQ(sinks.recorded, std::vector<std::string>{line});
    EXPECT_EQ(flags.currentAnnotation, "Buoy 3  port side");
    EXPECT_TRUE(flags.annotationPending);
    // The text record's time, seconds 7, also becomes navTime.
    EXPECT_EQ(nav.navTime, (WallTime{2004, 10, 12, 10, 30, 7, 0}));
}

}  // namespace
}  // namespace kavrel
