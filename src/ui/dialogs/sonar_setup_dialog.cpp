#include "ui/dialogs/sonar_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPortInfo>

namespace kavrel {

SonarSetupDialog::SonarSetupDialog(bool enabled, const QString& current, const QStringList& ports,
                                   QWidget* parent)
    : SetupDialog(QStringLiteral("Sonar Setup"), parent), listedAny_(!ports.isEmpty()) {
    enable_ = new QCheckBox(QStringLiteral("&Enable Serial IO"), this);
    enable_->setChecked(enabled);
    port_ = new QComboBox(this);
    port_->setEditable(true);
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->setMinimumContentsLength(24);
    port_->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    if (!current.isEmpty()) port_->addItem(current);
    for (const QString& p : ports) {
        if (p != current) port_->addItem(p);
    }
    port_->setCurrentIndex(port_->count() > 0 ? 0 : -1);
    hint_ = new QLabel(this);
    hint_->setStyleSheet(QStringLiteral("color: palette(mid);"));

    Body()->addWidget(enable_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Port Name"), port_);
    Body()->addLayout(form);
    Body()->addWidget(hint_);
    connect(enable_, &QCheckBox::toggled, this, &SonarSetupDialog::UpdateEnables);
    UpdateEnables();
}

QStringList SonarSetupDialog::SystemPorts() {
    QStringList list;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        list.append(info.systemLocation());
    }
    list.sort();
    return list;
}

bool SonarSetupDialog::SerialIoEnabled() const {
    return enable_->isChecked();
}

QString SonarSetupDialog::PortName() const {
    return port_->currentText().trimmed();
}

QString SonarSetupDialog::HintText() const {
    return hint_->text();
}

void SonarSetupDialog::UpdateEnables() {
    port_->setEnabled(enable_->isChecked());
    // With nothing found the operator can still type the device's path.
    hint_->setText(enable_->isChecked() && !listedAny_ ? QString::fromLatin1(kNoMorePortsText)
                                                       : QString());
    hint_->setVisible(!hint_->text().isEmpty());
}

QString SonarSetupDialog::Validate() {
    if (enable_->isChecked() && PortName().isEmpty()) {
        port_->setFocus();
        return QString::fromLatin1(kNoPortSelectedText);
    }
    for (QChar c : PortName()) {
        if (c.unicode() < 0x20) return QStringLiteral("The port name holds a control character.");
    }
    return {};
}

}  // namespace kavrel
