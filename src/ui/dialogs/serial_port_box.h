#pragma once
// The list of serial devices a link may use. The device the link has now is
// listed first even when the system does not report it (unplugged, or a
// pseudo-terminal); a device path can also be typed (a USB adapter by its
// stable by-id name).

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace kavrel {

inline constexpr char kNoPortSelectedText[] = "No COM Port has been selected!";

class SerialPortBox : public QComboBox {
    Q_OBJECT
public:
    // `ports`: the devices to offer, without those another link holds.
    SerialPortBox(const QString& current, const QStringList& ports, QWidget* parent = nullptr);

    // The system's serial ports, by device path, without those in `taken`
    // (the devices other enabled links hold).
    static QStringList SystemPorts(const QStringList& taken = {});

    // The chosen or typed device; empty when none.
    QString PortName() const;
    // Why the entry cannot be used, or empty. `required`: the link is on, so
    // a device must be named.
    QString Refusal(bool required);
};

}  // namespace kavrel
