#pragma once
// "Sonar Setup": which serial device the sensor is on, and whether the
// program uses it at all. Lists the serial ports the system has; a device
// path can also be typed (a USB adapter by its stable by-id name, a
// pseudo-terminal).

#include <QStringList>

#include "ui/dialogs/serial_port_box.h"
#include "ui/dialogs/setup_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace kavrel {

inline constexpr char kNoMorePortsText[] = "No More Serial Ports Available";

class SonarSetupDialog : public SetupDialog {
    Q_OBJECT
public:
    // `ports`: the devices to offer (ports held by the GPS or event link are
    // left out by the caller); `current`: the sensor's device now, listed
    // first even when the system does not report it.
    SonarSetupDialog(bool enabled, const QString& current, const QStringList& ports,
                     QWidget* parent = nullptr);

    // The system's serial ports, by device path.
    static QStringList SystemPorts() { return SerialPortBox::SystemPorts(); }

    bool SerialIoEnabled() const;
    QString PortName() const;
    QCheckBox* EnableBox() const { return enable_; }
    QComboBox* PortBox() const { return port_; }
    QString HintText() const;

protected:
    QString Validate() override;

private:
    void UpdateEnables();

    QCheckBox* enable_;
    SerialPortBox* port_;
    QLabel* hint_;
    bool listedAny_;
};

}  // namespace kavrel
