#pragma once
// "Configure Events": what an event mark's text holds, whether marks are
// also made periodically while recording, and the external event port.

#include <QString>
#include <QStringList>

#include "core/settings/settings.h"
#include "ui/dialogs/setup_dialog.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace kavrel {

class SerialLineGroup;
class WholeNumberField;

inline constexpr char kConfigureEventsTitle[] = "Configure Events";
inline constexpr char kManualEventingText[] = "Manual Eventing Only";
inline constexpr char kPeriodicEventsText[] = "Periodic Events Every ";
inline constexpr char kMinutesText[] = "minutes";
inline constexpr char kEnableExternalEventingText[] = "Enable External Eventing";

class ConfigureEventsDialog : public SetupDialog {
    Q_OBJECT
public:
    // `current`: the event port's device now, listed first; `ports`: the other
    // devices to offer (ports held by the enabled sensor and GPS links are left
    // out by the caller). `playback`: a file is being played back, so no
    // periodic marks can be made.
    ConfigureEventsDialog(const EventingSettings& eventing, const SerialIoSettings& eventIo,
                          const QString& current, const QStringList& ports, bool playback,
                          QWidget* parent = nullptr);

    // The settings given, with the operator's choices.
    EventingSettings Eventing() const;
    SerialIoSettings EventIo() const;

    // The item boxes in the order of the event text: File Name, Time,
    // Position, Speed, Heading, Range, Depth.
    QCheckBox* ItemBox(int i) const { return items_[i]; }
    static constexpr int kItemCount = 7;
    QRadioButton* ManualButton() const { return manual_; }
    QRadioButton* PeriodicButton() const { return periodic_; }
    WholeNumberField* MinutesField() const { return minutes_; }
    QLabel* MinutesLabel() const { return minutesLabel_; }
    QCheckBox* ExternalBox() const { return external_; }
    SerialLineGroup* Line() const { return line_; }

protected:
    QString Validate() override;

private:
    void OnExternalToggled(bool on);
    void UpdateEnables();

    EventingSettings eventing_;
    SerialIoSettings eventIo_;
    bool playback_;
    QCheckBox* items_[kItemCount];
    QRadioButton* manual_;
    QRadioButton* periodic_;
    WholeNumberField* minutes_;
    QLabel* minutesLabel_;
    QCheckBox* external_;
    SerialLineGroup* line_;
};

}  // namespace kavrel
