/*
 * Builds the recorder settings form from a TrcSettings copy and writes the edited values back over
 * it. The six option boxes come from three parallel tables indexed alike, so box i edits the flag
 * at kOptionFlags[i], both when it is built and in Result. The device list starts with the paper
 * roll, then the given parallel ports, and selects the stored device by its item data. Only the
 * repeat count is validated.
 */
#include "ui/dialogs/printer_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "core/printer/print_line.h"
#include "ui/dialogs/whole_number_field.h"

namespace kavrel {
namespace {

// The option boxes and the settings behind them, in dialog order.
constexpr bool TrcSettings::*kOptionFlags[] = {
    &TrcSettings::invertRaster,  &TrcSettings::flipRaster,
    &TrcSettings::scaleLines,    &TrcSettings::printTextTransparently,
    &TrcSettings::printZoomData, &TrcSettings::relaxBusyLineMonitor,
};
// The labels and object names must stay in the same order as kOptionFlags, with one entry per box
// in options_.
constexpr const char* kOptionLabels[] = {
    "Display &Negative Image",
    "&Flip Rasters Left to Right or Top to Bottom",
    "Print &Grid Lines and Range Markers",
    "Print Annotation Text &Transparently",
    "Print Only &Zoom Mode Data",
    "Disable Printer &Synchronization",
};
constexpr const char* kOptionNames[] = {"negativeImage",   "flipRasters", "gridLines",
                                        "transparentText", "zoomData",    "disableSynchronization"};

}  // namespace

PrinterSetupDialog::PrinterSetupDialog(const TrcSettings& trc, const QStringList& parallelPorts,
                                       QWidget* parent)
    : SetupDialog(QString::fromLatin1(kPrinterSetupTitle), parent), trc_(trc) {
    enable_ = new QCheckBox(QStringLiteral("Enable Thermal Printer"), this);
    enable_->setObjectName(QStringLiteral("enablePrinter"));
    enable_->setChecked(trc.thermalPrinterEnabled);
    Body()->addWidget(enable_);

    auto* group = new QGroupBox(QStringLiteral("Choose Thermal Printer"), this);
    auto* column = new QVBoxLayout(group);
    type_ = new QComboBox(group);
    type_->setObjectName(QStringLiteral("printerType"));
    // In table order, unsorted: the index is the stored type.
    for (int i = 0; i < kPrinterTypeCount; ++i) {
        type_->addItem(QString::fromLatin1(kPrinterTypeLabels[i]), i);
    }
    // An out-of-range stored type selects nothing (index -1), and Result then keeps the stored
    // type.
    type_->setCurrentIndex(trc.thermalPrinterType >= 0 && trc.thermalPrinterType < kPrinterTypeCount
                               ? trc.thermalPrinterType
                               : -1);
    column->addWidget(type_);
    for (std::size_t i = 0; i < options_.size(); ++i) {
        options_[i] = new QCheckBox(QString::fromLatin1(kOptionLabels[i]), group);
        options_[i]->setObjectName(QString::fromLatin1(kOptionNames[i]));
        // The pointer-to-member access reads box i's flag from the given settings.
        options_[i]->setChecked(trc.*kOptionFlags[i]);
        column->addWidget(options_[i]);
    }
    // Stored and edited, but the recorder's line handshake never skips it.
    options_.back()->setVisible(false);
    Body()->addWidget(group);

    auto* form = new QFormLayout;
    repeat_ = new WholeNumberField(trc.rasterRepeat, kMinRepeat, kMaxRepeat, this);
    repeat_->setObjectName(QStringLiteral("repeatCount"));
    form->addRow(QStringLiteral("Repeat Raster Count"), repeat_);
    device_ = new QComboBox(this);
    device_->setObjectName(QStringLiteral("printerDevice"));
    // The item's data is the device string that gets stored; the label is only shown.
    device_->addItem(QString::fromLatin1(kPaperRollLabel), QString::fromLatin1(kPaperRollDevice));
    QStringList ports = parallelPorts;
    const QString stored = QString::fromStdString(trc.thermalPrinterDevice);
    // A stored port that is not there now stays choosable (unplugged adapter).
    if (stored != QLatin1String(kPaperRollDevice) && !stored.isEmpty() && !ports.contains(stored)) {
        // For example, a stored "/dev/parport1" with only "/dev/parport0" found lists parport0 and
        // then parport1.
        ports.append(stored);
    }
    for (const QString& port : ports)
        device_->addItem(QStringLiteral("Parallel port ") + port, port);
    const int storedIndex = device_->findData(stored);
    // A device that is not in the list selects the paper roll at index 0.
    device_->setCurrentIndex(storedIndex >= 0 ? storedIndex : 0);
    form->addRow(QStringLiteral("Printer Device"), device_);
    Body()->addLayout(form);

    connect(enable_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    UpdateEnabled();
}

void PrinterSetupDialog::UpdateEnabled() {
    const bool on = enable_->isChecked();
    type_->setEnabled(on);
    // The device list and the repeat field stay enabled either way.
    for (QCheckBox* box : options_) box->setEnabled(on);
}

QString PrinterSetupDialog::Validate() {
    // Only the repeat count can refuse the dialog; its field's range runs from kMinRepeat to
    // kMaxRepeat.
    if (!repeat_->Value()) {
        repeat_->setFocus();
        repeat_->selectAll();
        return repeat_->RangeMessage();
    }
    return {};
}

TrcSettings PrinterSetupDialog::Result() const {
    TrcSettings trc = trc_;
    trc.thermalPrinterEnabled = enable_->isChecked();
    // Item data equals the table index, so this stores the chosen position in kPrinterTypeLabels.
    if (type_->currentIndex() >= 0) trc.thermalPrinterType = type_->currentData().toInt();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        trc.*kOptionFlags[i] = options_[i]->isChecked();
    }
    // An empty value keeps the stored count.
    trc.rasterRepeat = repeat_->Value().value_or(trc_.rasterRepeat);
    trc.thermalPrinterDevice = device_->currentData().toString().toStdString();
    return trc;
}

}  // namespace kavrel
