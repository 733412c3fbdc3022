/*
 * Builds the event settings dialog from the stored eventing and serial settings and hands back
 * changed copies. The constructor fills seven item boxes through a table of member pointers, the
 * mode buttons with the minutes field, and the external port group. It then runs OnExternalToggled
 * once, so the first enabled states follow the stored settings. Every toggle of the external box
 * or the mode buttons goes through UpdateEnables, and Validate checks only what can be edited.
 * Eventing and EventIo copy the stored settings and overwrite just the fields the dialog shows.
 */
#include "ui/dialogs/configure_events_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <climits>

#include "ui/dialogs/serial_line_group.h"
#include "ui/dialogs/whole_number_field.h"

namespace kavrel {

namespace {

// The period is taken times 60 seconds: a larger count would overflow it.
constexpr int kMaxEventMinutes = INT_MAX / 60;

// The settings behind the item boxes, in the order of the event text.
constexpr bool EventingSettings::*kItemFlags[] = {
    &EventingSettings::eventFilename, &EventingSettings::eventTime,
    &EventingSettings::eventPosition, &EventingSettings::eventSpeed,
    &EventingSettings::eventHeading,  &EventingSettings::eventLine,
    &EventingSettings::eventNumber,
};
// Parallel to kItemFlags by index; both must keep kItemCount entries, in the same order as the
// item boxes.
constexpr const char* kItemLabels[] = {"File Name", "Time",  "Position", "Speed",
                                       "Heading",   "Range", "Depth"};

}  // namespace

ConfigureEventsDialog::ConfigureEventsDialog(const EventingSettings& eventing,
                                             const SerialIoSettings& eventIo,
                                             const QString& current, const QStringList& ports,
                                             bool playback, QWidget* parent)
    : SetupDialog(QString::fromLatin1(kConfigureEventsTitle), parent),
      eventing_(eventing),
      eventIo_(eventIo),
      playback_(playback) {
    auto* itemGroup = new QGroupBox(QStringLiteral("Event Text"), this);
    auto* itemGrid = new QGridLayout(itemGroup);
    // Four boxes a row: index 5 goes to row 5 / 4 = 1, column 5 % 4 = 1, so seven items fill one
    // row of four and one of three.
    for (int i = 0; i < kItemCount; ++i) {
        items_[i] = new QCheckBox(QString::fromLatin1(kItemLabels[i]), itemGroup);
        items_[i]->setChecked(eventing.*kItemFlags[i]);
        itemGrid->addWidget(items_[i], i / 4, i % 4);
    }
    Body()->addWidget(itemGroup);

    auto* modeGroup = new QGroupBox(QStringLiteral("Eventing Mode"), this);
    auto* modeColumn = new QVBoxLayout(modeGroup);
    manual_ = new QRadioButton(QString::fromLatin1(kManualEventingText), modeGroup);
    periodic_ = new QRadioButton(QString::fromLatin1(kPeriodicEventsText), modeGroup);
    auto* modeButtons = new QButtonGroup(this);
    modeButtons->addButton(manual_);
    modeButtons->addButton(periodic_);
    // A stored mode other than 0 or 1 checks neither and is handed back as it is.
    if (eventing.eventingModeIdx == 0) manual_->setChecked(true);
    if (eventing.eventingModeIdx == 1) periodic_->setChecked(true);
    // The upper limit is INT_MAX / 60, which for a 32-bit int is 35791394 minutes.
    minutes_ = new WholeNumberField(eventing.eventMinutes, 0, kMaxEventMinutes, modeGroup);
    minutesLabel_ = new QLabel(QString::fromLatin1(kMinutesText), modeGroup);
    auto* periodicRow = new QHBoxLayout;
    periodicRow->setSpacing(4);
    periodicRow->addWidget(periodic_);
    periodicRow->addWidget(minutes_);
    periodicRow->addWidget(minutesLabel_);
    periodicRow->addStretch(1);
    modeColumn->addWidget(manual_);
    modeColumn->addLayout(periodicRow);
    Body()->addWidget(modeGroup);

    auto* portGroup = new QGroupBox(QStringLiteral("External Events"), this);
    auto* portColumn = new QVBoxLayout(portGroup);
    external_ = new QCheckBox(QString::fromLatin1(kEnableExternalEventingText), portGroup);
    external_->setChecked(eventIo.enableSerialIo);
    line_ = new SerialLineGroup(eventIo, current, ports, portGroup);
    portColumn->addWidget(external_);
    portColumn->addWidget(line_);
    Body()->addWidget(portGroup);

    connect(external_, &QCheckBox::toggled, this, &ConfigureEventsDialog::OnExternalToggled);
    connect(manual_, &QRadioButton::toggled, this, &ConfigureEventsDialog::UpdateEnables);
    connect(periodic_, &QRadioButton::toggled, this, &ConfigureEventsDialog::UpdateEnables);
    // Run once here because the external box was set before the connect. A stored external setting
    // also forces Manual, so stored mode 1 with external on opens as mode 0 and is handed back as
    // mode 0.
    OnExternalToggled(external_->isChecked());
}

void ConfigureEventsDialog::OnExternalToggled(bool on) {
    // External marks and periodic marks are not used together.
    if (on) manual_->setChecked(true);
    UpdateEnables();
}

void ConfigureEventsDialog::UpdateEnables() {
    const bool external = external_->isChecked();
    line_->SetLinkEnabled(external);
    // Periodic marks are made only while recording, never in playback.
    periodic_->setEnabled(!external && !playback_);
    // In playback a stored Periodic choice stays checked but greyed, and its minutes field is
    // greyed too.
    const bool minutesOn = periodic_->isChecked() && !external && !playback_;
    minutes_->setEnabled(minutesOn);
    minutesLabel_->setEnabled(minutesOn);
}

QString ConfigureEventsDialog::Validate() {
    // A box the operator cannot reach keeps its stored value unchecked.
    if (minutes_->isEnabled() && !minutes_->Value()) {
        minutes_->setFocus();
        minutes_->selectAll();
        return minutes_->RangeMessage();
    }
    // The port check is left to the line group, which is told whether external eventing is on.
    return line_->Refusal(external_->isChecked());
}

EventingSettings ConfigureEventsDialog::Eventing() const {
    EventingSettings out = eventing_;
    for (int i = 0; i < kItemCount; ++i) out.*kItemFlags[i] = items_[i]->isChecked();
    if (manual_->isChecked()) out.eventingModeIdx = 0;
    if (periodic_->isChecked()) out.eventingModeIdx = 1;
    // A field with no value keeps the stored minutes; that can happen only while the field is
    // disabled, since Validate skips it then.
    out.eventMinutes = minutes_->Value().value_or(eventing_.eventMinutes);
    return out;
}

SerialIoSettings ConfigureEventsDialog::EventIo() const {
    SerialIoSettings out = line_->Result();
    // The box overrides whatever enable flag the line group's result carries.
    out.enableSerialIo = external_->isChecked();
    return out;
}

}  // namespace kavrel
