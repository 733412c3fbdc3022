#pragma once
// CCommPort: the program's serial port, on QSerialPort. Reading is driven by
// readyRead on the UI thread: the port announces how many bytes wait and the
// owner reads them itself. Failures the operator must know about are emitted
// as Failure(text) with the program's fixed texts; the owner decides how to
// show them (message box, or stderr when headless).
//
// Beyond the old port class: when the device goes away (a USB adapter pulled,
// a cable hangup) the port closes itself, says so, and tries to reopen the
// same device every two seconds until it is back.

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/link/input_overflow_guard.h"
#include "core/link/serial_link.h"

namespace kavrel {

// Line settings as the settings store holds them: parity 0 none, 1 odd,
// 2 even, 3 mark, 4 space; stop bits 0 one, 1 one and a half, 2 two.
struct PortSettings {
    int baudRate = 57600;
    int parity = 0;
    int byteSize = 8;
    int stopBits = 0;
    int inQueueSize = 32000;
    int outQueueSize = 4096;
};

class CCommPort : public QObject, public SerialLink {
    Q_OBJECT
public:
    enum Result : int {
        kOk = 0,
        kOpenFailed = -1,
        kConfigFailed = -3,
        kWriteFailed = -4,
        kNotOpen = -5,
        kReadFailed = -6,
        kStatusFailed = -7,
        kEventMaskFailed = -9,
    };
    static constexpr int kReopenIntervalMs = 2000;

    explicit CCommPort(QObject* parent = nullptr);
    ~CCommPort() override;

    // 0, -1 (cannot open) or -3 (line settings refused). An open port is
    // closed first. Settings a pseudo-terminal cannot take (parity, odd data
    // sizes, DTR/RTS) are warnings, not failures.
    virtual int Open(const QString& deviceName, const PortSettings& settings);
    // 1 if a port was open, else 0. Stops any pending reopen.
    virtual int Close();

    bool IsOpen() const override;
    int Write(std::string_view bytes) override;
    int Read(char* buffer, int count);
    int WriteByte(std::uint8_t value);
    int ReadByte(std::uint8_t& value);
    int BytesWaiting() const;
    void Purge();

    QString DeviceName() const { return deviceName_; }
    // Purge threshold: 80 % of the input queue.
    std::int64_t OverflowThreshold() const { return overflow_.Threshold(); }
    // Silent ports report failures only through results (used by probes).
    void SetSilent(bool silent) { silent_ = silent; }
    // Off by default; the program's sensor, NMEA and event ports turn it on.
    void SetAutoReopen(bool on) { autoReopen_ = on; }
    bool ReopenPending() const { return reopenTimer_.isActive(); }
    // Keeps trying to open the last device every two seconds (for a device
    // that is not there yet, e.g. a USB adapter plugged in later).
    void StartReopening() {
        if (!port_.isOpen() && !deviceName_.isEmpty()) reopenTimer_.start();
    }
    // Bytes dropped by overflow purges since the port was opened.
    std::int64_t PurgedBytes() const { return overflow_.PurgedBytes(); }
    // When set, the port drains itself: every waiting byte is read, in
    // chunks of at most `chunkBytes`, and handed to the callback in order.
    void SetReader(std::function<void(std::string_view)> reader, int chunkBytes) {
        reader_ = std::move(reader);
        chunkBytes_ = chunkBytes > 0 ? chunkBytes : 255;
    }

signals:
    // Bytes are waiting to be read (after the overflow rule was applied).
    void DataWaiting(int count);
    // A failure text for the operator, e.g. "Unable to open serial port: ...".
    void Failure(const QString& message);
    // The device went away and the port closed itself; reopen attempts follow
    // when auto-reopen is on.
    void PortLost(const QString& reason);
    // A lost port was opened again.
    void PortRestored();

protected:
    QSerialPort port_;

private:
    void OnReadyRead();
    void OnError(QSerialPort::SerialPortError error);
    void TryReopen();
    void Report(const QString& message);
    int OpenDevice(bool reopening);

    QString deviceName_;
    PortSettings settings_;
    QTimer reopenTimer_;
    InputOverflowGuard overflow_{32000};
    std::function<void(std::string_view)> reader_;
    int chunkBytes_ = 255;
    std::vector<char> chunk_;
    bool silent_ = false;
    bool autoReopen_ = false;
    bool reopening_ = false;
};

}  // namespace kavrel
