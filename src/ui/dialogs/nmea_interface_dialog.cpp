/*
 * Builds the NMEA form from the given NavIoSettings and keeps the line, sentence and depth choices
 * live only while serial IO is enabled. Time sync is live only when the position sentence is RMC.
 * Validation is left to the serial line group, and Result lays the choices over the given
 * settings.
 */
#include "ui/dialogs/nmea_interface_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/dialogs/radio_choice_group.h"
#include "ui/dialogs/serial_line_group.h"

namespace kavrel {

namespace {
// This is the value of the RMC button in the position group, matching its {0, "RMC"} entry.
constexpr int kRmc = 0;  // the position sentence that carries the date
}  // namespace

NmeaInterfaceDialog::NmeaInterfaceDialog(const NavIoSettings& values, const QString& current,
                                         const QStringList& ports, QWidget* parent)
    : SetupDialog(QString::fromLatin1(kNmeaInterfaceTitle), parent), values_(values) {
    enable_ = new QCheckBox(QString::fromLatin1(kEnableSerialIoText), this);
    enable_->setChecked(values.port.enableSerialIo);
    line_ = new SerialLineGroup(values.port, current, ports, this);
    position_ =
        new RadioChoiceGroup(QStringLiteral("Position Sentence"),
                             {{0, "RMC"}, {1, "GGA"}, {2, "GLL"}}, values.posSentence, this);
    heading_ = new RadioChoiceGroup(QStringLiteral("Heading Sentence"),
                                    {{0, "RMC"}, {1, "HDT"}, {2, "VHW"}, {3, "VTG"}},
                                    values.hdgSentence, this);
    timeSync_ = new QCheckBox(QString::fromLatin1(kTimeSyncText), this);
    timeSync_->setChecked(values.enableGpsTimeSync);
    depthOut_ = new RadioChoiceGroup(QStringLiteral("NMEA Depth Output"),
                                     {{0, "Off"}, {1, "DPT"}, {2, "DBT"}, {3, "PMC"}, {4, "ZANT"}},
                                     values.nmeaDepthOut, this);

    Body()->addWidget(enable_);
    Body()->addWidget(line_);
    auto* sentences = new QHBoxLayout;
    sentences->addWidget(position_);
    sentences->addWidget(heading_);
    Body()->addLayout(sentences);
    Body()->addWidget(timeSync_);
    Body()->addWidget(depthOut_);

    // Both the enable box and the position choice change which controls are live, so both rerun
    // UpdateEnables. The direct call sets the starting state.
    connect(enable_, &QCheckBox::toggled, this, &NmeaInterfaceDialog::UpdateEnables);
    connect(position_, &RadioChoiceGroup::ValueChecked, this, &NmeaInterfaceDialog::UpdateEnables);
    UpdateEnables();
}

void NmeaInterfaceDialog::UpdateEnables() {
    const bool on = enable_->isChecked();
    line_->SetLinkEnabled(on);
    position_->setEnabled(on);
    heading_->setEnabled(on);
    depthOut_->setEnabled(on);
    // Only RMC carries the date, so only RMC can set the clock.
    timeSync_->setEnabled(on && position_->Value() == kRmc);
}

QString NmeaInterfaceDialog::Validate() {
    // The line group's refusal becomes the dialog's refusal; the group is told whether serial IO
    // is on.
    return line_->Refusal(enable_->isChecked());
}

NavIoSettings NmeaInterfaceDialog::Result() const {
    // Starting from the given values keeps every field this dialog does not edit.
    NavIoSettings out = values_;
    out.port = line_->Result();
    // This overwrites the enable flag that came with the line group's result, since the box here
    // owns it.
    out.port.enableSerialIo = enable_->isChecked();
    out.posSentence = position_->Value();
    out.hdgSentence = heading_->Value();
    // A disabled time-sync box still reports its checked state, so the flag can stay true with GGA
    // or GLL.
    out.enableGpsTimeSync = timeSync_->isChecked();
    out.nmeaDepthOut = depthOut_->Value();
    return out;
}

}  // namespace kavrel
