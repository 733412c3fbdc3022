/*
 * Drives one firmware upload from a dialog. Yes loads the file and opens the port through the
 * uploader, whose UploadStarted, Progress and Finished signals refresh the labels and bars from
 * the uploader's current upload. A failed load or open leaves the dialog open, showing the error
 * and Cancel. Finished closes it, accepting only on kSuccess and first deleting the file if asked.
 * reject is overridden so Cancel, No, Escape and the close box are ignored while the uploader
 * reports Running.
 */
#include "ui/dialogs/firmware_update_dialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavrel {

FirmwareUpdateDialog::FirmwareUpdateDialog(const QString& firmwarePath, const QString& deviceName,
                                           bool deleteOnSuccess, QWidget* parent)
    : QDialog(parent),
      firmwarePath_(firmwarePath),
      deviceName_(deviceName),
      deleteOnSuccess_(deleteOnSuccess) {
    setWindowTitle(QStringLiteral("Firmware Update"));
    status_ = new QLabel(QString::fromLatin1(kFirmwareFoundText), this);
    status_->setMinimumWidth(300);
    checksum_ = new QLabel(QString::fromLatin1(FirmwareUpload::kChecksumErrorText), this);
    checksum_->setStyleSheet(QStringLiteral("color: #c00000;"));
    checksum_->hide();
    error_ = new QLabel(this);
    error_->setStyleSheet(QStringLiteral("color: #c00000;"));
    error_->setWordWrap(true);
    error_->hide();
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->hide();
    // The busy indicator runs while the boot loader programs.
    busy_ = new QProgressBar(this);
    // A range of 0 to 0 makes the bar an endless busy indicator instead of a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setMaximumHeight(8);
    busy_->hide();
    yes_ = new QPushButton(QStringLiteral("Yes"), this);
    yes_->setDefault(true);
    no_ = new QPushButton(QStringLiteral("No"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(checksum_);
    layout->addWidget(error_);
    layout->addWidget(progress_);
    layout->addWidget(busy_);
    layout->addLayout(buttons);

    connect(yes_, &QPushButton::clicked, this, &FirmwareUpdateDialog::StartUpload);
    connect(no_, &QPushButton::clicked, this, &FirmwareUpdateDialog::reject);
    connect(cancel_, &QPushButton::clicked, this, &FirmwareUpdateDialog::reject);
    connect(&uploader_, &FirmwareUploader::UploadStarted, this, [this] {
        cancel_->hide();  // the flash is being cleared: no way back now
        ShowProgress();
    });
    connect(&uploader_, &FirmwareUploader::Progress, this, &FirmwareUpdateDialog::ShowProgress);
    connect(&uploader_, &FirmwareUploader::Finished, this, &FirmwareUpdateDialog::OnFinished);
}

QString FirmwareUpdateDialog::StatusText() const {
    return status_->text();
}

QString FirmwareUpdateDialog::ErrorText() const {
    return error_->isHidden() ? QString() : error_->text();
}

bool FirmwareUpdateDialog::ChecksumErrorShown() const {
    return !checksum_->isHidden();
}

void FirmwareUpdateDialog::StartUpload() {
    progress_->show();
    yes_->hide();
    no_->hide();
    // Yes and No are hidden before loading, so after a failure Cancel is the only button left to
    // close the dialog.
    if (const QString e = uploader_.LoadFile(firmwarePath_); !e.isEmpty()) {
        Fail(e);
        return;
    }
    // Any result other than kOk from opening the port shows the uploader's open error text
    // instead.
    if (uploader_.Begin(deviceName_) != CCommPort::kOk) {
        Fail(uploader_.OpenErrorText());
        return;
    }
    status_->setText(QString::fromLatin1(kWaitingForSensorText));
    cancel_->show();
}

void FirmwareUpdateDialog::Fail(const QString& text) {
    // The dialog stays as it is; Cancel (or Escape) closes it.
    error_->setText(text.trimmed());
    error_->show();
    cancel_->show();
}

void FirmwareUpdateDialog::ShowProgress() {
    const FirmwareUpload* u = uploader_.Upload();
    // With no upload there is nothing to read, and the labels keep their current text.
    if (!u) return;
    status_->setText(QString::fromStdString(u->StatusText()));
    progress_->setValue(u->Percent());
    checksum_->setVisible(u->ChecksumErrors() > 0);
    busy_->setVisible(u->Programming() && !u->Finished());
}

void FirmwareUpdateDialog::OnFinished(int result) {
    ShowProgress();
    uploadResult_ = result;
    if (result != FirmwareUpload::kSuccess) {
        // This calls the base reject directly, skipping the override's Running check and its
        // Cancel call.
        QDialog::reject();
        return;
    }
    // The file is removed only after a successful upload; a failed remove is ignored and the
    // dialog still accepts.
    if (deleteOnSuccess_) QFile::remove(firmwarePath_);
    accept();
}

void FirmwareUpdateDialog::reject() {
    // Escape and the close box do nothing while the sensor is being
    // programmed: stopping half-way would leave it without firmware.
    if (uploader_.Running()) return;
    // Reached only while the uploader is not Running; the uploader is cancelled before the dialog
    // closes.
    uploader_.Cancel();
    QDialog::reject();
}

}  // namespace kavrel
