#include "platform/firmware_uploader.h"

#include <QFile>

namespace kavrel {

FirmwareUploader::FirmwareUploader(QObject* parent) : QObject(parent) {
    // Failures are this class's results, shown once by its owner; a port
    // that reported every failed write itself would bury the operator.
    port_.SetSilent(true);
    connect(&port_, &CKavrelCommFirmwarePort::LaunchFirmwareDownload, this,
            &FirmwareUploader::Launch);
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (!upload_) return;
        upload_->Tick();
        Check();
    });
}

FirmwareUploader::~FirmwareUploader() {
    Cancel();
}

QString FirmwareUploader::LoadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("Failed to open: %1\n").arg(path);
    // Read one byte past the limit, so that an oversized file is refused
    // without reading all of it.
    const QByteArray bytes = f.read(static_cast<qint64>(FirmwareHexFile::kMaxFileBytes) + 1);
    if (f.error() != QFileDevice::NoError) return QStringLiteral("Failed to open: %1\n").arg(path);
    const std::string error = file_.Load(bytes.toStdString());
    return QString::fromStdString(error);
}

int FirmwareUploader::Begin(const QString& deviceName) {
    Cancel();
    openError_.clear();
    if (deviceName.isEmpty()) {
        openError_ = QStringLiteral("No sonar port is configured (see Configure Sonar Port)");
        return CCommPort::kOpenFailed;
    }
    // While waiting for the sensor a pulled adapter is reopened when it is
    // back; once the upload runs it is not (see Launch).
    port_.SetAutoReopen(true);
    const int r = port_.Open(deviceName, CKavrelCommPort::SensorSettings());
    if (r != CCommPort::kOk) {
        openError_ =
            QStringLiteral("Failed to open serial port %1 err:%2\n").arg(deviceName).arg(r);
        port_.Close();
        return r;
    }
    begun_ = true;
    return r;
}

void FirmwareUploader::Cancel() {
    begun_ = false;
    tick_.stop();
    port_.SetUploadReader(nullptr);
    port_.Close();
    upload_.reset();
    lastStatus_.clear();
    lastChecksumErrors_ = 0;
}

void FirmwareUploader::Launch() {
    // Not after a Cancel in the moment between the claim and the launch; but
    // started even if the port has just gone away: its writes then fail, and
    // the upload gives up after its time-out.
    if (upload_ || !begun_) return;
    // A device that vanishes mid-upload ends it: whatever turns up under the
    // same name later is not necessarily this sensor's boot loader, and must
    // not be sent the rest of an image.
    port_.SetAutoReopen(false);
    upload_ = std::make_unique<FirmwareUpload>(port_, clock_, file_);
    upload_->Start();
    emit UploadStarted();
    port_.SetUploadReader([this](std::string_view bytes) {
        upload_->Feed(bytes);
        Check();
    });
    tick_.start();
    Check();
}

void FirmwareUploader::Check() {
    if (!upload_) return;
    const std::string status = upload_->StatusText();
    if (status != lastStatus_ || upload_->ChecksumErrors() != lastChecksumErrors_) {
        lastStatus_ = status;
        lastChecksumErrors_ = upload_->ChecksumErrors();
        emit Progress();
    }
    if (!upload_->Finished() || !tick_.isActive()) return;
    tick_.stop();
    port_.SetUploadReader(nullptr);
    port_.Close();
    emit Finished(upload_->ResultCode());
}

}  // namespace kavrel
