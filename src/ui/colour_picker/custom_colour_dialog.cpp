/*
 * Shows a dialog with two colour pickers for the low and high amplitude colours and a ramp preview
 * between them. The pickers start at the given colours, and whenever either picker's selection
 * ends the preview is redrawn from both. The dialog itself stores nothing; callers read LowColour
 * and HighColour after it is accepted.
 */
#include "ui/colour_picker/custom_colour_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/colour_picker/colour_picker.h"
#include "ui/colour_picker/ramp_preview.h"
#include "ui/colour_picker/rgb_conversion.h"

namespace kavrel {

CustomColourDialog::CustomColourDialog(Rgb low, Rgb high, QWidget* parent)
    : QDialog(parent),
      lowPicker_(new CColourPicker(this)),
      highPicker_(new CColourPicker(this)),
      preview_(new RampPreview(this)) {
    setWindowTitle(tr("Create Custom Color Mapping..."));
    lowPicker_->SetColour(ToQColor(low));
    highPicker_->SetColour(ToQColor(high));

    auto* form = new QFormLayout;
    form->addRow(tr("Low amplitude:"), lowPicker_);
    form->addRow(tr("High amplitude:"), highPicker_);
    // OK and Cancel only close the dialog through accept and reject, so the chosen colours are
    // still in the pickers and can be read afterwards.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Preview:"), this));
    layout->addWidget(preview_);
    layout->addWidget(buttons);

    connect(lowPicker_, &CColourPicker::selectionEnded, this, &CustomColourDialog::RebuildPreview);
    connect(highPicker_, &CColourPicker::selectionEnded, this, &CustomColourDialog::RebuildPreview);
    // Called once here so the preview shows the initial pair before either picker has ended a
    // selection.
    RebuildPreview();
}

Rgb CustomColourDialog::LowColour() const {
    // ToRgb narrows each channel to 8 bits, so the value round-trips what ToQColor made from an
    // Rgb.
    return ToRgb(lowPicker_->Colour());
}
Rgb CustomColourDialog::HighColour() const {
    return ToRgb(highPicker_->Colour());
}

void CustomColourDialog::RebuildPreview() {
    preview_->SetColours(LowColour(), HighColour());
}

}  // namespace kavrel
