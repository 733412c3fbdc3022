/*
 * Send drops or delays replies, and otherwise passes bytes to Emit, which corrupts, truncates and
 * bursts sentences before they go into the write list. Advance releases delayed items and overdue
 * bursts. TakeWrites swaps the write list out. NextEventMs says when Advance next has work, so it
 * must be called by then.
 */
#include "sim/output_shaper.h"

#include <algorithm>
#include <string_view>

namespace kavrel::sim {

void OutputShaper::Send(std::string bytes, Kind kind, std::int64_t nowMs) {
    // Only command replies and boot replies can be dropped or delayed. Only reply and data
    // sentences can be corrupted, cut or bursted.
    const bool isReply = kind == Kind::kReply || kind == Kind::kBootReply;
    const bool isSentence = kind == Kind::kReply || kind == Kind::kData;
    if (isReply && faults_.dropReplies > 0) {
        --faults_.dropReplies;
        return;
    }
    if (isReply && faults_.replyDelayMs > 0) {
        delayed_.push_back({nowMs + faults_.replyDelayMs, std::move(bytes), isSentence});
        return;
    }
    Emit(std::move(bytes), isSentence, nowMs);
}

void OutputShaper::Emit(std::string bytes, bool isSentence, std::int64_t nowMs) {
    if (!isSentence) {
        FlushBurst();  // keep the order of everything sent
        writes_.push_back(std::move(bytes));
        return;
    }
    // A sentence ends "*HH\r\n": the checksum digits stand 4 and 3 from the end.
    if (faults_.checksum > 0 && bytes.size() >= 7 && rng_.Uniform() < faults_.checksum) {
        // Any other pair of valid digits will do: move the first digit on by 5.
        static constexpr std::string_view kHex = "0123456789ABCDEF";
        char& digit = bytes[bytes.size() - 4];
        const std::size_t v = kHex.find(digit);
        // A character not in the table, such as a lowercase digit, counts as 0 and becomes '5'.
        // For 'A' (10) the new digit is (10+5)%16, which is 'F'.
        digit = kHex[((v == std::string_view::npos ? 0 : v) + 5) % 16];
    }
    if (faults_.truncate > 0 && bytes.size() > 16 && rng_.Uniform() < faults_.truncate) {
        // Cut somewhere after the id, before the checksum; the line still ends.
        const std::size_t keep = 10 + static_cast<std::size_t>(rng_.Next() % (bytes.size() - 15));
        bytes.resize(keep);
        bytes += "\r\n";
    }
    if (faults_.burst > 1) {
        if (burstCount_ == 0) {
            burstStartMs_ = nowMs;
        }
        burst_ += bytes;
        if (++burstCount_ >= faults_.burst) {
            FlushBurst();
        }
        return;
    }
    FlushBurst();
    writes_.push_back(std::move(bytes));
}

void OutputShaper::FlushBurst() {
    if (burstCount_ > 0) {
        writes_.push_back(std::move(burst_));
        burst_.clear();
        burstCount_ = 0;
    }
}

void OutputShaper::Advance(std::int64_t nowMs) {
    while (!delayed_.empty() && delayed_.front().dueMs <= nowMs) {
        Delayed d = std::move(delayed_.front());
        delayed_.pop_front();
        Emit(std::move(d.bytes), d.isSentence, nowMs);
    }
    // A pending burst also goes out at the next Advance once bursting has been switched off.
    if (burstCount_ > 0 && (faults_.burst <= 1 || nowMs - burstStartMs_ >= kBurstFlushMs)) {
        FlushBurst();
    }
}

std::vector<std::string> OutputShaper::TakeWrites() {
    std::vector<std::string> out;
    out.swap(writes_);
    return out;
}

std::int64_t OutputShaper::NextEventMs() const {
    // INT64_MAX means nothing is pending.
    std::int64_t next = INT64_MAX;
    if (!delayed_.empty()) {
        next = delayed_.front().dueMs;
    }
    if (burstCount_ > 0) {
        next = std::min(next, burstStartMs_ + kBurstFlushMs);
    }
    return next;
}

void OutputShaper::Clear() {
    delayed_.clear();
    burst_.clear();
    burstCount_ = 0;
    writes_.clear();
}

}  // namespace kavrel::sim
