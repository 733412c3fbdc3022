/*
 * Simulates the device side of a boot loader talking to a PC. It announces itself on a timer until
 * the PC answers the announcement. After that, "PM" starts programming, in which Intel HEX records
 * fill an address-to-byte image, and "BS" or the end-of-file record starts the firmware, after
 * which every byte is ignored. Receive appends one reply per verdict. The fault fields make it
 * answer "C" or "F" at a chosen line, or refuse the erase.
 */
#include "sim/boot_loader.h"

#include "sim/intel_hex_record.h"

namespace kavrel::sim {

namespace {

constexpr char kHandshakeVersionMajor = 0x01;
constexpr char kHandshakeVersionMinor = 0x05;

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void BootLoader::Reset(std::int64_t nowMs) {
    state_ = State::kAnnouncing;
    // Set to the current time, so the first announcement is due at once.
    nextAnnounceMs_ = nowMs;
    recent_.clear();
    line_.clear();
    inLine_ = false;
    lineTooLong_ = false;
    lines_ = 0;
    baseAddress_ = 0;
    image_.clear();
    endOfFile_ = false;
}

bool BootLoader::TakeAnnouncement(std::int64_t nowMs) {
    if (state_ != State::kAnnouncing || nowMs < nextAnnounceMs_) {
        return false;
    }
    // With start time 0 and period P, the next call returns true only from time P on.
    nextAnnounceMs_ = nowMs + kAnnouncePeriodMs;
    return true;
}

std::int64_t BootLoader::NextAnnouncementMs() const {
    // INT64_MAX when not announcing, so a timer waiting on it never fires.
    return state_ == State::kAnnouncing ? nextAnnounceMs_ : INT64_MAX;
}

void BootLoader::Receive(std::string_view bytes, std::vector<std::string>& replies) {
    for (char c : bytes) {
        if (state_ == State::kStarted) {
            return;
        }
        // A ':' opens a record, and every byte up to '\n' belongs to it, with '\r' dropped. Bytes
        // outside a record fall through to the checks below.
        if (state_ == State::kProgramming && (inLine_ || c == ':')) {
            if (c == ':') {  // a record always starts afresh
                inLine_ = true;
                lineTooLong_ = false;
                line_.clear();
            }
            if (c == '\n') {
                HandleLine(replies);
                inLine_ = false;
                line_.clear();
            } else if (c != '\r') {
                // Bytes past kMaxLine are dropped, and the whole line is answered "C" when it
                // ends.
                if (line_.size() < kMaxLine) {
                    line_.push_back(c);
                } else {
                    lineTooLong_ = true;
                }
            }
            continue;
        }
        if (state_ == State::kProgramming && c == '\n') {
            // The PC waits for a verdict after every line end, blank lines too.
            ++lines_;
            replies.emplace_back("0");
            continue;
        }
        // This covers programming too, so "PM" or "BS" can arrive between records.
        ScanCommand(c, replies);
    }
}

void BootLoader::ScanCommand(char c, std::vector<std::string>& replies) {
    recent_.push_back(c);
    // Only the last 8 bytes are kept, so a command is matched only if it fits within them.
    if (recent_.size() > 8) {
        recent_.erase(0, recent_.size() - 8);
    }
    if (EndsWith(recent_, kAnnouncement)) {
        // The handshake: status byte first. Answered again if the PC repeats it.
        const char status = flashFaultLine_ > 0 ? 0x01 : 0x00;
        replies.push_back(std::string{status, kHandshakeVersionMajor, kHandshakeVersionMinor});
        if (state_ == State::kAnnouncing) {
            state_ = State::kHandshaken;
        }
        // Cleared after every match, so the same bytes cannot match a second time.
        recent_.clear();
    } else if (state_ == State::kAnnouncing) {
        return;  // nothing else counts before the handshake
    } else if (EndsWith(recent_, "PM") && eraseFault_) {
        replies.emplace_back("F");
        recent_.clear();
    } else if (EndsWith(recent_, "PM")) {
        // Erase and get ready for a new image.
        image_.clear();
        endOfFile_ = false;
        baseAddress_ = 0;
        lines_ = 0;
        state_ = State::kProgramming;
        replies.emplace_back("0");
        recent_.clear();
    } else if (EndsWith(recent_, "BS")) {
        state_ = State::kStarted;
        recent_.clear();
    }
}

void BootLoader::HandleLine(std::vector<std::string>& replies) {
    ++lines_;
    IntelHexRecord record;
    // Lines count from 1 after each "PM", blank lines included; the checksum fault replaces that
    // line's verdict with "C".
    const bool damaged = checksumFaultLine_ > 0 && lines_ == checksumFaultLine_;
    if (damaged || lineTooLong_ || ParseIntelHexLine(line_, record) != HexLineStatus::kOk) {
        replies.emplace_back("C");
        // A refused record stores nothing and changes no state; the PC may send it again.
        return;
    }
    if (flashFaultLine_ > 0 && lines_ == flashFaultLine_) {
        replies.emplace_back("F");
        return;
    }
    switch (record.type) {
        case kHexData:
            for (std::size_t i = 0; i < record.data.size(); ++i) {
                // With base 0x10000, record address 0x0100 and i = 2, the byte lands at 0x10102; a
                // repeated address overwrites the earlier byte.
                image_[baseAddress_ + record.address + static_cast<std::uint32_t>(i)] =
                    record.data[i];
            }
            break;
        case kHexExtendedSegmentAddress:
        case kHexExtendedLinearAddress:
            // Address records whose data is not exactly two bytes are ignored, and the base stays
            // as it was.
            if (record.data.size() == 2) {
                const std::uint32_t v =
                    static_cast<std::uint32_t>(record.data[0] << 8 | record.data[1]);
                // For data bytes 0x12 0x34, a linear record sets the base to 0x12340000 and a
                // segment record sets it to 0x12340.
                baseAddress_ = record.type == kHexExtendedLinearAddress ? v << 16 : v << 4;
            }
            break;
        case kHexEndOfFile:
            endOfFile_ = true;
            break;
        default:  // start addresses: nothing to program
            break;
    }
    // The end-of-file record is answered "\n" instead of "0" only when endOfFileLf_ is set.
    replies.emplace_back(endOfFile_ && endOfFileLf_ ? "\n" : "0");
    if (endOfFile_) {
        // Any bytes after this are ignored by Receive, since the state is now kStarted.
        state_ = State::kStarted;  // the new firmware starts
    }
}

}  // namespace kavrel::sim
