/*
 * Puts a serial device box above four radio groups for baud rate, data bits, parity and stop bits,
 * each checked from the given settings. SetLinkEnabled greys the whole widget and shows a hint
 * when nothing is listed. Refusal defers to the port box. Result starts from the settings the
 * widget was built with and overwrites only the port and the four line values. values_ and
 * current_ are kept so Result can tell whether the operator picked a different device.
 */
#include "ui/dialogs/serial_line_group.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/dialogs/radio_choice_group.h"
#include "ui/dialogs/serial_port_box.h"

namespace kavrel {

SerialLineGroup::SerialLineGroup(const SerialIoSettings& values, const QString& current,
                                 const QStringList& ports, QWidget* parent)
    : QWidget(parent), values_(values), current_(current) {
    port_ = new SerialPortBox(current, ports, this);
    baud_ =
        new RadioChoiceGroup(QStringLiteral("Baud Rate"),
                             {{4800, "4800"}, {9600, "9600"}, {19200, "19200"}, {38400, "38400"}},
                             values.baudRate, this);
    dataBits_ = new RadioChoiceGroup(QStringLiteral("Data Bits"), {{7, "7"}, {8, "8"}},
                                     values.dataBits, this);
    // The port also takes one and a half stop bits and mark or space parity;
    // the dialog offers the usual ones but names the others when stored.
    stopBits_ = new RadioChoiceGroup(QStringLiteral("Stop Bits"), {{0, "1"}, {2, "2"}},
                                     values.stopBits, this, {{1, "1.5"}});
    // Parity codes 0–2 always have buttons; 3 and 4 get a named button only when one of them is
    // stored. Stop bits work the same way: code 0 is "1", 2 is "2", and a stored 1 shows as "1.5".
    parity_ = new RadioChoiceGroup(QStringLiteral("Parity"), {{0, "None"}, {1, "Odd"}, {2, "Even"}},
                                   values.parity, this, {{3, "Mark"}, {4, "Space"}});
    hint_ = new QLabel(this);
    hint_->setStyleSheet(QStringLiteral("color: palette(mid);"));
    // Stays hidden until SetLinkEnabled finds the link on with an empty list.
    hint_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Port Name"), port_);
    column->addLayout(form);
    column->addWidget(hint_);
    auto* grid = new QGridLayout;
    grid->addWidget(baud_, 0, 0);
    grid->addWidget(dataBits_, 0, 1);
    grid->addWidget(parity_, 1, 0);
    grid->addWidget(stopBits_, 1, 1);
    column->addLayout(grid);
}

void SerialLineGroup::SetLinkEnabled(bool on) {
    // Disabling the widget disables every child control with it.
    setEnabled(on);
    // With nothing found the operator can still type the device's path.
    hint_->setText(on && port_->count() == 0 ? QString::fromLatin1(kNoSerialPortsText) : QString());
    // For example, the link on with port_->count() at 0 shows the hint; any other case hides it.
    hint_->setVisible(!hint_->text().isEmpty());
}

QString SerialLineGroup::Refusal(bool linkEnabled) {
    return port_->Refusal(linkEnabled);
}

QString SerialLineGroup::HintText() const {
    return hint_->text();
}

// There are three cases. An empty entry clears portName and sets portIndex to -1. An entry equal
// to current_ leaves portName and portIndex as stored. Any other entry replaces portName and keeps
// portIndex.
SerialIoSettings SerialLineGroup::Result() const {
    SerialIoSettings out = values_;
    const QString name = port_->PortName();
    if (name.isEmpty()) {
        out.portName.clear();
        out.portIndex = -1;
    } else if (name != current_) {
        // A named device wins over the classic index.
        out.portName = name.toStdString();
    }
    // Value() returns the stored value when no button is checked, so an untouched group hands back
    // what it was given.
    out.baudRate = baud_->Value();
    out.dataBits = dataBits_->Value();
    out.stopBits = stopBits_->Value();
    out.parity = parity_->Value();
    return out;
}

}  // namespace kavrel
