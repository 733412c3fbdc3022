/*
 * Drives ControlPanel through a fixture that owns every object the panel reads and writes:
 * settings, command parameters, sensor and nav state, operating state, dispatch flags, clock and
 * log. The tests change those objects directly, then call OnTimer, UpdatePingDisplay,
 * UpdatePositionDisplay or OnSensorConfiguration so the panel reacts. Queued commands are captured
 * by QueueSpy and notifications by EventSpy. The tests check the captured ids, parameter
 * snapshots, event strings and the form returned by Form(). The panel is built on the first
 * Panel() call, so anything a test sets before that call shapes the initial form.
 */
#include "core/panel/control_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/nav/position_format.h"

namespace kavrel {
namespace {

// Remembers each queued command with the parameters it would carry.
class QueueSpy final : public CommandQueueSink {
public:
    // The spy holds a reference to the fixture's params, and each QueueCommand copies them into an
    // Entry, so every entry is a snapshot taken when it was queued and later edits to params do
    // not change it.
    explicit QueueSpy(const CommandParameters& params) : params_(params) {}
    struct Entry {
        int id;
        CommandParameters params;
    };
    std::vector<Entry> queued;
    void QueueCommand(int id) override { queued.push_back({id, params_}); }
    // Gives only the ids in queue order, so a test can compare the whole command sequence in one
    // check.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& e : queued) ids.push_back(e.id);
        return ids;
    }

private:
    // The referenced parameters must outlive the spy; in the fixture, params is declared before
    // queue, so it is constructed first.
    const CommandParameters& params_;
};

// Records each callback as text; doubles go through std::to_string, so tests build expected
// strings the same way, e.g. "range " + std::to_string(40.0).
class EventSpy final : public ControlPanelEvents {
public:
    std::vector<std::string> calls;
    void PaletteChanged() override { calls.push_back("palette"); }
    void ScaleRangeChanged(double r) override { calls.push_back("range " + std::to_string(r)); }
    void UnitsScalarChanged(double k) override { calls.push_back("scalar " + std::to_string(k)); }
    void ZoomModeAdopted(int m) override { calls.push_back("zoom mode " + std::to_string(m)); }
};

class ControlPanelTest : public ::testing::Test {
protected:
    // Live parameters and the stored sonar configuration start equal: range 20, low gain 30, high
    // gain 10. Later checks expect "20 (m)" and "30 dB" from these.
    ControlPanelTest() {
        params.depthRange = 20;
        params.lowFreqGain = 30;
        params.highFreqGain = 10;
        settings.sonarConfiguration.depthRange = 20;
        settings.sonarConfiguration.lowFreqGain = 30;
        settings.sonarConfiguration.highFreqGain = 10;
    }

    // Construction is deferred so each test can set up context first; InitialUpdate runs once per
    // panel, and after panel.reset() the next call builds a fresh one.
    ControlPanel& Panel() {
        if (!panel) {
            panel = std::make_unique<ControlPanel>(
                ControlPanelContext{settings, params, sensor, nav, operatingState, flags, queue,
                                    clock, log},
                events);
            panel->InitialUpdate();
        }
        return *panel;
    }

    // The sensor answers a 104 with exactly what it was sent.
    void MatchingConfigurationReply() {
        // Sequence letter as one character and the rest as decimal text, so the reply matches the
        // current params field for field.
        sensor.replySequence = std::string(1, params.sequenceLetter);
        sensor.replyUnits = std::to_string(params.units);
        sensor.replyRange = std::to_string(params.depthRange);
        sensor.replyLowFreqGain = std::to_string(params.lowFreqGain);
        sensor.replyHighFreqGain = std::to_string(params.highFreqGain);
    }

