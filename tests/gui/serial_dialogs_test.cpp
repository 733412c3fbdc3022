// The GPS and event port dialogs and the annotation box on their own: which
// controls the operator can reach, how stored values show and come back, and
// when OK is refused.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "ui/dialogs/annotation_dialog.h"
#include "ui/dialogs/configure_events_dialog.h"
#include "ui/dialogs/nmea_interface_dialog.h"
#include "ui/dialogs/radio_choice_group.h"
#include "ui/dialogs/serial_line_group.h"
#include "ui/dialogs/serial_port_box.h"
#include "ui/dialogs/whole_number_field.h"

namespace kavrel {
namespace {

// Two ports for the dialogs to list where a test needs a choice on offer.
const QStringList kTwoPorts{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};

// Default navigation settings with the serial link on, so the dialog opens with its controls
// usable.
NavIoSettings Nav() {
    NavIoSettings nav = Settings().navIo;
    nav.port.enableSerialIo = true;
    return nav;
}

// Returns the first of the group's radio buttons whose text matches, or null when none does;
// callers assert against null.
QRadioButton* ButtonLabelled(RadioChoiceGroup* group, const char* label) {
    for (QRadioButton* b : group->findChildren<QRadioButton*>()) {
        if (b->text() == QLatin1String(label)) return b;
    }
    return nullptr;
}

// Joins the labels of every checked button with '|', so a comparison with one label fails both
// when none is checked and when more than one is.
QString CheckedLabel(RadioChoiceGroup* group) {
    QStringList checked;
    for (QRadioButton* b : group->findChildren<QRadioButton*>()) {
        if (b->isChecked()) checked << b->text();
    }
    return checked.join(QLatin1Char('|'));
}

TEST(NmeaInterfaceDialog, RadioGroupsShowStoredValuesAndHandBackTheOperatorsPick) {
    using Group = std::function<RadioChoiceGroup*(NmeaInterfaceDialog&)>;
    using Field = std::function<int&(NavIoSettings&)>;
    // Each group is reached by an accessor, so one table of cases can drive all seven groups.
    const Group baud = [](NmeaInterfaceDialog& d) { return d.Line()->BaudGroup(); };
    const Group bits = [](NmeaInterfaceDialog& d) { return d.Line()->DataBitsGroup(); };
    const Group stop = [](NmeaInterfaceDialog& d) { return d.Line()->StopBitsGroup(); };
    const Group parity = [](NmeaInterfaceDialog& d) { return d.Line()->ParityGroup(); };
    const Group pos = [](NmeaInterfaceDialog& d) { return d.PositionGroup(); };
    const Group hdg = [](NmeaInterfaceDialog& d) { return d.HeadingGroup(); };
    const Group depth = [](NmeaInterfaceDialog& d) { return d.DepthOutGroup(); };
    // The accessors return references, so the same lambda both sets the stored value and builds
    // the expected result.
    const Field baudF = [](NavIoSettings& n) -> int& { return n.port.baudRate; };
    const Field bitsF = [](NavIoSettings& n) -> int& { return n.port.dataBits; };
    const Field stopF = [](NavIoSettings& n) -> int& { return n.port.stopBits; };
    const Field parityF = [](NavIoSettings& n) -> int& { return n.port.parity; };
    const Field posF = [](NavIoSettings& n) -> int& { return n.posSentence; };
    const Field hdgF = [](NavIoSettings& n) -> int& { return n.hdgSentence; };
    const Field depthF = [](NavIoSettings& n) -> int& { return n.nmeaDepthOut; };
    // The case members are references to the lambdas above, which outlive the loop.
    const struct {
        const Group& group;
        const Field& field;
        int stored;
        const char* shown;
        const char* pick;
        int picked;
    } cases[] = {
        {baud, baudF, 4800, "4800", "19200", 19200},
        {baud, baudF, 38400, "38400", "9600", 9600},
        {baud, baudF, 115200, "115200", "4800", 4800},  // not offered: kept, own button
        {bits, bitsF, 7, "7", "8", 8},
        {bits, bitsF, 8, "8", "7", 7},
        {bits, bitsF, 6, "6", "8", 8},
        {stop, stopF, 0, "1", "2", 2},
        {stop, stopF, 2, "2", "1", 0},
        {stop, stopF, 1, "1.5", "2", 2},
        {parity, parityF, 0, "None", "Even", 2},
        {parity, parityF, 1, "Odd", "None", 0},
        {parity, parityF, 4, "Space", "Odd", 1},
        {pos, posF, 0, "RMC", "GLL", 2},
        {pos, posF, 1, "GGA", "RMC", 0},
        {hdg, hdgF, 1, "HDT", "VTG", 3},
        {hdg, hdgF, 2, "VHW", "RMC", 0},
        {depth, depthF, 0, "Off", "ZANT", 4},
        {depth, depthF, 3, "PMC", "DBT", 2},
        {depth, depthF, 1, "DPT", "Off", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " -> " << c.pick);
        NavIoSettings in = Nav();
        // Only the one field under test differs from the defaults.
        c.field(in) = c.stored;
        // No port listed, so none is picked for the operator either.
        NmeaInterfaceDialog dialog(in, QString(), {});
        RadioChoiceGroup* group = c.group(dialog);
        // The stored value must show as exactly one checked button; stored codes and labels
        // differ, as stop bits 1 shows "1.5" and parity 4 shows "Space".
        EXPECT_EQ(CheckedLabel(group), QLatin1String(c.shown));
        // Opening alone changes nothing: Result equals the input field for field.
        EXPECT_EQ(dialog.Result(), in);  // untouched, nothing changes
        QRadioButton* pick = ButtonLabelled(group, c.pick);
        ASSERT_NE(pick, nullptr);
        pick->click();
        NavIoSettings expected = in;
        // Only this group's field changes, to the code of the picked button.
        c.field(expected) = c.picked;
        EXPECT_EQ(dialog.Result(), expected);
        // A value that was not offered can be picked again.
        QRadioButton* back = ButtonLabelled(group, c.shown);
        ASSERT_NE(back, nullptr);
        back->click();
        EXPECT_EQ(dialog.Result(), in);
    }
}

TEST(NmeaInterfaceDialog, ControlsFollowTheEnableBoxAndTimeSyncNeedsRmc) {
    NavIoSettings in = Nav();
    in.port.enableSerialIo = false;
    // GGA is stored, so time sync stays greyed even once the link is enabled.
    in.posSentence = 1;  // GGA
    NmeaInterfaceDialog dialog(in, QStringLiteral("/dev/ttyS0"), kTwoPorts);
    // The enabled state of seven controls in a fixed order: port, baud, parity, position, heading,
    // depth output, time sync.
    const auto state = [&] {
        return std::vector<bool>{
            dialog.Line()->PortBox()->isEnabled(),     dialog.Line()->BaudGroup()->isEnabled(),
            dialog.Line()->ParityGroup()->isEnabled(), dialog.PositionGroup()->isEnabled(),
            dialog.HeadingGroup()->isEnabled(),        dialog.DepthOutGroup()->isEnabled(),
            dialog.TimeSyncBox()->isEnabled()};
    };
    using V = std::vector<bool>;
    // The steps run in order on one dialog, each checked after its action; time sync is free only
    // while the link is on and RMC is chosen.
    const struct {
        const char* step;
        std::function<void()> act;
        V expected;
    } steps[] = {
        {"opened disabled", [] {}, V{false, false, false, false, false, false, false}},
        {"enabled, GGA", [&] { dialog.EnableBox()->setChecked(true); },
         V{true, true, true, true, true, true, false}},
        {"RMC clicked", [&] { dialog.PositionGroup()->Button(0)->click(); },
         V{true, true, true, true, true, true, true}},
        {"GLL clicked", [&] { dialog.PositionGroup()->Button(2)->click(); },
         V{true, true, true, true, true, true, false}},
        {"RMC again", [&] { dialog.PositionGroup()->Button(0)->click(); },
         V{true, true, true, true, true, true, true}},
        {"disabled", [&] { dialog.EnableBox()->setChecked(false); },
         V{false, false, false, false, false, false, false}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(state(), s.expected);
    }
    // A current device and two listed ports, so there is no hint text.
    EXPECT_TRUE(dialog.Line()->HintText().isEmpty());
}

TEST(SerialLinkDialogs, EmptyPortListIsToldOnlyWhileTheLinkIsOn) {
    NavIoSettings off = Nav();
    off.port.enableSerialIo = false;
    // No current device and no listed ports.
    NmeaInterfaceDialog nmea(off, QString(), {});
    // The hint stays empty while the link is off and appears once the enable box is ticked.
    EXPECT_TRUE(nmea.Line()->HintText().isEmpty());
    nmea.EnableBox()->setChecked(true);
    EXPECT_EQ(nmea.Line()->HintText(), QString::fromLatin1(kNoSerialPortsText));

    // The events dialog shows the same hint once its external box turns the link on.
    ConfigureEventsDialog events(Settings().eventing, Settings().eventIo, QString(), {}, false);
    EXPECT_TRUE(events.Line()->HintText().isEmpty());
    events.ExternalBox()->setChecked(true);
    EXPECT_EQ(events.Line()->HintText(), QString::fromLatin1(kNoSerialPortsText));
    // The current device counts as listed.
    ConfigureEventsDialog listed(Settings().eventing, Settings().eventIo,
                                 QStringLiteral("/dev/ttyS3"), {}, false);
    // /dev/ttyS3 is the current device, so the hint stays empty though the list is empty.
    listed.ExternalBox()->setChecked(true);
    EXPECT_TRUE(listed.Line()->HintText().isEmpty());
}

// Both port dialogs: OK needs a device while the link is on; the port kept is
// the current one, the one picked or typed, or none.
TEST(SerialLinkDialogs, OkNeedsAPortOnlyWhileTheLinkIsOn) {
    struct Outcome {
        bool accepted;
        QString error;
        SerialIoSettings port;
    };
    using Run = std::function<Outcome(const SerialIoSettings&, const QString&, const char*)>;
    // Sets the port text only when typed is non-null, resets the result so an earlier outcome
    // cannot carry over, presses OK and captures the acceptance, error text and settings.
    const auto run = [](SetupDialog& dialog, SerialLineGroup* line, const char* typed,
                        const std::function<SerialIoSettings()>& result) {
        if (typed) line->PortBox()->setEditText(QString::fromLatin1(typed));
        dialog.setResult(QDialog::Rejected);
        dialog.accept();
        return Outcome{dialog.result() == QDialog::Accepted, dialog.ErrorText(), result()};
    };
    // The given port settings go into otherwise default navigation settings.
    const Run nmea = [&](const SerialIoSettings& port, const QString& current, const char* typed) {
        NavIoSettings in = Nav();
        in.port = port;
        NmeaInterfaceDialog d(in, current, kTwoPorts);
        return run(d, d.Line(), typed, [&] { return d.Result().port; });
    };
    const Run events = [&](const SerialIoSettings& port, const QString& current,
                           const char* typed) {
        // The port settings are passed as the event port, outside playback.
        ConfigureEventsDialog d(Settings().eventing, port, current, kTwoPorts, false);
        return run(d, d.Line(), typed, [&] { return d.EventIo(); });
    };
    // The port is stored only by index 2, with no name; byIndex leaves the link off and byIndexOn
    // turns it on.
    SerialIoSettings byIndex = Settings().eventIo;
    byIndex.portIndex = 2;
    SerialIoSettings byIndexOn = byIndex;
    byIndexOn.enableSerialIo = true;
    // Given to every case as the current device.
    const QString ttyS2 = QStringLiteral("/dev/ttyS2");
    const struct {
        const char* name;
        SerialIoSettings in;
        const char* typed;  // nullptr: leave the list as it opened
        bool accepted;
        std::string portName;
        int portIndex;
    } cases[] = {
        {"on, current kept as stored", byIndexOn, nullptr, true, "", 2},
        {"on, cleared", byIndexOn, "", false, "", 2},
        {"on, typed path", byIndexOn, " /dev/serial/by-id/gps ", true, "/dev/serial/by-id/gps", 2},
        {"off, cleared", byIndex, "", true, "", -1},
        {"on, control character", byIndexOn, "/dev/tty\x01", false, "", 2},
    };
    // Both dialogs run the same table and must agree case by case.
    for (const auto& [label, dialogRun] : {std::pair{"nmea", nmea}, std::pair{"events", events}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << label << ": " << c.name);
            const Outcome out = dialogRun(c.in, ttyS2, c.typed);
            EXPECT_EQ(out.accepted, c.accepted);
            // A refused OK must set an error text; an accepted one must leave it empty.
            EXPECT_EQ(out.error.isEmpty(), c.accepted) << out.error.toStdString();
            if (!c.accepted) continue;
            // A typed path is kept with its outer spaces trimmed; with the list left as opened no
            // name is stored and index 2 stays; off and cleared gives index -1.
            EXPECT_EQ(out.port.portName, c.portName);
            EXPECT_EQ(out.port.portIndex, c.portIndex);
            // The enable flag comes back as it went in.
            EXPECT_EQ(out.port.enableSerialIo, c.in.enableSerialIo);
        }
    }
    // The refusal the operator sees for a missing port.
    EXPECT_EQ(nmea(byIndexOn, QString(), "").error, QString::fromLatin1(kNoPortSelectedText));
}

TEST(ConfigureEventsDialog, ExternalEventingAndPlaybackRuleThePeriodicControls) {
    const struct {
        const char* name;
        bool external;
        int mode;
        bool playback;
        bool manualChecked;
        bool periodicEnabled;
        bool minutesEnabled;
        bool portEnabled;
    } cases[] = {
        {"manual", false, 0, false, true, true, false, false},
        {"periodic", false, 1, false, false, true, true, false},
        {"periodic in playback", false, 1, true, false, false, false, false},
        {"external forces manual", true, 1, false, true, false, false, true},
        {"external in playback", true, 0, true, true, false, false, true},
    };
    // External eventing forces manual and greys the periodic button; playback greys it too; the
    // minutes are free only when periodic is chosen outside playback; the port follows the
    // external box.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventingSettings eventing = Settings().eventing;
        eventing.eventingModeIdx = c.mode;
        SerialIoSettings io = Settings().eventIo;
        io.enableSerialIo = c.external;
        ConfigureEventsDialog d(eventing, io, QStringLiteral("/dev/ttyS0"), kTwoPorts, c.playback);
        EXPECT_EQ(d.ManualButton()->isChecked(), c.manualChecked);
        EXPECT_EQ(d.PeriodicButton()->isEnabled(), c.periodicEnabled);
        EXPECT_EQ(d.MinutesField()->isEnabled(), c.minutesEnabled);
        EXPECT_EQ(d.MinutesLabel()->isEnabled(), c.minutesEnabled);
        EXPECT_EQ(d.Line()->PortBox()->isEnabled(), c.portEnabled);
        EXPECT_EQ(d.Line()->BaudGroup()->isEnabled(), c.portEnabled);
        EXPECT_TRUE(d.ManualButton()->isEnabled());
        // Eventing reports the mode of the checked button, 0 for manual and 1 for periodic, so an
        // external link turns a stored periodic into manual.
        EXPECT_EQ(d.Eventing().eventingModeIdx, c.manualChecked ? 0 : 1);
    }

