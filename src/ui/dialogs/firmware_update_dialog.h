#pragma once
// "Firmware Update": offered at start-up when a firmware file is found. The
// operator answers Yes or No; on Yes the dialog opens the sensor's port and
// waits for the boot loader (the sensor has to be switched on or restarted),
// then uploads the file and closes: accepted when the upload succeeded,
// rejected otherwise, with the upload's result in UploadResult(). The upload
// runs from the event loop, so the dialog keeps painting its progress; the
// wait for the sensor can be cancelled, the upload itself cannot (a boot
// loader left half-way holds no firmware).

#include <QDialog>
#include <QString>

#include "platform/firmware_uploader.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kavrel {

inline constexpr char kFirmwareFoundText[] =
    "A firmware update file was found.\nProceed with upgrade?";
inline constexpr char kWaitingForSensorText[] = "Waiting for Sensor..";

class FirmwareUpdateDialog : public QDialog {
    Q_OBJECT
public:
    // `firmwarePath`: the HEX file; `deviceName`: the sensor's port;
    // `deleteOnSuccess`: the file beside the program is deleted once it is
    // in the sensor, so that it is not offered again.
    FirmwareUpdateDialog(const QString& firmwarePath, const QString& deviceName,
                         bool deleteOnSuccess, QWidget* parent = nullptr);

    // 0 until an upload has run; then a FirmwareUpload::Result.
    int UploadResult() const { return uploadResult_; }

    QString StatusText() const;
    QString ErrorText() const;
    bool ChecksumErrorShown() const;
    QProgressBar* ProgressBar() const { return progress_; }
    QPushButton* YesButton() const { return yes_; }
    QPushButton* NoButton() const { return no_; }
    QPushButton* CancelButton() const { return cancel_; }

public slots:
    // "Yes": reads the file, opens the port and waits for the sensor.
    void StartUpload();
    void reject() override;

private:
    void ShowProgress();
    void OnFinished(int result);
    void Fail(const QString& text);

    QString firmwarePath_;
    QString deviceName_;
    bool deleteOnSuccess_;
    int uploadResult_ = 0;
    FirmwareUploader uploader_;
    QLabel* status_;
    QLabel* checksum_;
    QLabel* error_;
    QProgressBar* progress_;
    QProgressBar* busy_;
    QPushButton* yes_;
    QPushButton* no_;
    QPushButton* cancel_;
};

}  // namespace kavrel