    Settings settings;
    CommandParameters params;
    SensorState sensor;
    NavState nav;
    // Tests assign this after the panel exists and expect the next call to see the new state.
    OperatingState operatingState = OperatingState::kAcquisition;
    DispatchFlags flags;
    QueueSpy queue{params};
    EventSpy events;
    ManualClock clock;
    // The log takes the clock, which is declared just above it.
    DiagnosticLog log{clock};
    std::unique_ptr<ControlPanel> panel;
};

// With metres the limit is 150, so 151 is refused: the box is reset to the current offset 12,
// params stay unchanged and nothing is queued.
TEST_F(ControlPanelTest, ShiftBeyondTheLimitIsRefusedAndTheOffsetPutBack) {
    params.depthOffset = 12;
    Panel();
    EXPECT_FALSE(Panel().EditShift("151"));
    EXPECT_EQ(Panel().Form().shiftText, "12");
    EXPECT_EQ(params.depthOffset, 12);
    EXPECT_TRUE(queue.queued.empty());

    // An accepted shift queues one 104 carrying the new offset and also writes it to the stored
    // profile.
    EXPECT_TRUE(Panel().EditShift("150"));
    EXPECT_EQ(Panel().Form().shiftText, "150");
    ASSERT_EQ(queue.Ids(), std::vector<int>{104});
    EXPECT_EQ(queue.queued[0].params.depthOffset, 150);
    EXPECT_EQ(settings.sonarConfiguration.depthOffset, 150);

    // Feet allow up to 450.
    params.units = kUnitsFeet;
    EXPECT_TRUE(Panel().EditShift("450"));
    EXPECT_FALSE(Panel().EditShift("451"));
    EXPECT_EQ(params.depthOffset, 450);
}

// An empty box parses as 0 and is accepted; OnTimer must not rewrite it to "0" while the operator
// is still editing.
TEST_F(ControlPanelTest, AnEmptiedShiftBoxIsNotOverwrittenWhileTheOperatorTypes) {
    params.depthOffset = 12;
    Panel();
    EXPECT_TRUE(Panel().EditShift(""));
    EXPECT_EQ(params.depthOffset, 0);
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().shiftText, "");
}

// Range 20 m sits at list index 2; in feet the same index holds 60, and magnification 10 (zoom
// item 1) becomes 30. The 104 snapshot carries units and range, and the 102 that follows carries
// the magnification.
TEST_F(ControlPanelTest, MetresToFeetKeepsTheListPositionAndSendsTheNewRange) {
    params.magnificationFactor = 10;
    settings.sonarConfiguration.unitsScalar = kMillisecondsPerMetre;
    Panel();
    EXPECT_TRUE(Panel().Form().milliseconds);
    Panel().SetUnits(kUnitsFeet);

    ASSERT_EQ(queue.Ids(), (std::vector<int>{104, 102}));
    EXPECT_EQ(queue.queued[0].params.units, kUnitsFeet);
    EXPECT_EQ(queue.queued[0].params.depthRange, 60);
    EXPECT_EQ(queue.queued[1].params.magnificationFactor, 30);
    EXPECT_EQ(settings.sonarConfiguration.units, kUnitsFeet);
    EXPECT_EQ(settings.sonarConfiguration.depthRange, 60);
    const ControlPanelForm& form = Panel().Form();
    EXPECT_EQ(form.range.items[form.range.selected].text, "60 (ft)");
    EXPECT_EQ(form.zoomRange.items[form.zoomRange.selected].text, "30 (ft)");
    // A millisecond scale follows the units: travel time per foot.
    EXPECT_EQ(settings.sonarConfiguration.unitsScalar, kMillisecondsPerFoot);
    EXPECT_EQ(events.calls.back(), "scalar " + std::to_string(kMillisecondsPerFoot));

    // Clicking the unit already in force sends nothing.
    Panel().SetUnits(kUnitsFeet);
    EXPECT_EQ(queue.queued.size(), 2u);
}

// Auto sends range 0, low gain 98 (the data of the "Auto" gain item) and offset 0, and disables
// the range, gain and shift controls.
TEST_F(ControlPanelTest, AutoAllSendsAutomaticRangeAndGainAndTheListsFollowThePings) {
    params.depthOffset = 5;
    Panel();
    Panel().SetAutoAll(true);
    ASSERT_EQ(queue.Ids(), std::vector<int>{104});
    EXPECT_EQ(queue.queued[0].params.depthRange, 0);
    EXPECT_EQ(queue.queued[0].params.lowFreqGain, 98);
    EXPECT_EQ(queue.queued[0].params.depthOffset, 0);
    EXPECT_FALSE(Panel().Form().range.enabled);
    EXPECT_FALSE(Panel().Form().dcGain.enabled);
    EXPECT_FALSE(Panel().Form().shiftEnabled);

    // The lists then follow what the sensor reports; this takes UpdatePingDisplay followed by
    // OnTimer.
    sensor.range = 40;
    sensor.gain = 12;
    Panel().UpdatePingDisplay();
    Panel().OnTimer();
    const ControlPanelForm& form = Panel().Form();
    EXPECT_EQ(form.range.items[form.range.selected].text, "40 (m)");
    EXPECT_EQ(form.dcGain.items[form.dcGain.selected].text, "12 dB");

    // Switching units keeps the range automatic.
    Panel().SetUnits(kUnitsFeet);
    EXPECT_EQ(params.depthRange, 0);
    Panel().SetUnits(kUnitsMetres);

    // Unchecked: manual again, with what the sensor was using.
    queue.queued.clear();
    events.calls.clear();
    Panel().SetAutoAll(false);
    ASSERT_EQ(queue.Ids(), std::vector<int>{104});
    EXPECT_EQ(queue.queued[0].params.depthRange, 40);
    EXPECT_EQ(queue.queued[0].params.lowFreqGain, 12);
    EXPECT_EQ(events.calls, std::vector<std::string>{"range " + std::to_string(40.0)});
    EXPECT_TRUE(Panel().Form().range.enabled);
}

