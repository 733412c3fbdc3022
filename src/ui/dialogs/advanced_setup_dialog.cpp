/*
 * Edits two whole numbers in fields that enforce their ranges: the sensor's maximum ping rate (1
 * to 10) and the recorder's scale line interval in pings (200 to 5000). Validate checks both
 * before the values are read back.
 */
#include "ui/dialogs/advanced_setup_dialog.h"

#include <QFormLayout>

#include "ui/dialogs/whole_number_field.h"

namespace kavrel {

AdvancedSetupDialog::AdvancedSetupDialog(int maxPingRate, int scaleLineInterval, QWidget* parent)
    : SetupDialog(QStringLiteral("Advanced Setup"), parent) {
    auto* form = new QFormLayout;
    pingRate_ = new WholeNumberField(maxPingRate, kMinPingRate, kMaxPingRate, this);
    pingRate_->setObjectName(QStringLiteral("maxPingRate"));
    scaleInterval_ =
        new WholeNumberField(scaleLineInterval, kMinScaleInterval, kMaxScaleInterval, this);
    scaleInterval_->setObjectName(QStringLiteral("scaleLineInterval"));
    form->addRow(QStringLiteral("Max Ping Rate"), pingRate_);
    form->addRow(QStringLiteral("TRC Range Scale Interval in Pings"), scaleInterval_);
    Body()->addLayout(form);
}

int AdvancedSetupDialog::MaxPingRate() const {
    // An empty field falls back to the top rate, 10; after a passed Validate the field always
    // holds a value.
    return pingRate_->Value().value_or(kMaxPingRate);
}

int AdvancedSetupDialog::ScaleLineInterval() const {
    return scaleInterval_->Value().value_or(kMinScaleInterval);
}

QString AdvancedSetupDialog::Validate() {
    // Checked in layout order, so the first bad field gets focus with its text selected, and only
    // its message is returned.
    for (WholeNumberField* field : {pingRate_, scaleInterval_}) {
        if (!field->Value()) {
            field->setFocus();
            field->selectAll();
            return field->RangeMessage();
        }
    }
    return {};
}

}  // namespace kavrel
