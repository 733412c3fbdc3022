#pragma once
// The sensor's boot loader. After a reset into it, it announces itself with
// "$FISH" every 200 ms until the PC answers with "$FISH"; it then replies
// three bytes: a status byte (0x00 when the flash is healthy) and its version
// (major, minor). From there:
//   "BS"        leave the boot loader and start the sensor firmware;
//   "PM"        erase the flash and reply "0" when ready for the image;
//   HEX lines   one verdict byte per line: "0" accepted, "C" bad line (the
//               PC resends it), "F" the flash could not be written.
// After the end-of-file record has been accepted the new firmware starts.
// Pure state machine: bytes and time in, bytes out.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kavrel::sim {

class BootLoader {
public:
    static constexpr std::int64_t kAnnouncePeriodMs = 200;
    static constexpr std::string_view kAnnouncement = "$FISH";

    enum class State { kAnnouncing, kHandshaken, kProgramming, kStarted };

    // Resets into the boot loader: announcing, nothing programmed yet.
    void Reset(std::int64_t nowMs);

    // Bytes from the PC. Replies are appended to `replies`, one string per
    // reply so that each can be delayed or dropped on its own.
    void Receive(std::string_view bytes, std::vector<std::string>& replies);

    // True when an announcement is due at `nowMs`; advances the schedule.
    bool TakeAnnouncement(std::int64_t nowMs);
    std::int64_t NextAnnouncementMs() const;

    // `fault flash N`: with N >= 1 the handshake reports a flash failure and
    // the N-th HEX line after "PM" is refused with "F"; 0 switches it off.
    void SetFlashFault(int lineNumber) { flashFaultLine_ = lineNumber; }
    // `fault erase 1`: "PM" is answered "F", the flash cannot be cleared.
    void SetEraseFault(bool on) { eraseFault_ = on; }
    // `fault line-checksum N`: the N-th HEX line after "PM" arrives damaged
    // once and is answered "C"; its resend is taken. 0 switches it off.
    void SetLineChecksumFault(int lineNumber) { checksumFaultLine_ = lineNumber; }
    // `fault eof-lf 1`: the end-of-file record is answered with an LF (the
    // new firmware starting at once) instead of "0".
    void SetEndOfFileLf(bool on) { endOfFileLf_ = on; }

    State CurrentState() const { return state_; }
    // Data bytes received (distinct addresses) and whether the end-of-file
    // record arrived.
    std::size_t ImageSize() const { return image_.size(); }
    bool EndOfFileSeen() const { return endOfFile_; }
    const std::map<std::uint32_t, std::uint8_t>& Image() const { return image_; }
    int LinesReceived() const { return lines_; }

private:
    static constexpr std::size_t kMaxLine = 600;  // a 255-byte record is 521 characters

    void HandleLine(std::vector<std::string>& replies);
    void ScanCommand(char c, std::vector<std::string>& replies);

    State state_ = State::kStarted;
    std::int64_t nextAnnounceMs_ = 0;
    std::string recent_;  // last bytes outside a HEX line, to spot "$FISH", "PM", "BS"
    std::string line_;
    bool inLine_ = false;
    bool lineTooLong_ = false;
    int flashFaultLine_ = 0;
    bool eraseFault_ = false;
    int checksumFaultLine_ = 0;
    bool endOfFileLf_ = false;
    int lines_ = 0;
    std::uint32_t baseAddress_ = 0;
    std::map<std::uint32_t, std::uint8_t> image_;
    bool endOfFile_ = false;
};

}  // namespace kavrel::sim