// Auto gain stores 98, BT item 20 stores 20, range item 5 stores 150 m and zoom item 4 stores 80.
// Three 104s are followed by one 102. The last snapshot, taken after every selection, shows all
// four values. An index past the list is ignored.
TEST_F(ControlPanelTest, ListSelectionsStoreAndSendTheirData) {
    Panel();
    Panel().SelectDcGain(0);  // "Auto"
    Panel().SelectBtGain(20);
    Panel().SelectRange(5);
    Panel().SelectZoomRange(4);
    Panel().SelectRange(99);  // not an item: nothing happens
    ASSERT_EQ(queue.Ids(), (std::vector<int>{104, 104, 104, 102}));
    EXPECT_EQ(queue.queued[3].params.lowFreqGain, 98);
    EXPECT_EQ(queue.queued[3].params.highFreqGain, 20);
    EXPECT_EQ(queue.queued[3].params.depthRange, 150);
    EXPECT_EQ(queue.queued[3].params.magnificationFactor, 80);
    EXPECT_EQ(settings.sonarIo.magnificationFactor, 80);
    EXPECT_EQ(Panel().Form().range.selected, 5);
}

// Factor 30 falls at zoom item 1, shown in metres as "10 (m)". The zoom list stays disabled while
// zoomMode is 0 and is enabled by the next OnTimer once it is non-zero.
TEST_F(ControlPanelTest, MagnificationThirtyShowsTenMetresAndZoomListNeedsAZoomMode) {
    params.magnificationFactor = 30;
    Panel();
    const ControlPanelForm& form = Panel().Form();
    EXPECT_EQ(form.zoomRange.items[form.zoomRange.selected].text, "10 (m)");
    EXPECT_FALSE(form.zoomRange.enabled);
    params.zoomMode = 2;
    Panel().OnTimer();
    EXPECT_TRUE(Panel().Form().zoomRange.enabled);
}

// The reference from Form() is read again after each call and shows the panel's current form.
TEST_F(ControlPanelTest, AMagnificationTheZoomListDoesNotOfferShowsInItsBox) {
    // The factory magnification (1) is no item of the list: switching to a
    // zoom mode must not show an empty box.
    ASSERT_EQ(params.magnificationFactor, 1);
    params.zoomMode = 2;
    const ControlPanelForm& form = Panel().Form();
    Panel().OnTimer();
    // A factor with no list item leaves the selection at -1 and puts its own text in the unlisted
    // field, so the box is not blank.
    EXPECT_EQ(form.zoomRange.selected, -1);
    EXPECT_EQ(form.zoomRange.unlisted, "1 (m)");
    EXPECT_TRUE(form.zoomRange.enabled);

    // Choosing an item replaces it.
    Panel().SelectZoomRange(2);
    EXPECT_EQ(params.magnificationFactor, 20);
    EXPECT_EQ(form.zoomRange.unlisted, "");

    // A replayed file shows its own magnification, listed or not.
    operatingState = OperatingState::kPlayback;
    sensor.replyUnits = "1";
    sensor.replyMagnification = "45";
    Panel().OnTimer();
    EXPECT_EQ(form.zoomRange.selected, -1);
    EXPECT_EQ(form.zoomRange.unlisted, "45 (ft)");
    sensor.replyMagnification = "60";
    Panel().OnTimer();
    EXPECT_EQ(form.zoomRange.items[form.zoomRange.selected].text, "60 (ft)");
    EXPECT_EQ(form.zoomRange.unlisted, "");
}

