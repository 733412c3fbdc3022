#pragma once
// "Advanced Setup" (Ctrl+Shift+Alt+F5): the sensor's maximum ping rate and
// how often the thermal recorder prints a range scale line.

#include "ui/dialogs/setup_dialog.h"

namespace kavrel {

class WholeNumberField;

class AdvancedSetupDialog : public SetupDialog {
    Q_OBJECT
public:
    static constexpr int kMinPingRate = 1;
    static constexpr int kMaxPingRate = 10;
    static constexpr int kMinScaleInterval = 200;
    static constexpr int kMaxScaleInterval = 5000;

    AdvancedSetupDialog(int maxPingRate, int scaleLineInterval, QWidget* parent = nullptr);

    WholeNumberField* PingRateField() const { return pingRate_; }
    WholeNumberField* ScaleIntervalField() const { return scaleInterval_; }
    // Valid once the dialog was accepted.
    int MaxPingRate() const;
    int ScaleLineInterval() const;

protected:
    QString Validate() override;

private:
    WholeNumberField* pingRate_;
    WholeNumberField* scaleInterval_;
};

}  // namespace kavrel
