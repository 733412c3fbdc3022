/*
 * Builds an editable device list with the link's current device first and the offered ports after
 * it, skipping a duplicate of the current one. SystemPorts gathers the system's device paths minus
 * the taken ones. PortName and Refusal read whatever is listed or typed.
 */
#include "ui/dialogs/serial_port_box.h"

#include <QLineEdit>
#include <QSerialPortInfo>

namespace kavrel {

SerialPortBox::SerialPortBox(const QString& current, const QStringList& ports, QWidget* parent)
    : QComboBox(parent) {
    setEditable(true);
    // NoInsert keeps typed paths out of the list; they are only read back as text.
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(24);
    lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    if (!current.isEmpty()) addItem(current);
    for (const QString& p : ports) {
        if (p != current) addItem(p);
    }
    // Selects the first entry, or none when the list is empty.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

QStringList SerialPortBox::SystemPorts(const QStringList& taken) {
    QStringList list;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (!taken.contains(info.systemLocation())) list.append(info.systemLocation());
    }
    // Sorted by path, so the order does not depend on enumeration order.
    list.sort();
    return list;
}

QString SerialPortBox::PortName() const {
    return currentText().trimmed();
}

// An empty name is refused only when required, and focus moves to the box. Control characters are
// refused in every case.
QString SerialPortBox::Refusal(bool required) {
    if (required && PortName().isEmpty()) {
        setFocus();
        return QString::fromLatin1(kNoPortSelectedText);
    }
    for (QChar c : PortName()) {
        if (c.unicode() < 0x20) return QStringLiteral("The port name holds a control character.");
    }
    return {};
}

}  // namespace kavrel
