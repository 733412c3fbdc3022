#pragma once
// CByteFifo: the byte queue of the sensor port reader. A linear buffer of
// fixed capacity with a read position: bytes before `readPos` are consumed
// and are reclaimed by compacting when an append needs the room. It never
// grows past its capacity; the reader decides what to drop when it is full.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace kavrel {

class CByteFifo {
public:
    CByteFifo() = default;
    explicit CByteFifo(int capacity) { Allocate(capacity); }

    // Frees old storage and allocates `capacity` bytes, empty. 0 when the
    // capacity is below 1, else 1.
    int Allocate(int capacity);
    void Free();
    // Empties the queue, keeping the storage.
    void Clear() { count_ = readPos_ = 0; }

    int Capacity() const { return static_cast<int>(data_.size()); }
    // Unread bytes.
    int Available() const { return static_cast<int>(count_ - readPos_); }
    // Room an append of that size can use, after compacting.
    int Room() const { return Capacity() - Available(); }
    // The unread bytes; valid until the next Append, Compact or Allocate.
    std::string_view Unread() const { return {data_.data() + readPos_, count_ - readPos_}; }

    // Copies dst.size() unread bytes; 0 when dst is empty or more than
    // Available(), else the count. Take also consumes them.
    int Peek(std::span<char> dst) const;
    int Take(std::span<char> dst);
    // Consumes n unread bytes (fewer if fewer are stored); returns the count.
    int Skip(int n);
    // Moves the bytes from index k to the start: count -= k, readPos = 0.
    // -1 when k is negative or beyond the stored bytes.
    int Compact(int k);
    // Appends all of `src`, compacting consumed bytes away when needed.
    // Returns the count, 0 for nothing, or -1 (nothing appended) when it
    // does not fit.
    int Append(std::string_view src);
    // Offset of `pattern` in the unread bytes, or -1. With `consume` the read
    // position moves onto the match. Nothing is consumed without a match.
    int FindSequence(std::string_view pattern, bool consume);

private:
    std::vector<char> data_;
    std::size_t count_ = 0;
    std::size_t readPos_ = 0;
};

}  // namespace kavrel
