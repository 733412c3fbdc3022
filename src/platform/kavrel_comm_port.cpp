/*
 * Supplies the sensor's fixed line settings and the firmware port's reader. Before the claim, each
 * chunk the port reads goes to the announcement watcher. After the claim it goes to the upload
 * reader or, until one is set, into a bounded holding buffer that SetUploadReader hands over.
 */
#include "platform/kavrel_comm_port.h"

#include <QTimer>

#include "core/link/input_overflow_guard.h"

namespace kavrel {
namespace {
// The boot loader needs a moment after it has been claimed.
constexpr int kLaunchDelayMs = 100;
}  // namespace

PortSettings CKavrelCommPort::SensorSettings() {
    PortSettings s;
    s.baudRate = kBaudRate;
    s.parity = 0;
    s.byteSize = 8;
    s.stopBits = 0;
    s.inQueueSize = kSensorInputQueueBytes;
    s.outQueueSize = 4096;
    return s;
}

CKavrelCommFirmwarePort::CKavrelCommFirmwarePort(QObject* parent) : CKavrelCommPort(parent) {}

int CKavrelCommFirmwarePort::Open(const QString& deviceName, const PortSettings& settings) {
    // A fresh watcher on each Open means every open waits for a new announcement, with no claim
    // carried over.
    watcher_ = std::make_unique<FirmwareAnnouncementWatcher>(*this);
    uploadReader_ = nullptr;
    held_.clear();
    SetReader(
        [this](std::string_view bytes) {
            if (watcher_->Claimed()) {
                if (uploadReader_) {
                    uploadReader_(bytes);
                } else {
                    // held_ never exceeds kMaxHeldBytes: with 4000 bytes held and 200 arriving, 96
                    // are kept; once full, nothing more is kept.
                    held_.append(bytes.substr(0, kMaxHeldBytes - held_.size()));
                }
            } else if (watcher_->Feed(bytes)) {
                QTimer::singleShot(kLaunchDelayMs, this,
                                   &CKavrelCommFirmwarePort::LaunchFirmwareDownload);
            }
        },
        kReadChunkBytes);
    return CCommPort::Open(deviceName, settings);
}

void CKavrelCommFirmwarePort::SetUploadReader(std::function<void(std::string_view)> reader) {
    uploadReader_ = std::move(reader);
    if (uploadReader_ && !held_.empty()) {
        // The bytes are moved into a local and held_ is emptied before the call, so the reader
        // gets them exactly once.
        const std::string early = std::move(held_);
        held_.clear();
        uploadReader_(early);
    }
}

}  // namespace kavrel
