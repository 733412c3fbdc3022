#pragma once
// One firmware upload on the sensor's port, driven from the event loop: the
// port waits for the boot loader to announce itself and claims it, then the
// upload (core/link/firmware_upload) is fed the port's bytes and a 20 ms
// tick. Nothing blocks, so a window showing the progress keeps painting.
// The Firmware Update dialog and `kavrel --upload-firmware` both use it.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "core/link/firmware_hex_file.h"
#include "core/link/firmware_upload.h"
#include "core/util/clock.h"
#include "platform/kavrel_comm_port.h"

namespace kavrel {

class FirmwareUploader : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 20;

    explicit FirmwareUploader(QObject* parent = nullptr);
    ~FirmwareUploader() override;

    // Reads and checks the HEX file. Empty on success, else the text for
    // the operator ("Failed to open: PATH", or why the file cannot be sent).
    QString LoadFile(const QString& path);
    // Opens the sensor's port and waits for the boot loader. CCommPort's
    // result: 0, or the reason the port could not be opened (ErrorText()).
    int Begin(const QString& deviceName);
    QString OpenErrorText() const { return openError_; }
    // Stops waiting (or uploading) and closes the port; no Finished follows.
    void Cancel();

    // Between Begin and the boot loader's claim (the port may be away
    // meanwhile: a pulled adapter is reopened every two seconds until the
    // upload starts).
    bool Waiting() const { return begun_ && !upload_; }
    bool Running() const { return upload_ && !upload_->Finished(); }
    // The upload once the boot loader has been claimed; null before.
    const FirmwareUpload* Upload() const { return upload_.get(); }

signals:
    // The boot loader has been claimed and told to clear its flash.
    void UploadStarted();
    // Status text, percentage or the checksum error count has changed.
    void Progress();
    // The upload has ended with a FirmwareUpload::Result; the port is closed.
    void Finished(int result);

private:
    void Launch();
    void Check();

    CKavrelCommFirmwarePort port_;
    SystemClock clock_;
    FirmwareHexFile file_;
    std::unique_ptr<FirmwareUpload> upload_;
    QTimer tick_;
    QString openError_;
    bool begun_ = false;
    std::string lastStatus_;
    int lastChecksumErrors_ = 0;
};

}  // namespace kavrel