// Each UpdatePingDisplay shows the count it finds and then increments it: shows 0, then 1, and
// leaves 2. A depth of exactly 0 shows as a dash; 7.25 shows one decimal.
TEST_F(ControlPanelTest, PingReadouts) {
    sensor.pingCount = 0;
    sensor.depth = 0.0;
    sensor.range = 20;
    Panel().UpdatePingDisplay();
    EXPECT_EQ(Panel().Form().depthText, "Depth: -.-");
    EXPECT_EQ(Panel().Form().rangeText, "RNG: 20");
    EXPECT_EQ(Panel().Form().pingText, "Ping: 0");
    sensor.depth = 7.25;
    Panel().UpdatePingDisplay();
    EXPECT_EQ(Panel().Form().depthText, "Depth: 7.2");
    EXPECT_EQ(Panel().Form().pingText, "Ping: 1");
    EXPECT_EQ(sensor.pingCount, 2);
}

// Position is given in degrees; heading 359.9 is shown truncated to 359.
TEST_F(ControlPanelTest, PositionIsDroppedAfterFifteenSecondsOutsidePlayback) {
    settings.navIo.positionFormat = 1;
    settings.navIo.positionDecimalPlaces = 4;
    nav.latitude = 41.5;
    nav.longitude = -71.25;
    nav.heading = 359.9f;
    nav.hasFix = true;
    clock.tick = 1000;
    Panel().UpdatePositionDisplay();
    EXPECT_EQ(Panel().Form().latitudeText, "41\xC2\xB0 30.0000' N");
    EXPECT_EQ(Panel().Form().longitudeText, "071\xC2\xB0 15.0000' W");
    EXPECT_EQ(Panel().Form().heading, 359);

    // Exactly 15000 ms after the update the position is still shown; at 15001 it is dropped.
    // Dropping also clears the nav state's position, heading and fix flag.
    clock.tick = 1000 + 15000;
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().latitudeText, "41\xC2\xB0 30.0000' N");
    clock.tick = 1000 + 15001;
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().latitudeText, "Latitude N/A");
    EXPECT_EQ(Panel().Form().longitudeText, "Longitude N/A");
    EXPECT_EQ(Panel().Form().heading, 0);
    EXPECT_EQ(nav.latitude, 0);
    EXPECT_EQ(nav.longitude, 0);
    EXPECT_EQ(nav.heading, 0);
    EXPECT_FALSE(nav.hasFix);

    // A replayed position is not timed out: the file may be paused.
    nav.latitude = 10;
    operatingState = OperatingState::kPlayback;
    Panel().UpdatePositionDisplay();
    clock.tick += 60000;
    Panel().OnTimer();
    EXPECT_EQ(nav.latitude, 10);
    EXPECT_NE(Panel().Form().latitudeText, "Latitude N/A");
}

// A position that is entirely zero counts as no fix; any non-zero field, even speed alone, counts
// as one.
TEST_F(ControlPanelTest, AllZeroPositionShowsNotAvailable) {
    Panel().UpdatePositionDisplay();
    EXPECT_EQ(Panel().Form().latitudeText, "Latitude N/A");
    EXPECT_EQ(Panel().Form().longitudeText, "Longitude N/A");
    nav.speed = 0.5f;  // any non-zero value means a fix
    Panel().UpdatePositionDisplay();
    EXPECT_NE(Panel().Form().latitudeText, "Latitude N/A");
}

