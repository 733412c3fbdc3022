/*
 * Edits the sensor's clutter value in one field limited to 0 to 9; Validate refuses an empty field
 * and puts focus on it.
 */
#include "ui/dialogs/clutter_settings_dialog.h"

#include <QFormLayout>

#include "ui/dialogs/whole_number_field.h"

namespace kavrel {

ClutterSettingsDialog::ClutterSettingsDialog(int clutter, QWidget* parent)
    : SetupDialog(QStringLiteral("Clutter Settings"), parent) {
    auto* form = new QFormLayout;
    clutter_ = new WholeNumberField(clutter, 0, 9, this);
    clutter_->setObjectName(QStringLiteral("clutter"));
    form->addRow(QStringLiteral("Clutter Value (0-9)"), clutter_);
    Body()->addLayout(form);
}

int ClutterSettingsDialog::Clutter() const {
    // Zero is used only when the field holds no value, which a passed Validate rules out.
    return clutter_->Value().value_or(0);
}

QString ClutterSettingsDialog::Validate() {
    if (clutter_->Value()) return {};
    clutter_->setFocus();
    clutter_->selectAll();
    return clutter_->RangeMessage();
}

}  // namespace kavrel
