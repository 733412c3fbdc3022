/*
 * Pairs an enable box with a SerialPortBox on the shared setup frame. UpdateEnables runs at
 * construction and on every toggle; it enables the port box and shows a hint when nothing was
 * listed. Validate lets the port box refuse an empty name only while the link is on. listedAny_ is
 * fixed from the offered ports at construction, so typing a path does not hide the hint.
 */
#include "ui/dialogs/sonar_setup_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

namespace kavrel {

SonarSetupDialog::SonarSetupDialog(bool enabled, const QString& current, const QStringList& ports,
                                   QWidget* parent)
    : SetupDialog(QStringLiteral("Sonar Setup"), parent), listedAny_(!ports.isEmpty()) {
    enable_ = new QCheckBox(QStringLiteral("&Enable Serial IO"), this);
    enable_->setChecked(enabled);
    port_ = new SerialPortBox(current, ports, this);
    hint_ = new QLabel(this);
    hint_->setStyleSheet(QStringLiteral("color: palette(mid);"));

    Body()->addWidget(enable_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Port Name"), port_);
    Body()->addLayout(form);
    Body()->addWidget(hint_);
    connect(enable_, &QCheckBox::toggled, this, &SonarSetupDialog::UpdateEnables);
    // Sets the starting state to match the initial check, since toggled fires only on a change.
    UpdateEnables();
}

bool SonarSetupDialog::SerialIoEnabled() const {
    return enable_->isChecked();
}

QString SonarSetupDialog::PortName() const {
    return port_->PortName();
}

QString SonarSetupDialog::HintText() const {
    return hint_->text();
}

void SonarSetupDialog::UpdateEnables() {
    // With serial IO off, the box is greyed but keeps its entry, which PortName still returns.
    port_->setEnabled(enable_->isChecked());
    // With nothing found the operator can still type the device's path.
    hint_->setText(enable_->isChecked() && !listedAny_ ? QString::fromLatin1(kNoMorePortsText)
                                                       : QString());
    hint_->setVisible(!hint_->text().isEmpty());
}

// With the box unchecked, an empty port is accepted; control characters are refused either way.
QString SonarSetupDialog::Validate() {
    return port_->Refusal(enable_->isChecked());
}

}  // namespace kavrel
