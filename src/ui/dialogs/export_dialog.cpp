/*
 * Collects recording files and export options, runs the export on an ExportWorker thread and
 * reports the outcome. Request reads the files list, format, channel, sample count, sound speed
 * and output path into one ExportRequest. StartExport checks it, opens a window-modal progress
 * dialog and starts the worker; the worker's progress moves the bar, and the end of its thread
 * lands in OnWorkerFinished. Only one worker runs at a time: worker_ is set while it runs and
 * cleared when it finishes, which also re-enables Export. Changing the format rewrites the output
 * path's extension and enables the SEG-Y-only options.
 */
#include "ui/dialogs/export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/export_worker.h"

namespace kavrel {
namespace {

// kFormats and kFormatLabels are parallel, and the format list's index picks from kFormats, so
// both must keep the same order.
constexpr ExportFormat kFormats[] = {ExportFormat::kSegy, ExportFormat::kCsv, ExportFormat::kGpx,
                                     ExportFormat::kKml, ExportFormat::kGeoJson};
constexpr const char* kFormatLabels[] = {"SEG-Y (traces)", "CSV (one row per ping)",
                                         "GPX (track and marks)", "KML (track and marks)",
                                         "GeoJSON (track and marks)"};
// The progress bar runs 0 to 1000, giving tenth-of-a-percent steps.
constexpr int kProgressSteps = 1000;

// Drops only the last suffix and keeps the folder: /data/line1.znt becomes /data/line1 followed by
// the format's extension.
QString WithExtension(const QString& path, ExportFormat format) {
    const QFileInfo info(path);
    // The length is passed explicitly, so the extension text need not end with a null.
    const QString extension =
        QString::fromLatin1(ExportFormatExtension(format).data(),
                            static_cast<int>(ExportFormatExtension(format).size()));
    return info.dir().filePath(info.completeBaseName() + extension);
}

}  // namespace

ExportDialog::ExportDialog(const QStringList& files, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Export"));

    files_ = new QListWidget(this);
    files_->addItems(files);
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* add = new QPushButton(tr("&Add Files..."), this);
    auto* remove = new QPushButton(tr("&Remove"), this);
    connect(add, &QPushButton::clicked, this, &ExportDialog::AddFiles);
    connect(remove, &QPushButton::clicked, this, &ExportDialog::RemoveFiles);
    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(add);
    fileButtons->addWidget(remove);
    fileButtons->addStretch();
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(files_, 1);
    fileRow->addLayout(fileButtons);

    format_ = new QComboBox(this);
    for (const char* label : kFormatLabels) format_->addItem(tr(label));
    channel_ = new QComboBox(this);
    channel_->addItems({tr("Main (111)"), tr("Zoom (121/161)")});
    samples_ = new QComboBox(this);
    samples_->addItems({tr("400 as sent"), tr("1600 as displayed")});
    soundSpeed_ = new QDoubleSpinBox(this);
    soundSpeed_->setRange(100, 10000);
    soundSpeed_->setDecimals(1);
    soundSpeed_->setValue(1500);
    soundSpeed_->setSuffix(tr(" m/s"));
    output_ = new QLineEdit(this);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    connect(browse, &QPushButton::clicked, this, &ExportDialog::BrowseOutput);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(output_, 1);
    outputRow->addWidget(browse);

    auto* form = new QFormLayout;
    form->addRow(tr("Recording files (one survey, in order):"), fileRow);
    form->addRow(tr("Format:"), format_);
    form->addRow(tr("Channel:"), channel_);
    form->addRow(tr("SEG-Y samples:"), samples_);
    form->addRow(tr("Sound speed:"), soundSpeed_);
    form->addRow(tr("Output file:"), outputRow);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(this);
    export_ = buttons->addButton(tr("&Export"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(export_, &QPushButton::clicked, this, &ExportDialog::StartExport);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(status_);
    layout->addWidget(buttons);

    // Connected only after format_ is filled and the widgets OnFormatChanged touches exist. Adding
    // the first item moves the index from -1 to 0, which an earlier connection would turn into a
    // call before samples_, soundSpeed_ and output_ were set.
    connect(format_, &QComboBox::currentIndexChanged, this, &ExportDialog::OnFormatChanged);
    // The default path takes the SEG-Y extension, matching the format list's first entry;
    // OnFormatChanged then sets the first enabled states.
    if (!files.isEmpty()) output_->setText(WithExtension(files.front(), ExportFormat::kSegy));
    OnFormatChanged();
}

ExportDialog::~ExportDialog() = default;  // the worker cancels and waits

QStringList ExportDialog::Files() const {
    QStringList out;
    for (int i = 0; i < files_->count(); ++i) out << files_->item(i)->text();
    return out;
}

QString ExportDialog::OutputPath() const {
    return output_->text();
}

void ExportDialog::SetOutputPath(const QString& path) {
    output_->setText(path);
}

void ExportDialog::SetFormat(ExportFormat format) {
    for (int i = 0; i < format_->count(); ++i) {
        // Setting the index fires OnFormatChanged, so the output path's extension follows the new
        // format.
        if (kFormats[i] == format) format_->setCurrentIndex(i);
    }
}

ExportRequest ExportDialog::Request() const {
    ExportRequest request;
    // max guards against the -1 index of an empty list; inputs keep the list's order, which is the
    // survey order.
    request.format = kFormats[std::max(0, format_->currentIndex())];
    for (const QString& file : Files()) request.inputs.push_back(file.toStdString());
    request.output = output_->text().toStdString();
    // Index 1 of each list picks the zoom channel and the displayed 1600 samples; any other index
    // picks main and the 400 samples as sent.
    request.channel = channel_->currentIndex() == 1 ? SurveyChannel::kZoom : SurveyChannel::kMain;
    request.samples = samples_->currentIndex() == 1 ? SegySamples::kDisplay : SegySamples::kSent;
    request.soundSpeed = soundSpeed_->value();
    return request;
}

QString ExportDialog::StatusText() const {
    return status_->text();
}

void ExportDialog::StartExport() {
    // A click while a worker is running does nothing.
    if (worker_) return;
    const ExportRequest request = Request();
    if (request.inputs.empty() || request.output.empty()) {
        status_->setText(tr("Choose the recording files and the output file first."));
        return;
    }
    status_->setText(tr("Exporting..."));
    export_->setEnabled(false);

    progress_ =
        new QProgressDialog(tr("Exporting %1...").arg(QFileInfo(output_->text()).fileName()),
                            tr("Cancel"), 0, kProgressSteps, this);
    progress_->setWindowTitle(tr("Export"));
    progress_->setWindowModality(Qt::WindowModal);
    // Shown at once, and neither closed nor reset on reaching 1000, so it stays until
    // OnWorkerFinished hides it.
    progress_->setMinimumDuration(0);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);

    worker_ = std::make_unique<ExportWorker>(request);
    connect(worker_.get(), &ExportWorker::Progress, this, &ExportDialog::OnProgress);
    connect(worker_.get(), &QThread::finished, this, &ExportDialog::OnWorkerFinished);
    // The direct connection calls Cancel at once, in the GUI thread, when the operator presses
    // Cancel.
    connect(progress_, &QProgressDialog::canceled, worker_.get(), &ExportWorker::Cancel,
            Qt::DirectConnection);
    worker_->start();
    progress_->show();
}

void ExportDialog::OnProgress(qint64 bytesRead, qint64 bytesTotal) {
    if (progress_ == nullptr || bytesTotal <= 0) return;
    // Scaled in 64 bits before narrowing: 5,000,000 of 20,000,000 bytes gives 5,000,000 × 1000 /
    // 20,000,000 = 250. A zero or negative total leaves the bar where it was.
    progress_->setValue(static_cast<int>(bytesRead * kProgressSteps / bytesTotal));
}

void ExportDialog::OnWorkerFinished() {
    // The result is copied out before reset destroys the worker.
    lastResult_ = worker_->Result();
    worker_.reset();
    if (progress_ != nullptr) {
        progress_->hide();
        // deleteLater defers the deletion to the event loop; progress_ is cleared so that later
        // OnProgress calls are ignored.
        progress_->deleteLater();
        progress_ = nullptr;
    }
    export_->setEnabled(true);
    switch (lastResult_.status) {
        case ExportResult::Status::kOk: {
            QStringList written;
            for (const std::string& file : lastResult_.written) {
                written << QString::fromStdString(file);
            }
            status_->setText(tr("Exported %1 pings (%2 without a position) and %3 text records "
                                "to %4.")
                                 .arg(lastResult_.pings)
                                 .arg(lastResult_.pingsWithoutPosition)
                                 .arg(lastResult_.marks)
                                 .arg(written.join(QStringLiteral(", "))));
            break;
        }
        case ExportResult::Status::kCancelled:
            status_->setText(tr("Export cancelled; nothing was written."));
            break;
        case ExportResult::Status::kFailed:
            status_->setText(tr("Export failed: %1. Nothing was written.")
                                 .arg(QString::fromStdString(lastResult_.error)));
            break;
    }
    // Emitted after the status text is set, for every outcome.
    emit ExportFinished();
}

void ExportDialog::AddFiles() {
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, tr("Add Recording Files"), QString(), tr("Record files (*.znt);;All files (*)"));
    files_->addItems(chosen);
    // Only an empty output path is filled, from the first chosen file and the current format.
    if (output_->text().isEmpty() && !chosen.isEmpty()) {
        output_->setText(WithExtension(chosen.front(), kFormats[format_->currentIndex()]));
    }
}

void ExportDialog::RemoveFiles() {
    // Deleting the items takes them out of the list, so later Files() calls skip them.
    qDeleteAll(files_->selectedItems());
}

void ExportDialog::BrowseOutput() {
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Export To"), output_->text());
    // A cancelled file dialog returns an empty name and leaves the path as it was.
    if (!chosen.isEmpty()) output_->setText(chosen);
}

void ExportDialog::OnFormatChanged() {
    const ExportFormat format = kFormats[std::max(0, format_->currentIndex())];
    const bool segy = format == ExportFormat::kSegy;
    // Sample count and sound speed are editable only while SEG-Y is chosen.
    samples_->setEnabled(segy);
    soundSpeed_->setEnabled(segy);
    // An empty path stays empty; otherwise out.csv switched to KML becomes out with the KML
    // extension, in the same folder.
    if (!output_->text().isEmpty()) output_->setText(WithExtension(output_->text(), format));
}

}  // namespace kavrel
