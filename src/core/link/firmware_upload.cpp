#include "core/link/firmware_upload.h"

#include "core/link/firmware_announcement_watcher.h"

namespace kavrel {

FirmwareUpload::FirmwareUpload(SerialLink& port, const Clock& clock, const FirmwareHexFile& file)
    : port_(port), clock_(clock), file_(file) {}

void FirmwareUpload::Start() {
    if (phase_ != Phase::kNotStarted) return;
    if (file_.Lines().empty()) {
        Finish(kSuccess);  // nothing to program: the flash is left alone
        return;
    }
    phase_ = Phase::kClearing;
    Write(kClearFlash);
}

void FirmwareUpload::Feed(std::string_view bytes) {
    if (phase_ == Phase::kNotStarted || phase_ == Phase::kFinished) return;
    const std::size_t room = kMaxUnreadBytes - unread_.size();
    unread_.append(bytes.substr(0, room));
    Process();
}

void FirmwareUpload::Tick() {
    if (phase_ == Phase::kNotStarted || phase_ == Phase::kFinished) return;
    const std::int64_t now = clock_.TickMs();
    if (!pending_.empty()) {
        Write(std::string(pending_));
        if (phase_ == Phase::kFinished) return;
        if (!pending_.empty()) {
            // The port takes nothing: unplugged, or gone.
            if (now - writeFailingSinceMs_ > kReplyTimeoutMs) Finish(kTimedOut);
            return;
        }
        Process();  // verdicts that came while the write was stuck
        return;
    }
    if (now - waitStartMs_ > kReplyTimeoutMs) Finish(kTimedOut);
}

int FirmwareUpload::Percent() const {
    if (phase_ == Phase::kFinished && result_ == kSuccess) return 100;
    const std::size_t size = file_.Bytes().size();
    if (size == 0) return 0;
    return static_cast<int>(bytesDone_ * 100 / size);
}

std::string FirmwareUpload::StatusText() const {
    if (!programming_) return kClearingText;
    return "Uploading New Firmware..\nPercent Complete: " + std::to_string(Percent());
}

std::string FirmwareUpload::ResultText(int result) {
    switch (result) {
        case kSuccess:
            return "Update Successful!";
        case kFlashFailure:
            return "Flash Write Failure";
        case kTimedOut:
            return "Sensor Timed Out\nAborting..";
        case kChecksumErrorsPersist:
            return "Checksum errors persist";
        default:
            return {};
    }
}

void FirmwareUpload::Process() {
    // Verdicts are read in the order they came, one per line, like the
    // driver's queue that held them.
    std::size_t used = 0;
    while (used < unread_.size() && pending_.empty()) {
        const char c = unread_[used];
        if (phase_ == Phase::kClearing) {
            ++used;
            // An announcement the boot loader sent just before it was claimed
            // may still be on its way; its "F" is no verdict.
            const std::string_view announcement = FirmwareAnnouncementWatcher::kBootAnnouncement;
            if (c == announcement[announcementMatch_]) {
                announcementMatch_ = (announcementMatch_ + 1) % announcement.size();
                continue;
            }
            announcementMatch_ = c == announcement[0] ? 1 : 0;
            if (announcementMatch_ > 0) continue;
            if (c == kVerdictFlashFailure) {
                Finish(kFlashFailure);
            } else if (c == kVerdictOk) {
                // Anything else here (the rest of the handshake reply) is
                // the boot loader's business.
                programming_ = true;
                line_ = 0;
                SendLine(0, false);
            }
        } else if (phase_ == Phase::kWaitingVerdict) {
            ++used;
            OnVerdict(c);
        } else {
            break;
        }
        if (phase_ == Phase::kFinished) return;  // Finish emptied the queue
    }
    unread_.erase(0, used);
}

void FirmwareUpload::OnVerdict(char verdict) {
    if (verdict == kVerdictFlashFailure) {
        Finish(kFlashFailure);
        return;
    }
    // While a line is being resent only "0" accepts it: a stray byte must not
    // let a damaged line pass.
    const bool resending = resendsOfLine_ > 0;
    if (verdict == kVerdictChecksumError || (resending && verdict != kVerdictOk)) {
        if (!resending) ++checksumErrors_;
        if (resendsOfLine_ >= kMaxResends) {
            Finish(kChecksumErrorsPersist);
            return;
        }
        ++resendsOfLine_;
        ++resends_;
        SendLine(line_, true);
        return;
    }
    const FirmwareHexFile::Line& l = file_.Lines()[line_];
    bytesDone_ += l.end - l.begin;
    ++linesAccepted_;
    resendsOfLine_ = 0;
    if (endRecordSent_ && verdict == '\n') {
        Finish(kSuccess);  // the new firmware has started
        return;
    }
    if (++line_ >= file_.Lines().size()) {
        Finish(kSuccess);
        return;
    }
    SendLine(line_, false);
}

void FirmwareUpload::SendLine(std::size_t index, bool resend) {
    std::string_view text = file_.LineText(index);
    if (resend) {
        // The boot loader starts a record afresh at its ":"; whatever stood
        // before it on the line is not sent again.
        const std::size_t colon = text.rfind(':');
        if (colon != std::string_view::npos) text.remove_prefix(colon);
    } else {
        // ":LLAAAATT": a "1" as the record type's second digit marks the
        // end-of-file record. A ":" starts the count again.
        std::size_t at = 0;
        for (char c : text) {
            if (c == ':') at = 0;
            if (++at == 9 && c == '1') endRecordSent_ = true;
        }
    }
    phase_ = Phase::kSending;
    Write(text);
}

void FirmwareUpload::Write(std::string_view bytes) {
    pending_.assign(bytes);
    const int n = pending_.empty() ? 0 : port_.Write(pending_);
    if (n > 0) {
        pending_.erase(0, static_cast<std::size_t>(n));
        writeFailingSinceMs_ = -1;
    }
    if (!pending_.empty()) {
        if (writeFailingSinceMs_ < 0) writeFailingSinceMs_ = clock_.TickMs();
        return;
    }
    writeFailingSinceMs_ = -1;
    AfterWrite();
}

void FirmwareUpload::AfterWrite() {
    waitStartMs_ = clock_.TickMs();
    if (phase_ != Phase::kSending) return;  // "PM" is out: wait for readiness
    const FirmwareHexFile::Line& l = file_.Lines()[line_];
    if (l.endsWithLf) {
        phase_ = Phase::kWaitingVerdict;
        return;
    }
    // Only the last line can lack its LF; the boot loader has no verdict
    // for it, and the file is done.
    bytesDone_ += l.end - l.begin;
    Finish(kSuccess);
}

void FirmwareUpload::Finish(int result) {
    phase_ = Phase::kFinished;
    result_ = result;
    unread_.clear();
    pending_.clear();
}

}  // namespace kavrel