    // The operator's clicks re-evaluate the same rules.
    EventingSettings periodic = Settings().eventing;
    periodic.eventingModeIdx = 1;
    ConfigureEventsDialog d(periodic, Settings().eventIo, QString(), kTwoPorts, false);
    // Ticking external checks manual and greys periodic.
    d.ExternalBox()->setChecked(true);
    EXPECT_TRUE(d.ManualButton()->isChecked());
    EXPECT_FALSE(d.PeriodicButton()->isEnabled());
    // Clearing it frees the periodic button but leaves manual checked, so the minutes stay greyed.
    d.ExternalBox()->setChecked(false);
    EXPECT_TRUE(d.PeriodicButton()->isEnabled());
    EXPECT_FALSE(d.MinutesField()->isEnabled());  // still manual
    // The minutes field follows the periodic button both ways.
    d.PeriodicButton()->click();
    EXPECT_TRUE(d.MinutesField()->isEnabled());
    d.ManualButton()->click();
    EXPECT_FALSE(d.MinutesField()->isEnabled());
}

TEST(ConfigureEventsDialog, ItemsModeAndMinutesComeBack) {
    // labels[i] goes with flags[i] by position; checking each box's text ties the two lists
    // together.
    const char* labels[] = {"File Name", "Time", "Position", "Speed", "Heading", "Range", "Depth"};
    bool EventingSettings::*flags[] = {
        &EventingSettings::eventFilename, &EventingSettings::eventTime,
        &EventingSettings::eventPosition, &EventingSettings::eventSpeed,
        &EventingSettings::eventHeading,  &EventingSettings::eventLine,
        &EventingSettings::eventNumber,
    };
    for (int i = 0; i < ConfigureEventsDialog::kItemCount; ++i) {
        SCOPED_TRACE(labels[i]);
        // Every item flag is off; the minutes are the only other value set.
        EventingSettings in{};
        in.eventMinutes = 5;
        // The pointer to member sets item i alone.
        in.*flags[i] = true;
        ConfigureEventsDialog d(in, Settings().eventIo, QString(), kTwoPorts, false);
        EXPECT_EQ(d.ItemBox(i)->text(), QLatin1String(labels[i]));
        for (int j = 0; j < ConfigureEventsDialog::kItemCount; ++j) {
            // Exactly box i is checked.
            EXPECT_EQ(d.ItemBox(j)->isChecked(), i == j) << j;
        }
        // Opening leaves the settings unchanged.
        EXPECT_EQ(d.Eventing(), in);
        d.ItemBox(i)->setChecked(false);
        // Clearing that box leaves every item off and only the minutes set.
        EXPECT_EQ(d.Eventing(), EventingSettings{.eventMinutes = 5});
    }

    // Minutes are checked only where the operator can edit them.
    const struct {
        const char* name;
        int mode;
        bool playback;
        const char* minutes;
        bool accepted;
        int stored;
    } cases[] = {
        {"periodic, 15", 1, false, "15", true, 15},
        {"periodic, 0 counts as one", 1, false, "0", true, 0},
        {"periodic, junk", 1, false, "abc", false, 0},
        {"periodic, negative", 1, false, "-3", false, 0},
        {"periodic, overflowing a period", 1, false, "40000000", false, 0},
        {"manual, junk keeps the stored value", 0, false, "abc", true, 7},
        {"periodic in playback keeps the stored value", 1, true, "abc", true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventingSettings in = Settings().eventing;
        in.eventingModeIdx = c.mode;
        // 7 is the stored value the cases with uneditable minutes must keep.
        in.eventMinutes = 7;
        ConfigureEventsDialog d(in, Settings().eventIo, QString(), kTwoPorts, c.playback);
        // The text goes in even where the field is greyed, to show it is then ignored.
        d.MinutesField()->setText(QString::fromLatin1(c.minutes));
        d.accept();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted) << d.ErrorText().toStdString();
        if (!c.accepted) continue;
        // When editable, the typed number is stored, "0" as 0; otherwise 7 stays whatever the
        // text.
        EXPECT_EQ(d.Eventing().eventMinutes, c.stored);
        EXPECT_EQ(d.Eventing().eventingModeIdx, c.mode);
    }
}

TEST(AnnotationDialog, OkIsTakenAwayOnlyByEditingTheTextToEmpty) {
    AnnotationDialog d;
    EXPECT_EQ(d.windowTitle(), QString::fromLatin1(kAnnotationTitle));
    // OK is on at open although the text is empty.
    EXPECT_TRUE(d.OkButton()->isEnabled());
    QTest::keyClicks(d.TextEdit(), QStringLiteral("ab"));
    EXPECT_TRUE(d.OkButton()->isEnabled());
    // One backspace leaves "a", so OK stays on.
    QTest::keyClick(d.TextEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(d.OkButton()->isEnabled());
    // The second backspace edits the text to empty, which alone turns OK off.
    QTest::keyClick(d.TextEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(d.OkButton()->isEnabled());
    // Typing again turns OK back on.
    QTest::keyClicks(d.TextEdit(), QStringLiteral("Line 7, wreck"));
    EXPECT_TRUE(d.OkButton()->isEnabled());
    d.OkButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Text(), QStringLiteral("Line 7, wreck"));

    // OK straight away gives an empty text; a long paste is cut to the limit.
    AnnotationDialog empty;
    // OK pressed without any editing accepts with an empty text.
    empty.OkButton()->click();
    EXPECT_EQ(empty.result(), QDialog::Accepted);
    EXPECT_TRUE(empty.Text().isEmpty());
    AnnotationDialog longText;
    longText.TextEdit()->insert(QString(300, QLatin1Char('x')));
    // The 300 characters inserted at once are cut to kMaxAnnotationLength.
    EXPECT_EQ(longText.Text().size(), kMaxAnnotationLength);
}

}  // namespace
}  // namespace kavrel
