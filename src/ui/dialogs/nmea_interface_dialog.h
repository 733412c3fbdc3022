#pragma once
// "NMEA 0183 Interface": the GPS port, which sentences give position and
// heading, whether the PC clock follows GPS time, and which depth line the
// program sends back on the same port.

#include <QString>
#include <QStringList>

#include "core/settings/settings.h"
#include "ui/dialogs/setup_dialog.h"

class QCheckBox;

namespace kavrel {

class RadioChoiceGroup;
class SerialLineGroup;

inline constexpr char kNmeaInterfaceTitle[] = "NMEA 0183 Interface";
inline constexpr char kEnableSerialIoText[] = "&Enable Serial IO";
inline constexpr char kTimeSyncText[] = "Synchronize System Time to GPS Time";

class NmeaInterfaceDialog : public SetupDialog {
    Q_OBJECT
public:
    // `current`: the GPS port's device now, listed first; `ports`: the other
    // devices to offer (ports held by the enabled sensor and event links are
    // left out by the caller).
    NmeaInterfaceDialog(const NavIoSettings& values, const QString& current,
                        const QStringList& ports, QWidget* parent = nullptr);

    // The settings given, with the operator's choices.
    NavIoSettings Result() const;

    QCheckBox* EnableBox() const { return enable_; }
    QCheckBox* TimeSyncBox() const { return timeSync_; }
    SerialLineGroup* Line() const { return line_; }
    RadioChoiceGroup* PositionGroup() const { return position_; }
    RadioChoiceGroup* HeadingGroup() const { return heading_; }
    RadioChoiceGroup* DepthOutGroup() const { return depthOut_; }

protected:
    QString Validate() override;

private:
    void UpdateEnables();

    NavIoSettings values_;
    QCheckBox* enable_;
    SerialLineGroup* line_;
    RadioChoiceGroup* position_;
    RadioChoiceGroup* heading_;
    QCheckBox* timeSync_;
    RadioChoiceGroup* depthOut_;
};

}  // namespace kavrel
