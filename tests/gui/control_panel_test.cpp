/*
 * Builds a CLeftView over state the fixture owns and checks what it shows and which commands it
 * queues. The view gets settings, parameters, sensor and navigation state, flags, the queue, a
 * manual clock and a log through ControlPanelContext, and is built on the first View() call, so a
 * test can set parameters before that. QueueSpy stores each queued command id with a copy of the
 * parameters at that moment. Tests change the fixture's state and then call RefreshAfterPing,
 * OnTimer or UpdatePositionDisplay so the view reads it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/colour_picker/colour_picker.h"
#include "ui/colour_picker/custom_colour_dialog.h"
#include "ui/control_panel/colour_label.h"
#include "ui/control_panel/left_view.h"
#include "ui/control_panel/ping_lamp.h"
#include "ui/disk_monitor/disk_monitor.h"

#include "gui/wait_for.h"

namespace kavrel {
namespace {

// Holds only a reference to the parameters and copies them at each QueueCommand, so a later change
// cannot alter an earlier record.
class QueueSpy final : public CommandQueueSink {
public:
    explicit QueueSpy(const CommandParameters& params) : params_(params) {}
    std::vector<std::pair<int, CommandParameters>> queued;
    void QueueCommand(int id) override { queued.emplace_back(id, params_); }

private:
    // The fixture declares params before queue, so the referenced object is built first and
    // outlives the spy.
    const CommandParameters& params_;
};

class ControlPanelWidget : public ::testing::Test {
protected:
    ControlPanelWidget() {
        // Starting values the view shows when built: range 20 as "20 (m)" and offset 15 in the
        // shift edit.
        params.depthRange = 20;
        params.depthOffset = 15;
        params.lowFreqGain = 30;
        params.highFreqGain = 10;
        settings.configuration.dataLoggingPath = "data/";
    }

    CLeftView& View() {
        if (!view) {
            // A fixed reading of half the disk free, so the panel's disk display does not depend
            // on the machine.
            auto plenty = [](const std::string&) {
                DiskSpace s;
                s.ok = true;
                s.freeBytes = 500 * kBytesPerMegabyte;
                s.totalBytes = 1000 * kBytesPerMegabyte;
                s.percentFree = 50;
                return s;
            };
            view = std::make_unique<CLeftView>(
                ControlPanelContext{settings, params, sensor, nav, operatingState, flags, queue,
                                    clock, log},
                nullptr, plenty);
            // Shown and exposed so that simulated clicks and key presses reach the child widgets.
            view->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        }
        return *view;
    }

    template <class W>
    W* Find(const char* name) {
        // Looks up by object name; a miss records a failure but returns null so the test goes on.
        auto* w = View().findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    template <class B>
    B* Button(const QString& text) {
        // Matches by visible text; the first match wins, and no match records a failure and
        // returns null.
        for (B* b : View().findChildren<B*>()) {
            if (b->text() == text) return b;
        }
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    // The read-out showing exactly this text, or null.
    ColourLabel* Label(const QString& text) {
        // Unlike Find and Button, no failure is recorded here, since tests use null to check that
        // a text is absent.
        for (ColourLabel* l : View().findChildren<ColourLabel*>()) {
            if (l->text() == text) return l;
        }
        return nullptr;
    }

    Settings settings;
    CommandParameters params;
    SensorState sensor;
    NavState nav;
    // Acquisition leaves the controls enabled; playback disables them, as the state-label test
    // shows.
    OperatingState operatingState = OperatingState::kAcquisition;
    DispatchFlags flags;
    QueueSpy queue{params};
    // Time moves only when a test sets tick, which the position test uses to age a fix.
    ManualClock clock;
    DiagnosticLog log{clock};
    std::unique_ptr<CLeftView> view;
};

TEST_F(ControlPanelWidget, TypedShiftBeyond150MetresIsRefused) {
    QLineEdit* shift = Find<QLineEdit>("shiftEdit");
    ASSERT_EQ(shift->text(), "15");
    shift->setFocus();
    // The cursor goes to the end so each key appends: "15" plus "1" makes 151 and is refused, plus
    // "0" makes 150 and is taken.
    shift->end(false);
    QTest::keyClick(shift, Qt::Key_1);  // 151
    EXPECT_EQ(shift->text(), "15");
    EXPECT_TRUE(queue.queued.empty());
    QTest::keyClick(shift, Qt::Key_0);  // 150
    EXPECT_EQ(shift->text(), "150");
    ASSERT_EQ(queue.queued.size(), 1u);
    // Each accepted edit queues command 104 with the new offset.
    EXPECT_EQ(queue.queued[0].first, 104);
    EXPECT_EQ(queue.queued[0].second.depthOffset, 150);
}

TEST_F(ControlPanelWidget, FeetKeepsTheRangePosition) {
    QComboBox* range = Find<QComboBox>("rangeList");
    ASSERT_EQ(range->currentText(), "20 (m)");
    // The list keeps its position across units: the entry showing 20 m now shows "60 (ft)", and
    // command 104 carries range 60 and feet.
    QTest::mouseClick(Button<QRadioButton>("Feet"), Qt::LeftButton);
    EXPECT_EQ(range->currentText(), "60 (ft)");
    EXPECT_EQ(range->count(), 6);
    ASSERT_FALSE(queue.queued.empty());
    EXPECT_EQ(queue.queued[0].first, 104);
    EXPECT_EQ(queue.queued[0].second.depthRange, 60);
    EXPECT_EQ(queue.queued[0].second.units, kUnitsFeet);
}

TEST_F(ControlPanelWidget, AutoAllSendsAutomaticValuesAndTheListsFollowThePings) {
    QSignalSpy scales(&View(), &CLeftView::scaleRangeChanged);
    // The first press sends automatic values, range 0 and low-frequency gain 98, and disables the
    // range, gain and shift controls.
    QTest::mouseClick(Find<QPushButton>("autoAll"), Qt::LeftButton);
    ASSERT_EQ(queue.queued.size(), 1u);
    EXPECT_EQ(queue.queued[0].second.depthRange, 0);
    EXPECT_EQ(queue.queued[0].second.lowFreqGain, 98);
    QComboBox* range = Find<QComboBox>("rangeList");
    QComboBox* gain = Find<QComboBox>("dcGainList");
    EXPECT_FALSE(range->isEnabled());
    EXPECT_FALSE(gain->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("shiftEdit")->isEnabled());

    sensor.range = 80;
    sensor.gain = 41;
    // Both calls run before the lists are read; after them the lists show the pinged range 80 and
    // gain 41.
    View().RefreshAfterPing();
    View().OnTimer();
    EXPECT_EQ(range->currentText(), "80 (m)");
    EXPECT_EQ(gain->currentText(), "41 dB");

    // The second press sends the values now shown as fixed ones and enables the lists again.
    QTest::mouseClick(Find<QPushButton>("autoAll"), Qt::LeftButton);
    EXPECT_EQ(queue.queued.back().second.depthRange, 80);
    EXPECT_EQ(queue.queued.back().second.lowFreqGain, 41);
    // Switching on before any ping leaves the scales alone; switching off
    // sets them to the range now configured.
    ASSERT_EQ(scales.count(), 1);
    // One signal only, from switching off, carrying the range 80 then configured.
    EXPECT_EQ(scales.at(0).at(0).toDouble(), 80.0);
    EXPECT_TRUE(range->isEnabled());
}

TEST_F(ControlPanelWidget, ZoomRangeShowsTheMagnificationInEitherUnit) {
    // Set before the view is first built, so it reads them when constructed.
    params.magnificationFactor = 30;
    params.zoomMode = 2;
    QComboBox* zoom = Find<QComboBox>("zoomRangeList");
    EXPECT_EQ(zoom->currentText(), "10 (m)");
    EXPECT_TRUE(zoom->isEnabled());
    zoom->setCurrentIndex(3);  // as a selection by the operator
    ASSERT_EQ(queue.queued.size(), 1u);
    // Choosing index 3 queues command 102 with factor 40.
    EXPECT_EQ(queue.queued[0].first, 102);
    EXPECT_EQ(queue.queued[0].second.magnificationFactor, 40);
}

TEST_F(ControlPanelWidget, ReadoutsAndPingLamp) {
    // Before any depth the read-outs show placeholders; the lamp lights on a ping and goes out
    // within 2000 ms.
    View().RefreshAfterPing();
    EXPECT_NE(Label("Depth: -.-"), nullptr);
    EXPECT_NE(Label("Ping: 0"), nullptr);
    auto* lamp = View().findChild<PingLamp*>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->IsLit());
    EXPECT_TRUE(WaitFor([&] { return !lamp->IsLit(); }, 2000));

    nav.latitude = 41.5;
    nav.longitude = -71.25;
    clock.tick = 100;
    View().UpdatePositionDisplay();
    EXPECT_EQ(Label("Latitude N/A"), nullptr);
    // 15001 ticks after the fix, the next timer tick shows both coordinates as N/A.
    clock.tick = 100 + 15001;
    View().OnTimer();
    EXPECT_NE(Label("Latitude N/A"), nullptr);
    EXPECT_NE(Label("Longitude N/A"), nullptr);
}

TEST_F(ControlPanelWidget, StateLabelColoursFollowTheSensorAndPlayback) {
    // Built first, so the OnTimer below is what sets the state label.
    View();
    sensor.sensorState = kSensorIdle;
    View().OnTimer();
    ColourLabel* state = Label("Sensor: Idle");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->TextColour(), QColor(128, 128, 128));
    EXPECT_EQ(state->BackgroundColour(), QColor(0, 0, 0));

    // Playback changes the label's text and colours and disables the range list and units buttons.
    operatingState = OperatingState::kPlayback;
    View().OnTimer();
    EXPECT_EQ(state->text(), "Sensor: Playback");
    EXPECT_EQ(state->TextColour(), QColor(0, 0, 255));
    EXPECT_EQ(state->BackgroundColour(), QColor(255, 255, 255));
    EXPECT_FALSE(Find<QComboBox>("rangeList")->isEnabled());
    EXPECT_FALSE(Button<QRadioButton>("Feet")->isEnabled());

    // Look at it: KAVREL_PANEL_SCREENSHOT names a PNG file to write.
    const QString shot = qEnvironmentVariable("KAVREL_PANEL_SCREENSHOT");
    // Runs only when the variable is set: fills sample values and runs all three refreshes before
    // grabbing the panel.
    if (!shot.isEmpty()) {
        operatingState = OperatingState::kAcquisition;
        sensor.sensorState = kSensorPinging;
        sensor.depth = 23.4;
        sensor.range = 40;
        nav.latitude = 41.5;
        nav.longitude = -71.25;
        nav.heading = 37;
        View().UpdatePositionDisplay();
        View().RefreshAfterPing();
        View().OnTimer();
        View().grab().save(shot);
    }
}

TEST_F(ControlPanelWidget, PaletteChoicesAreStoredAndAppliedByTheWindow) {
    QSignalSpy palette(&View(), &CLeftView::paletteChanged);
    // Each click is stored in the settings and emits paletteChanged, so two clicks give two
    // signals.
    QTest::mouseClick(Button<QRadioButton>("Rainbow"), Qt::LeftButton);
    QTest::mouseClick(Button<QCheckBox>("Invert"), Qt::LeftButton);
    EXPECT_EQ(settings.configuration.contrastPaletteIndex, 2);
    EXPECT_TRUE(settings.configuration.contrastPaletteInvert);
    EXPECT_EQ(palette.count(), 2);

    QSignalSpy scalar(&View(), &CLeftView::unitsScalarChanged);
    QTest::mouseClick(Button<QCheckBox>("msec"), Qt::LeftButton);
    ASSERT_EQ(scalar.count(), 1);
    // The msec box sends kMillisecondsPerMetre as the new scalar.
    EXPECT_EQ(scalar.at(0).at(0).toDouble(), kMillisecondsPerMetre);

    QTest::mouseClick(Find<QPushButton>("customPalette"), Qt::LeftButton);
    CustomColourDialog* dialog = View().OpenCustomColourDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->LowColour(), (Rgb{255, 255, 0}));  // the stored defaults
    EXPECT_EQ(dialog->HighColour(), (Rgb{165, 42, 42}));
    dialog->LowPicker()->SetColour(QColor(0, 0, 0));
    dialog->accept();
    EXPECT_EQ(settings.configuration.customPaletteStartColor, 0);
    // The high colour (165, 42, 42) is stored with red in the low byte: 165 + 42 * 256 + 42 *
    // 65536 = 2763429; black packs to 0.
    EXPECT_EQ(settings.configuration.customPaletteEndColor, 2763429);
    // Accepting the dialog emits paletteChanged a third time.
    EXPECT_EQ(palette.count(), 3);
    // Picking colours does not select the Custom palette by itself.
    EXPECT_EQ(settings.configuration.contrastPaletteIndex, 2);
}

}  // namespace
}  // namespace kavrel
