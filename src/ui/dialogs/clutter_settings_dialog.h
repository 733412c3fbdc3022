#pragma once
// "Clutter Settings" (Alt+F7): the sensor's clutter rejection, 0 to 9.

#include "ui/dialogs/setup_dialog.h"

namespace kavrel {

class WholeNumberField;

class ClutterSettingsDialog : public SetupDialog {
    Q_OBJECT
public:
    explicit ClutterSettingsDialog(int clutter, QWidget* parent = nullptr);

    WholeNumberField* ClutterField() const { return clutter_; }
    // Valid once the dialog was accepted.
    int Clutter() const;

protected:
    QString Validate() override;

private:
    WholeNumberField* clutter_;
};

}  // namespace kavrel
