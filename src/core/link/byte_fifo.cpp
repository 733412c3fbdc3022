/*
 * Implements the queue over one fixed vector. Append writes at count_; Peek, Take, Skip and
 * FindSequence read or advance readPos_. Compact slides the unread tail to the front when an
 * append would run past the end. Room counts consumed bytes as free, so any append that Room
 * allows fits once that compaction has run.
 */
#include "core/link/byte_fifo.h"

#include <algorithm>
#include <cstring>

namespace kavrel {

int CByteFifo::Allocate(int capacity) {
    Free();
    if (capacity < 1) return 0;
    data_.assign(static_cast<std::size_t>(capacity), '\0');
    return 1;
}

void CByteFifo::Free() {
    data_.clear();
    data_.shrink_to_fit();
    count_ = readPos_ = 0;
}

int CByteFifo::Peek(std::span<char> dst) const {
    // All or nothing: asking for more than is unread copies nothing and returns 0.
    if (dst.empty() || dst.size() > static_cast<std::size_t>(Available())) return 0;
    std::memcpy(dst.data(), data_.data() + readPos_, dst.size());
    return static_cast<int>(dst.size());
}

int CByteFifo::Take(std::span<char> dst) {
    const int n = Peek(dst);
    readPos_ += static_cast<std::size_t>(n);
    return n;
}

int CByteFifo::Skip(int n) {
    const int skipped = std::clamp(n, 0, Available());
    readPos_ += static_cast<std::size_t>(skipped);
    return skipped;
}

int CByteFifo::Compact(int k) {
    if (k < 0 || static_cast<std::size_t>(k) > count_) return -1;
    const std::size_t from = static_cast<std::size_t>(k);
    std::memmove(data_.data(), data_.data() + from, count_ - from);
    count_ -= from;
    readPos_ = 0;
    return 0;
}

int CByteFifo::Append(std::string_view src) {
    if (src.empty()) return 0;
    if (src.size() > static_cast<std::size_t>(Room())) return -1;
    // With capacity 8, count_ 8 and readPos_ 6, Room is 6, so appending 3 compacts to count_ 2 and
    // writes bytes 2..4.
    if (count_ + src.size() > data_.size()) Compact(static_cast<int>(readPos_));
    std::memcpy(data_.data() + count_, src.data(), src.size());
    count_ += src.size();
    return static_cast<int>(src.size());
}

int CByteFifo::FindSequence(std::string_view pattern, bool consume) {
    if (pattern.empty()) return -1;
    const std::size_t at = Unread().find(pattern);
    if (at == std::string_view::npos) return -1;
    // The read position lands on the match's first byte, so the pattern itself stays unread.
    if (consume) readPos_ += at;
    return static_cast<int>(at);
}

}  // namespace kavrel
