#pragma once
// "Printer Selection and Setup": the thermal recorder's settings, and the
// device its lines go to (the paper roll or a parallel port). The recorder
// type list and the option boxes are live only while "Enable Thermal
// Printer" is checked; the repeat count and the device stay editable.

#include <QStringList>
#include <array>

#include "core/settings/settings.h"
#include "ui/dialogs/setup_dialog.h"

class QCheckBox;
class QComboBox;

namespace kavrel {

class WholeNumberField;

inline constexpr const char* kPrinterSetupTitle = "Printer Selection and Setup";
inline constexpr const char* kPaperRollLabel = "Paper roll (PNG files in the data logging folder)";

class PrinterSetupDialog : public SetupDialog {
    Q_OBJECT
public:
    static constexpr int kMinRepeat = 1;
    static constexpr int kMaxRepeat = 10;

    // `parallelPorts`: the parallel port devices found (/dev/parport0, ...).
    PrinterSetupDialog(const TrcSettings& trc, const QStringList& parallelPorts,
                       QWidget* parent = nullptr);

    // The settings as edited; valid once the dialog was accepted.
    TrcSettings Result() const;

    QCheckBox* EnableBox() const { return enable_; }
    QComboBox* TypeList() const { return type_; }
    QComboBox* DeviceList() const { return device_; }
    WholeNumberField* RepeatField() const { return repeat_; }
    // Negative image, flip, grid, transparent, zoom, synchronisation (hidden).
    const std::array<QCheckBox*, 6>& OptionBoxes() const { return options_; }

protected:
    QString Validate() override;

private:
    void UpdateEnabled();

    TrcSettings trc_;
    QCheckBox* enable_;
    QComboBox* type_;
    QComboBox* device_;
    std::array<QCheckBox*, 6> options_{};
    WholeNumberField* repeat_;
};

}  // namespace kavrel
