// The setup dialogs on their own: range checks that keep a dialog open, the
// values they hand back, and the status and About windows' readings.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <vector>

#include "core/session/kavrel_session.h"
#include "core/util/clock.h"
#include "gui/wait_for.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/advanced_setup_dialog.h"
#include "ui/dialogs/clutter_settings_dialog.h"
#include "ui/dialogs/preferences_dialog.h"
#include "ui/dialogs/sensor_status_dialog.h"
#include "ui/dialogs/sonar_setup_dialog.h"
#include "ui/dialogs/whole_number_field.h"

namespace kavrel {
namespace {

// Reports closed and fails every write, so nothing goes to a device; tests read the session's
// queue through Queued instead.
struct ClosedPort final : SerialLink {
    bool IsOpen() const override { return false; }
    int Write(std::string_view) override { return -1; }
};

struct SessionFixture : ::testing::Test {
    ManualClock clock;
    DiagnosticLog log{clock};
    ClosedPort port;
    Settings settings;
    // Declared last, so the clock, log, port and settings it is given are built before it.
    KavrelSession session{clock, log, port, settings};

    // Message ids of the entries waiting in the session's queue, in queue order.
    std::vector<int> Queued() {
        std::vector<int> ids;
        for (const auto& e : session.queue().Entries()) ids.push_back(e.messageId);
        return ids;
    }
};

TEST(SetupDialogs, OutOfRangeEntriesAreRefusedAndTheDialogStaysOpen) {
    // The advanced dialog opens with a ping rate limit of 10 and a scale interval of 1000; clutter
    // opens at 3.
    AdvancedSetupDialog advanced(10, 1000);
    ClutterSettingsDialog clutter(3);
    const struct {
        QDialog* dialog;
        WholeNumberField* field;
        const char* text;
        bool accepted;
    } cases[] = {
        {&advanced, advanced.PingRateField(), "11", false},
        {&advanced, advanced.PingRateField(), "0", false},
        {&advanced, advanced.PingRateField(), "ten", false},
        {&advanced, advanced.PingRateField(), "10", true},
        {&clutter, clutter.ClutterField(), "10", false},
        {&clutter, clutter.ClutterField(), "-1", false},
        {&clutter, clutter.ClutterField(), "9", true},
    };
    // Ping rates from 1 to 10 are taken, and clutter from 0 to 9; the cases probe just outside
    // each end and a non-number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset before each try so an Accepted from an earlier case cannot pass for this one.
        c.dialog->setResult(QDialog::Rejected);
        c.field->setText(QString::fromLatin1(c.text));
        c.dialog->accept();
        EXPECT_EQ(c.dialog->result() == QDialog::Accepted, c.accepted);
        auto* setup = static_cast<SetupDialog*>(c.dialog);
        // The error text is empty exactly when the dialog accepted.
        EXPECT_EQ(setup->ErrorText().isEmpty(), c.accepted) << setup->ErrorText().toStdString();
    }
    // Both hold the value from the last accepted case of their dialog.
    EXPECT_EQ(advanced.MaxPingRate(), 10);
    EXPECT_EQ(clutter.Clutter(), 9);
    // The scale interval has limits of its own.
    advanced.ScaleIntervalField()->setText(QStringLiteral("199"));
    advanced.accept();
    EXPECT_EQ(advanced.ErrorText(), QStringLiteral("Enter a whole number from 200 to 5000."));
}

// A profile may hold values the dialogs would not offer. Opening a dialog and
// pressing OK keeps them; only a value the operator types is checked.
TEST(SetupDialogs, StoredValuesTheDialogsDoNotOfferAreKept) {
    // A rate of 20 and an interval of 100 lie outside the typed limits, yet an untouched OK keeps
    // them.
    AdvancedSetupDialog advanced(20, 100);
    advanced.accept();
    ASSERT_EQ(advanced.result(), QDialog::Accepted) << advanced.ErrorText().toStdString();
    EXPECT_EQ(advanced.MaxPingRate(), 20);
    EXPECT_EQ(advanced.ScaleLineInterval(), 100);

    ClutterSettingsDialog clutter(12);
    clutter.accept();
    ASSERT_EQ(clutter.result(), QDialog::Accepted);
    EXPECT_EQ(clutter.Clutter(), 12);
    // Reset so the refused 13 shows as not accepted rather than the earlier result.
    clutter.setResult(QDialog::Rejected);
    clutter.ClutterField()->setText(QStringLiteral("13"));  // typed: checked as ever
    clutter.accept();
    EXPECT_NE(clutter.result(), QDialog::Accepted);

    ConfigurationSettings in = Settings().configuration;
    in.dataLoggingPath = "/data/survey/";
    in.enableAutomaticFileSize = true;
    in.automaticFileSizeMb = 0;
    // Time reference 2 matches neither button, so both stay unchecked and the value passes through
    // unchanged.
    in.timeReference = 2;
    PreferencesDialog preferences(in);
    EXPECT_EQ(preferences.SizeField()->text(), QStringLiteral("0"));
    EXPECT_FALSE(preferences.LocalButton()->isChecked());
    EXPECT_FALSE(preferences.UtcButton()->isChecked());
    preferences.accept();
    ASSERT_EQ(preferences.result(), QDialog::Accepted) << preferences.ErrorText().toStdString();
    // The whole configuration comes back equal, the zero file size included.
    EXPECT_EQ(preferences.Values(), in);
}

// Replaces the folder browser so no file dialog opens: it records the start folder and returns the
// set answer.
class BrowsingPreferences : public PreferencesDialog {
public:
    using PreferencesDialog::PreferencesDialog;
    QString startSeen;
    QString answer;

protected:
    QString BrowseForFolder(const QString& start) override {
        startSeen = start;
        return answer;
    }
};

TEST(SetupDialogs, PreferencesBrowseAndValues) {
    ConfigurationSettings in = Settings().configuration;
    in.dataLoggingPath = "/data/survey/";
    in.enableAutomaticFileSize = false;
    in.automaticFileSizeMb = 20;
    BrowsingPreferences dialog(in);
    // The size box follows the splitting box, also when the dialog opens.
    EXPECT_FALSE(dialog.SizeField()->isEnabled());
    dialog.AutoSizeBox()->setChecked(true);
    EXPECT_TRUE(dialog.SizeField()->isEnabled());

    dialog.answer = QStringLiteral("/data/line7");
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    // The browser starts from the folder without its trailing slash, and the answer gets one
    // added.
    EXPECT_EQ(dialog.startSeen, QStringLiteral("/data/survey"));
    EXPECT_EQ(dialog.FolderEdit()->text(), QStringLiteral("/data/line7/"));

    dialog.SizeField()->setText(QStringLiteral("101"));
    dialog.accept();
    // A size of 101 is refused and leaves an error shown.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.ErrorText().isEmpty());

    dialog.SizeField()->setText(QStringLiteral("50"));
    dialog.FolderEdit()->setText(QStringLiteral("/data/typed"));
    dialog.ReplayBox()->setChecked(true);
    dialog.UtcButton()->setChecked(true);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const ConfigurationSettings out = dialog.Values();
    // A typed folder without a trailing slash gets one in Values too.
    EXPECT_EQ(out.dataLoggingPath, "/data/typed/");
    EXPECT_TRUE(out.enableAutomaticFileSize);
    EXPECT_EQ(out.automaticFileSizeMb, 50);
    EXPECT_TRUE(out.replayAtEndOfFile);
    // The UTC button stores time reference 1.
    EXPECT_EQ(out.timeReference, 1);
    EXPECT_EQ(out.contrastPaletteIndex, in.contrastPaletteIndex);  // untouched
}

TEST(SetupDialogs, PreferencesRefuseARelativeFolder) {
    PreferencesDialog dialog(Settings().configuration);
    // A folder not starting from the root, such as "records", is refused.
    dialog.FolderEdit()->setText(QStringLiteral("records"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST(SetupDialogs, SonarSetupNeedsAPortWhenEnabled) {
    // Enabled with no ports at all: the hint says so, and OK is refused with the no-port message.
    SonarSetupDialog none(true, QString(), QStringList());
    EXPECT_EQ(none.HintText(), QString::fromLatin1(kNoMorePortsText));
    none.accept();
    EXPECT_NE(none.result(), QDialog::Accepted);
    EXPECT_EQ(none.ErrorText(), QString::fromLatin1(kNoPortSelectedText));
    // A typed device path is taken as it is.
    none.PortBox()->setEditText(QStringLiteral("/dev/serial/by-id/usb-sonar"));
    none.accept();
    EXPECT_EQ(none.result(), QDialog::Accepted);
    EXPECT_EQ(none.PortName(), QStringLiteral("/dev/serial/by-id/usb-sonar"));

    SonarSetupDialog listed(false, QStringLiteral("/dev/ttyUSB1"),
                            {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB1")});
    EXPECT_FALSE(listed.PortBox()->isEnabled());
    // The current port is given once, first, although the list holds it too.
    EXPECT_EQ(listed.PortBox()->count(), 2);  // the current one once, first
    EXPECT_EQ(listed.PortName(), QStringLiteral("/dev/ttyUSB1"));
    listed.EnableBox()->setChecked(true);
    EXPECT_TRUE(listed.PortBox()->isEnabled());
    // Enabling the link enables the port box, and with ports present the hint is empty.
    EXPECT_TRUE(listed.HintText().isEmpty());
    // Switching the link off needs no port.
    SonarSetupDialog off(false, QString(), QStringList());
    off.accept();
    EXPECT_EQ(off.result(), QDialog::Accepted);
}

TEST_F(SessionFixture, AboutAsksForTheVersionOnlyWhenItIsUnknown) {
    {
        AboutDialog about(session, QStringLiteral("Kavrel Version 2.27"));
        // With both versions empty, opening queues one request, id 100.
        EXPECT_EQ(Queued(), std::vector<int>{100});
        EXPECT_EQ(about.HardwareText(), QString::fromLatin1(kRequestingVersionText));
        // No answer within the second: the request text stays.
        about.ShowSensorVersions();
        EXPECT_EQ(about.FirmwareText(), QString::fromLatin1(kRequestingVersionSensorText));
    }
    // Cleared so the second check sees only requests made by the second dialog.
    session.queue().ClearCommandQueue();
    session.sensor.hardwareVersion = "HW7";
    session.sensor.firmwareVersion = "3.1";
    AboutDialog about(session, QStringLiteral("Kavrel Version 2.27"));
    EXPECT_TRUE(Queued().empty());
    // The versions appear when the one-second timer fires.
    EXPECT_TRUE(
        WaitFor([&] { return about.HardwareText() == QStringLiteral("Hardware Version HW7"); }));
    EXPECT_EQ(about.FirmwareText(), QStringLiteral("Firmware Version 3.1"));
    EXPECT_EQ(about.VersionText(), QStringLiteral("Kavrel Version 2.27"));
}

TEST_F(SessionFixture, StatusDialogShowsTheCurrentValues) {
    SensorStatusDialog dialog(session);
    EXPECT_EQ(dialog.RefreshPeriodMs(), 500);
    session.sensor.count111 = 7;
    session.sensor.last101 = "$PTLX,101,A,HW7,3.1*00\r\n";
    session.sensor.replyRange = "50";
    session.sensor.checksumErrors = 2;
    // Both calls add queue entries, so Packets Waiting is compared with the queue's live length.
    session.RequestVersion();
    session.StartPinging();
    // The next tick shows them.
    EXPECT_TRUE(
        WaitFor([&] { return dialog.FieldText(QStringLiteral("111")) == QStringLiteral("7"); }));
    EXPECT_EQ(dialog.FieldText(QStringLiteral("Last 101 MSG")),
              QStringLiteral("$PTLX,101,A,HW7,3.1*00"));
    EXPECT_EQ(dialog.FieldText(QStringLiteral("Range")), QStringLiteral("50"));
    EXPECT_EQ(dialog.FieldText(QStringLiteral("Checksum Errors")), QStringLiteral("2"));
    EXPECT_EQ(dialog.FieldText(QStringLiteral("Packets Waiting")),
              QString::number(session.queue().Length()));
    EXPECT_EQ(dialog.FieldText(QStringLiteral("Data Recv Errors")), QStringLiteral("0"));
}

}  // namespace
}  // namespace kavrel
