#pragma once
// The port of a serial link and its line settings (baud rate, data bits, stop
// bits, parity), as the GPS and the external event link both configure them.
// The dialog that holds it decides when the link is on.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/settings/settings.h"

class QLabel;

namespace kavrel {

class RadioChoiceGroup;
class SerialPortBox;

inline constexpr char kNoSerialPortsText[] = "No Serial Ports Available";

class SerialLineGroup : public QWidget {
    Q_OBJECT
public:
    // `values`: the link's settings now; `current`: its device now, listed
    // first; `ports`: the other devices to offer.
    SerialLineGroup(const SerialIoSettings& values, const QString& current,
                    const QStringList& ports, QWidget* parent = nullptr);

    // Enables the controls; a link switched on with no device listed says so.
    void SetLinkEnabled(bool on);
    // Why OK cannot be taken, or empty.
    QString Refusal(bool linkEnabled);
    // The settings given, with the operator's port and line settings; the
    // enable flag is the caller's.
    SerialIoSettings Result() const;

    SerialPortBox* PortBox() const { return port_; }
    RadioChoiceGroup* BaudGroup() const { return baud_; }
    RadioChoiceGroup* DataBitsGroup() const { return dataBits_; }
    RadioChoiceGroup* StopBitsGroup() const { return stopBits_; }
    RadioChoiceGroup* ParityGroup() const { return parity_; }
    QString HintText() const;

private:
    SerialIoSettings values_;
    QString current_;
    SerialPortBox* port_;
    RadioChoiceGroup* baud_;
    RadioChoiceGroup* dataBits_;
    RadioChoiceGroup* stopBits_;
    RadioChoiceGroup* parity_;
    QLabel* hint_;
};

}  // namespace kavrel
