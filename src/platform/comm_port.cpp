#include "platform/comm_port.h"

#include <sys/file.h>

#include <QFileInfo>

namespace kavrel {
namespace {

QSerialPort::Parity ToParity(int code) {
    switch (code) {
        case 1: return QSerialPort::OddParity;
        case 2: return QSerialPort::EvenParity;
        case 3: return QSerialPort::MarkParity;
        case 4: return QSerialPort::SpaceParity;
        default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits ToStopBits(int code) {
    switch (code) {
        case 1: return QSerialPort::OneAndHalfStop;
        case 2: return QSerialPort::TwoStop;
        default: return QSerialPort::OneStop;
    }
}

QSerialPort::DataBits ToDataBits(int bits) {
    switch (bits) {
        case 5: return QSerialPort::Data5;
        case 6: return QSerialPort::Data6;
        case 7: return QSerialPort::Data7;
        default: return QSerialPort::Data8;
    }
}

}  // namespace

CCommPort::CCommPort(QObject* parent) : QObject(parent) {
    reopenTimer_.setInterval(kReopenIntervalMs);
    connect(&reopenTimer_, &QTimer::timeout, this, &CCommPort::TryReopen);
    connect(&port_, &QSerialPort::readyRead, this, &CCommPort::OnReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &CCommPort::OnError);
}

CCommPort::~CCommPort() { Close(); }

void CCommPort::Report(const QString& message) {
    if (!silent_ && !reopening_) emit Failure(message);
}

int CCommPort::Open(const QString& deviceName, const PortSettings& settings) {
    Close();
    deviceName_ = deviceName;
    settings_ = settings;
    return OpenDevice(false);
}

int CCommPort::OpenDevice(bool reopening) {
    reopening_ = reopening;
    // The device itself, not the name it was given: the serial lock files go
    // by name, and an adapter reached through a /dev/serial/by-id link must
    // be locked against a program that opened it as /dev/ttyUSB0.
    const QString device = QFileInfo(deviceName_).canonicalFilePath();
    port_.setPortName(device.isEmpty() ? deviceName_ : device);
    overflow_ = InputOverflowGuard(settings_.inQueueSize);
    if (!port_.open(QIODevice::ReadWrite)) {
        Report(QString::asprintf("Unable to open serial port: %s <err: %ld>",
                                 deviceName_.toLocal8Bit().constData(),
                                 static_cast<long>(port_.error())) +
               " (" + port_.errorString() + ")");
        port_.clearError();
        reopening_ = false;
        return kOpenFailed;
    }
    // Lock files can be missing (no writable lock folder) and root passes
    // the terminal's exclusive mode, so the open device is also locked.
    if (::flock(static_cast<int>(port_.handle()), LOCK_EX | LOCK_NB) != 0) {
        port_.close();
        port_.clearError();
        Report(QStringLiteral("Unable to open serial port: %1 (another program is using it)")
                   .arg(deviceName_));
        reopening_ = false;
        return kOpenFailed;
    }
    // A pseudo-terminal refuses some line settings with "unsupported
    // operation"; that is no reason to refuse the port. Anything else is.
    bool configFailed = false;
    auto apply = [&](bool ok) {
        if (ok) return;
        if (port_.error() != QSerialPort::UnsupportedOperationError) configFailed = true;
        port_.clearError();
    };
    apply(port_.setBaudRate(settings_.baudRate));
    apply(port_.setDataBits(ToDataBits(settings_.byteSize)));
    apply(port_.setParity(ToParity(settings_.parity)));
    apply(port_.setStopBits(ToStopBits(settings_.stopBits)));
    apply(port_.setFlowControl(QSerialPort::NoFlowControl));
    if (configFailed) {
        Report(QString::asprintf("SetCommState() Failed: %ld", static_cast<long>(port_.error())));
        reopening_ = false;
        return kConfigFailed;  // the port stays open, as it always did
    }
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    port_.clearError();
    reopening_ = false;
    return kOk;
}

int CCommPort::Close() {
    reopenTimer_.stop();
    if (!port_.isOpen()) return 0;
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.clear();
    port_.close();
    port_.clearError();
    return 1;
}

bool CCommPort::IsOpen() const { return port_.isOpen(); }

int CCommPort::Write(std::string_view bytes) {
    if (!port_.isOpen()) return kNotOpen;
    const qint64 n = port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (n < 0) {
        Report(QString::asprintf("WriteFile Failed: %d", static_cast<int>(port_.error())));
        return kWriteFailed;
    }
    return static_cast<int>(n);
}

int CCommPort::Read(char* buffer, int count) {
    if (!port_.isOpen()) return kNotOpen;
    if (count <= 0) return 0;
    const qint64 n = port_.read(buffer, count);
    return n < 0 ? kReadFailed : static_cast<int>(n);
}

int CCommPort::WriteByte(std::uint8_t value) {
    const char c = static_cast<char>(value);
    const int n = Write(std::string_view(&c, 1));
    return n == 1 ? 1 : (n < 0 ? n : kWriteFailed);
}

int CCommPort::ReadByte(std::uint8_t& value) {
    char c = 0;
    const int n = Read(&c, 1);
    if (n == 1) value = static_cast<std::uint8_t>(c);
    return n == 1 ? 1 : (n < 0 ? n : kReadFailed);
}

int CCommPort::BytesWaiting() const {
    if (!port_.isOpen()) return kNotOpen;
    const qint64 n = port_.bytesAvailable();
    return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

void CCommPort::Purge() {
    if (!port_.isOpen()) return;
    port_.clear();
}

void CCommPort::OnReadyRead() {
    const int n = BytesWaiting();
    if (n <= 0) return;
    // Input that piles up faster than it is drained is dropped unread, so a
    // flooding device can never grow the program's memory.
    if (overflow_.ShouldPurge(n)) {
        Purge();
        return;
    }
    if (!reader_) {
        emit DataWaiting(n);
        return;
    }
    chunk_.resize(static_cast<std::size_t>(chunkBytes_));
    while (port_.isOpen() && port_.bytesAvailable() > 0) {
        const int got = Read(chunk_.data(), chunkBytes_);
        if (got <= 0) break;
        reader_(std::string_view(chunk_.data(), static_cast<std::size_t>(got)));
    }
}

void CCommPort::OnError(QSerialPort::SerialPortError error) {
    if (error == QSerialPort::NoError) return;  // emitted on every open
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError &&
        error != QSerialPort::WriteError) {
        return;
    }
    if (!port_.isOpen()) return;
    // Left open, a vanished device repeats its error endlessly: close at once.
    const QString reason = port_.errorString();
    port_.close();
    port_.clearError();
    emit PortLost(QStringLiteral("%1: %2").arg(deviceName_, reason));
    if (autoReopen_) reopenTimer_.start();
}

void CCommPort::TryReopen() {
    if (port_.isOpen()) {
        reopenTimer_.stop();
        return;
    }
    if (OpenDevice(true) == kOk) {
        reopenTimer_.stop();
        emit PortRestored();
    } else {
        port_.close();
    }
}

}  // namespace kavrel
