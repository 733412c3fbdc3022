#pragma once
// "Create Custom Color Mapping...": the low- and high-amplitude colours of
// the Custom palette, with a preview of the ramp between them. Choosing a
// colour here does not by itself select the Custom palette.

#include <QDialog>

#include "core/display/colour.h"

namespace kavrel {

class CColourPicker;
class RampPreview;

class CustomColourDialog : public QDialog {
    Q_OBJECT
public:
    CustomColourDialog(Rgb low, Rgb high, QWidget* parent = nullptr);

    Rgb LowColour() const;
    Rgb HighColour() const;
    CColourPicker* LowPicker() const { return lowPicker_; }
    CColourPicker* HighPicker() const { return highPicker_; }
    RampPreview* Preview() const { return preview_; }

private:
    void RebuildPreview();

    CColourPicker* lowPicker_;
    CColourPicker* highPicker_;
    RampPreview* preview_;
};

}  // namespace kavrel