// The GPS line through a live fix going stale and lost, a receiver that
// doubts its fix, and the port switched off.
TEST_F(ControlPanelTest, TheGpsLineTellsAFreshFixFromAStaleDoubtfulOrLostOne) {
    // Before any position arrives the line waits. A fresh fix shows normal colours; 7000 ms later
    // it shows the age in seconds in other colours; one full timeout later it reads lost and the
    // latitude is dropped.
    flags.nmeaPortEnabled = true;
    EXPECT_EQ(Panel().Form().gps.text, kGpsWaitingText);

    nav.latitude = 50.2;
    nav.longitude = -4.1;
    nav.fixValid = true;
    Panel().UpdatePositionDisplay();
    EXPECT_EQ(Panel().Form().gps.text, kGpsFixText);
    EXPECT_EQ(Panel().Form().gps.colours, kReadoutColours);

    clock.tick += 7000;
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().gps.text, "GPS: fix, 7 s old");
    EXPECT_NE(Panel().Form().gps.colours, kReadoutColours);

    clock.tick += ControlPanel::kPositionTimeoutMs;
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().gps.text, kGpsLostText);
    EXPECT_EQ(Panel().Form().latitudeText, "Latitude N/A");

    // Positions come back, but the receiver says they are not a valid fix:
    // they are shown and used, and the line warns.
    nav.latitude = 50.2;
    nav.fixValid = false;
    Panel().UpdatePositionDisplay();
    EXPECT_EQ(Panel().Form().gps.text, kGpsInvalidText);
    EXPECT_NE(Panel().Form().latitudeText, "Latitude N/A");

    flags.nmeaPortEnabled = false;
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().gps.text, kGpsOffText);
    operatingState = OperatingState::kPlayback;
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().gps.text, kGpsReplayText);
}

// State 5 uses the same colours as the unknown state 0; playback replaces any sensor state with
// its own text and colours.
TEST_F(ControlPanelTest, StateLabelTextsAndColours) {
    const struct {
        int state;
        const char* text;
        LabelColours colours;
    } cases[] = {
        {0, "Sensor State Unknown", {kBlack, {255, 0, 0}}},
        {1, "Sensor: Power-up", {{255, 165, 0}, kBlack}},
        {2, "Sensor: Initializing", {{255, 255, 0}, kBlack}},
        {3, "Sensor: Idle", {{128, 128, 128}, kBlack}},
        {4, "Sensor: Pinging", {{50, 205, 50}, kBlack}},
        {5, "Sensor: Flash Failure", {kBlack, {255, 0, 0}}},  // an alarm, not "pinging" green
    };
    for (const auto& c : cases) {
        sensor.sensorState = c.state;
        Panel().OnTimer();
        EXPECT_EQ(Panel().Form().stateText, c.text);
        EXPECT_EQ(Panel().Form().stateColours, c.colours) << c.text;
    }
    operatingState = OperatingState::kPlayback;
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().stateText, "Sensor: Playback");
    EXPECT_EQ(Panel().Form().stateColours, (LabelColours{{0, 0, 255}, kWhite}));
}

// Reference 0 uses the clock's local time and reference 1 its UTC time, in the fixed-width date
// layout.
TEST_F(ControlPanelTest, TimeLabelFollowsTheTimeReference) {
    clock.local = {2024, 5, 6, 10, 0, 0, 0};
    clock.utc = {2024, 5, 6, 8, 0, 0, 0};
    settings.configuration.timeReference = 0;
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().timeText, "Mon May  6 10:00:00 2024");
    settings.configuration.timeReference = 1;
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().timeText, "Mon May  6 08:00:00 2024");
}

// A reply that matches params queues nothing. Each mismatch below covers one field, including
// empty reply fields. The clock advances 2001 ms before each round so the previous resend no
// longer holds it back. The exact 2000 ms after it must not trigger another copy.
TEST_F(ControlPanelTest, DifferingConfigurationIsSentAgainAtMostEveryTwoSeconds) {
    Panel();
    MatchingConfigurationReply();
    Panel().OnSensorConfiguration();
    EXPECT_TRUE(queue.queued.empty());

    // Each of these makes the sensor's settings differ from ours.
    const std::vector<void (*)(SensorState&)> differences = {
        [](SensorState& s) { s.replySequence = "Q"; },
        [](SensorState& s) { s.replySequence.clear(); },
        [](SensorState& s) { s.replyUnits = "1"; },
        [](SensorState& s) { s.replyRange = "40"; },
        [](SensorState& s) { s.replyLowFreqGain.clear(); },
        [](SensorState& s) { s.replyHighFreqGain = "11"; },
    };
    for (std::size_t i = 0; i < differences.size(); ++i) {
        queue.queued.clear();
        MatchingConfigurationReply();
        differences[i](sensor);
        clock.tick += 2001;
        Panel().OnSensorConfiguration();
        EXPECT_EQ(queue.Ids(), std::vector<int>{104}) << i;
        // Within two seconds of that, no second copy.
        clock.tick += 2000;
        Panel().OnSensorConfiguration();
        EXPECT_EQ(queue.queued.size(), 1u) << i;
    }

    // Never while a file is replayed.
    queue.queued.clear();
    operatingState = OperatingState::kPlayback;
    clock.tick += 5000;
    Panel().OnSensorConfiguration();
    EXPECT_TRUE(queue.queued.empty());
}

