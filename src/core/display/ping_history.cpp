#include "core/display/ping_history.h"

#include <algorithm>
#include <cstring>

namespace kavrel {

PingHistory::PingHistory(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void PingHistory::Add(std::span<const std::uint8_t> data, const PingMeta& meta) {
    const std::size_t slot = Slot(total_);
    // The ring grows with the pings until it is full; no memory is taken for
    // pings that never came.
    if (slot >= meta_.size()) {
        // Grown by doubling, but never past the capacity: the bound stated
        // for the history holds at every moment, not only once it is full.
        if (slot + 1 > meta_.capacity()) {
            const std::size_t want =
                std::min(std::max<std::size_t>(meta_.capacity() * 2, 64), capacity_);
            meta_.reserve(want);
            samples_.reserve(want * kHistoryPingBytes);
        }
        meta_.resize(slot + 1);
        samples_.resize((slot + 1) * kHistoryPingBytes);
    }
    const std::size_t n = std::min(data.size(), kHistoryPingBytes);
    std::uint8_t* dst = samples_.data() + slot * kHistoryPingBytes;
    if (n > 0) std::memcpy(dst, data.data(), n);
    std::memset(dst + n, 0, kHistoryPingBytes - n);
    meta_[slot] = meta;
    meta_[slot].bytes = static_cast<std::uint16_t>(n);
    ++total_;
    size_ = std::min(size_ + 1, capacity_);
    DropOldAnnotations();
}

void PingHistory::Annotate(std::string_view text) {
    if (total_ == 0 || text.empty()) return;
    annotations_.push_back({total_ - 1, std::string(text)});
}

void PingHistory::DropOldAnnotations() {
    const std::uint64_t first = FirstSerial();
    const auto keep =
        std::find_if(annotations_.begin(), annotations_.end(),
                     [first](const HistoryAnnotation& a) { return a.serial >= first; });
    annotations_.erase(annotations_.begin(), keep);
}

void PingHistory::Clear() {
    size_ = 0;
    annotations_.clear();
}

std::span<const std::uint8_t> PingHistory::Samples(std::uint64_t serial) const {
    if (!Holds(serial)) return {};
    const std::size_t slot = Slot(serial);
    return {samples_.data() + slot * kHistoryPingBytes, meta_[slot].bytes};
}

PingMeta PingHistory::Meta(std::uint64_t serial) const {
    if (!Holds(serial)) return {};
    return meta_[Slot(serial)];
}

std::size_t PingHistory::MemoryBytes() const {
    return samples_.capacity() + meta_.capacity() * sizeof(PingMeta);
}

}  // namespace kavrel
