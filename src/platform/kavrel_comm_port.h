#pragma once
// The sensor's serial ports. CKavrelCommPort is the sensor port of normal
// operation: fixed line settings (57600 baud, 8 data bits, no parity, one
// stop bit, a 64000-byte input queue) and reads of up to 4095 bytes, each
// handed on for sentence assembly. CKavrelCommFirmwarePort is the same port
// during a firmware update: it only waits for the boot loader to announce
// itself, claims it, and then leaves the line to the upload.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/link/firmware_announcement_watcher.h"
#include "platform/comm_port.h"

namespace kavrel {

class CKavrelCommPort : public CCommPort {
    Q_OBJECT
public:
    static constexpr int kBaudRate = 57600;
    static constexpr int kReadChunkBytes = 4095;

    explicit CKavrelCommPort(QObject* parent = nullptr) : CCommPort(parent) {}

    // The sensor's line settings.
    static PortSettings SensorSettings();
    int OpenSensor(const QString& deviceName) { return Open(deviceName, SensorSettings()); }
    // Every chunk read from the sensor goes to `assemble`.
    void SetAssembler(std::function<void(std::string_view)> assemble) {
        SetReader(std::move(assemble), kReadChunkBytes);
    }
};

class CKavrelCommFirmwarePort : public CKavrelCommPort {
    Q_OBJECT
public:
    explicit CKavrelCommFirmwarePort(QObject* parent = nullptr);

    // Opens the port and waits for the boot loader's "$FISH".
    int Open(const QString& deviceName, const PortSettings& settings) override;
    // Once the boot loader is claimed, the bytes it sends go to `reader`;
    // those that came before it was set are handed over at once.
    void SetUploadReader(std::function<void(std::string_view)> reader);

signals:
    // The boot loader has been claimed; start the upload about 100 ms later.
    void LaunchFirmwareDownload();

private:
    // Bytes after the claim that no upload has taken yet (the handshake
    // reply, early verdicts); bounded, as a driver queue would be.
    static constexpr std::size_t kMaxHeldBytes = 4096;

    std::unique_ptr<FirmwareAnnouncementWatcher> watcher_;
    std::function<void(std::string_view)> uploadReader_;
    std::string held_;
};

}  // namespace kavrel