// An empty zoom-mode reply leaves params untouched; "2" is written to params and to the stored
// sonar I/O settings, with exactly one event.
TEST_F(ControlPanelTest, ReportedZoomModeIsAdopted) {
    Panel();
    MatchingConfigurationReply();
    sensor.replyZoomMode = "";  // no 103 yet
    Panel().OnSensorConfiguration();
    EXPECT_EQ(params.zoomMode, 0);

    sensor.replyZoomMode = "2";
    Panel().OnSensorConfiguration();
    EXPECT_EQ(params.zoomMode, 2);
    EXPECT_EQ(settings.sonarIo.zoomMode, 2);
    EXPECT_EQ(events.calls, std::vector<std::string>{"zoom mode 2"});

    // Not while replayed main pings drive the zoom pane.
    operatingState = OperatingState::kPlayback;
    flags.guiZoomOn = true;
    sensor.replyZoomMode = "3";
    Panel().OnSensorConfiguration();
    EXPECT_EQ(params.zoomMode, 2);
    flags.guiZoomOn = false;
    Panel().OnSensorConfiguration();
    EXPECT_EQ(params.zoomMode, 3);
}

// A recorded range of "0" reads as automatic: the gain caption switches, autoAll is checked and
// the gain shown is the sensor's 20, not the recorded 35. The BT gain reply of 5 is tenths of a
// dB, so "0.5 dB".
TEST_F(ControlPanelTest, PlaybackShowsTheRecordedValuesAndLiveValuesReturnAfterwards) {
    Panel();
    operatingState = OperatingState::kPlayback;
    sensor.replyUnits = "1";
    sensor.replyRange = "0";
    sensor.replyLowFreqGain = "35";
    sensor.replyHighFreqGain = "5";
    sensor.replyMagnification = "60";
    sensor.replyShift = "7";
    sensor.range = 60;
    sensor.gain = 20;
    Panel().OnTimer();

    const ControlPanelForm& form = Panel().Form();
    EXPECT_EQ(form.dcGainCaption, "AUTO Gain");
    EXPECT_TRUE(form.autoAll);
    EXPECT_EQ(form.units, kUnitsFeet);
    EXPECT_EQ(form.dcGain.items[form.dcGain.selected].text, "20 dB");
    EXPECT_EQ(form.btGain.items[form.btGain.selected].text, "0.5 dB");
    EXPECT_EQ(form.range.items[form.range.selected].text, "60 (ft)");
    EXPECT_EQ(form.zoomRange.items[form.zoomRange.selected].text, "60 (ft)");
    EXPECT_EQ(form.shiftText, "7");
    // Every operator control is disabled during playback.
    for (bool enabled :
         {form.range.enabled, form.dcGain.enabled, form.btGain.enabled, form.zoomRange.enabled,
          form.shiftEnabled, form.unitsEnabled, form.autoAllEnabled}) {
        EXPECT_FALSE(enabled);
    }
    // Operator actions change nothing while replaying.
    Panel().SelectRange(0);
    Panel().SetAutoAll(true);
    EXPECT_TRUE(queue.queued.empty());

    // A recorded manual gain is shown as recorded.
    sensor.replyRange = "40";
    Panel().OnTimer();
    EXPECT_EQ(form.dcGainCaption, "DC Gain");
    EXPECT_FALSE(form.autoAll);
    EXPECT_EQ(form.dcGain.items[form.dcGain.selected].text, "35 dB");

    // Back in acquisition the form returns to params (20 m, 30 dB, shift 0); playback replies were
    // only displayed and never written into params.
    operatingState = OperatingState::kAcquisition;
    Panel().OnTimer();
    EXPECT_EQ(form.units, kUnitsMetres);
    EXPECT_EQ(form.range.items[form.range.selected].text, "20 (m)");
    EXPECT_EQ(form.dcGain.items[form.dcGain.selected].text, "30 dB");
    EXPECT_EQ(form.shiftText, "0");
    EXPECT_TRUE(form.range.enabled);
    EXPECT_TRUE(form.unitsEnabled);
}

