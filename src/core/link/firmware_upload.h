#pragma once
// The firmware upload after the boot loader has been claimed (see
// FirmwareAnnouncementWatcher). The protocol on the PC side is all here:
//   - "PM" asks the boot loader to clear the flash; it answers "0" when ready
//     or "F" when the flash cannot be written.
//   - The HEX file then goes out line by line, exactly as stored. After each
//     LF the boot loader answers one verdict byte: "0" accepted, "F" flash
//     write failure, "C" the line arrived damaged and is sent again. Any
//     other byte counts as accepted.
//   - Once the end-of-file record (type 01) has gone out, an LF verdict means
//     the new firmware has started: the upload is complete even if the file
//     goes on.
// Every wait for the boot loader, and every write that keeps failing, gives
// up after kReplyTimeoutMs; a line the boot loader keeps refusing is given up
// after kMaxResends resends. No state outlives the upload.
//
// Event-driven: the owner feeds the bytes the port receives and calls Tick
// every few tens of milliseconds; nothing here blocks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/link/firmware_hex_file.h"
#include "core/link/serial_link.h"
#include "core/util/clock.h"

namespace kavrel {

class FirmwareUpload {
public:
    enum Result : int {
        kSuccess = 0,
        kFlashFailure = -1,
        kTimedOut = -2,
        kChecksumErrorsPersist = -3,
    };
    enum class Phase {
        kNotStarted,
        kClearing,        // "PM" sent, waiting for the boot loader's "0"
        kSending,         // a line is being written
        kWaitingVerdict,  // a line has gone out, waiting for its verdict
        kFinished,
    };

    static constexpr std::string_view kClearFlash = "PM";
    static constexpr char kVerdictOk = '0';
    static constexpr char kVerdictFlashFailure = 'F';
    static constexpr char kVerdictChecksumError = 'C';
    static constexpr std::int64_t kReplyTimeoutMs = 5000;
    static constexpr int kMaxResends = 5;
    // Bytes received while a line is still being written wait here for
    // their turn as verdicts; a flood beyond this is dropped.
    static constexpr std::size_t kMaxUnreadBytes = 4096;

    static constexpr char kClearingText[] = "Clearing Sensor...";
    static constexpr char kChecksumErrorText[] = "Checksum Error";

    // `file` must outlive the upload.
    FirmwareUpload(SerialLink& port, const Clock& clock, const FirmwareHexFile& file);

    // Sends "PM" and starts waiting for readiness.
    void Start();
    // Bytes received from the boot loader, any number at a time.
    void Feed(std::string_view bytes);
    // Retries a failed write and ends waits that have run out of time.
    void Tick();

    Phase CurrentPhase() const { return phase_; }
    bool Finished() const { return phase_ == Phase::kFinished; }
    // One of Result; meaningful once Finished().
    int ResultCode() const { return result_; }
    // 0..100 from the bytes the boot loader has taken of the file's size;
    // exactly 100 once the upload has succeeded.
    int Percent() const;
    // Lines the boot loader accepted, lines sent again after a "C", and
    // lines that drew a "C" at all.
    int LinesAccepted() const { return linesAccepted_; }
    int Resends() const { return resends_; }
    int ChecksumErrors() const { return checksumErrors_; }
    // True from the boot loader's "0" after "PM" until the end.
    bool Programming() const { return programming_; }

    // "Clearing Sensor..." or "Uploading New Firmware..\nPercent Complete: N".
    std::string StatusText() const;
    // The operator's message for a result: "Update Successful!", "Flash
    // Write Failure", "Sensor Timed Out\nAborting..", "Checksum errors persist".
    static std::string ResultText(int result);

private:
    void Process();
    void OnVerdict(char verdict);
    void SendLine(std::size_t index, bool resend);
    void Write(std::string_view bytes);
    void AfterWrite();
    void Finish(int result);

    SerialLink& port_;
    const Clock& clock_;
    const FirmwareHexFile& file_;
    Phase phase_ = Phase::kNotStarted;
    int result_ = kSuccess;
    bool programming_ = false;

    std::string unread_;
    std::size_t announcementMatch_ = 0;  // of a late "$FISH" while clearing
    std::string pending_;                // bytes of the current write not yet taken by the port
    std::int64_t waitStartMs_ = 0;
    std::int64_t writeFailingSinceMs_ = -1;

    std::size_t line_ = 0;  // the line being sent or waiting for its verdict
    int resendsOfLine_ = 0;
    bool endRecordSent_ = false;
    std::size_t bytesDone_ = 0;
    int linesAccepted_ = 0;
    int resends_ = 0;
    int checksumErrors_ = 0;
};

}  // namespace kavrel
