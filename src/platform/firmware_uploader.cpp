#include "platform/firmware_uploader.h"

#include <QFile>

namespace kavrel {

FirmwareUploader::FirmwareUploader(QObject* parent) : QObject(parent) {
    // Failures are this class's results, shown once by its owner; a port
    // that reported every failed write itself would bury the operator.
    port_.SetSilent(true);
    port_.SetAutoReopen(true);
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
    const int r = port_.Open(deviceName, CKavrelCommPort::SensorSettings());
    openError_.clear();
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
    if (!port_.IsOpen() || upload_) return;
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