// Neither 50 m nor BT step 35 is offered, so both selections are -1 and the unlisted text shows
// the value; BT step 35 appears as 3.5 dB.
TEST_F(ControlPanelTest, ValuesTheListsDoNotOfferShowInTheEmptyBox) {
    // The stored defaults: 50 m and BT gain step 35 are in no list.
    params.depthRange = 50;
    params.highFreqGain = 35;
    Panel().OnTimer();
    const ControlPanelForm& form = Panel().Form();
    EXPECT_EQ(form.range.selected, -1);
    EXPECT_EQ(form.range.unlisted, "50 (m)");
    EXPECT_EQ(form.btGain.selected, -1);
    EXPECT_EQ(form.btGain.unlisted, "3.5 dB");
    EXPECT_EQ(form.dcGain.unlisted, "");  // 30 dB is offered and selected

    // A listed value clears it again.
    Panel().SelectRange(1);
    Panel().OnTimer();
    EXPECT_EQ(form.range.items[form.range.selected].text, "10 (m)");
    EXPECT_EQ(form.range.unlisted, "");

    // A replayed file shows its own unlisted values; nothing reported shows
    // nothing.
    operatingState = OperatingState::kPlayback;
    sensor.replyRange = "35";
    sensor.replyHighFreqGain = "";
    sensor.range = 35;
    Panel().OnTimer();
    EXPECT_EQ(form.range.unlisted, "35 (m)");
    EXPECT_EQ(form.btGain.selected, -1);
    EXPECT_EQ(form.btGain.unlisted, "");
}

// Index 8 is rejected: the stored index stays 2 and no fourth event fires. Custom colours are
// stored as single integers, with white giving 0xFFFFFF.
TEST_F(ControlPanelTest, PaletteAndMillisecondChoicesAreStored) {
    Panel().SetPaletteIndex(2);
    Panel().SetInvert(true);
    Panel().SetCustomColours({0, 0, 0}, {255, 255, 255});
    Panel().SetPaletteIndex(8);  // not a palette of the panel
    EXPECT_EQ(settings.configuration.contrastPaletteIndex, 2);
    EXPECT_TRUE(settings.configuration.contrastPaletteInvert);
    EXPECT_EQ(settings.configuration.customPaletteStartColor, 0);
    EXPECT_EQ(settings.configuration.customPaletteEndColor, 0xFFFFFF);
    EXPECT_EQ(events.calls, (std::vector<std::string>{"palette", "palette", "palette"}));

    Panel().SetMilliseconds(true);
    EXPECT_EQ(settings.sonarConfiguration.unitsScalar, kMillisecondsPerMetre);
    Panel().SetMilliseconds(false);
    EXPECT_EQ(settings.sonarConfiguration.unitsScalar, 1.0);
}

// A profile may hold values the panel's controls do not offer. They are shown
// as well as the controls can, used where that is safe, and never replaced.
TEST_F(ControlPanelTest, StoredValuesOutsideTheOfferedChoicesAreShownAndKept) {
    // Twelve decimal places are clamped to kMaxPositionDecimalPlaces for display, time reference 2
    // is shown as local time, and palettes -1 and 8 are drawn as index 4. The stored settings keep
    // 12, 2 and 8 unchanged.
    settings.navIo.positionFormat = 1;
    settings.navIo.positionDecimalPlaces = 12;  // more than the text can hold
    settings.configuration.timeReference = 2;
    clock.local = {2024, 5, 6, 10, 0, 0, 0};
    clock.utc = {2024, 5, 6, 8, 0, 0, 0};
    nav.latitude = 41.5;
    nav.longitude = -71.25;
    // The panel is rebuilt for each palette value so that construction and InitialUpdate see it.
    for (const int palette : {-1, 8}) {
        settings.configuration.contrastPaletteIndex = palette;
        panel.reset();
        EXPECT_EQ(Panel().Form().paletteIndex, 4) << palette;  // drawn as the custom gradient
    }
    Panel().UpdatePositionDisplay();
    Panel().OnTimer();
    EXPECT_EQ(Panel().Form().latitudeText,
              FormatLatitude(41.5 * kDegreesToRadians, 1, kMaxPositionDecimalPlaces));
    EXPECT_EQ(Panel().Form().timeText, "Mon May  6 10:00:00 2024");  // local, as the records
    EXPECT_EQ(settings.navIo.positionDecimalPlaces, 12);
    EXPECT_EQ(settings.configuration.timeReference, 2);
    EXPECT_EQ(settings.configuration.contrastPaletteIndex, 8);
}

}  // namespace
}  // namespace kavrel
