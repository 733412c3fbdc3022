#pragma once
// The echogram's memory: the latest pings of one channel, kept packed as they
// arrive (two 4-bit samples per byte, half a byte per sample) with a few
// facts about each, so the picture can be drawn again at any size, scale or
// moment in the past instead of being lost with the window's raster.
//
// A ring of fixed capacity: once full, each new ping takes the place of the
// oldest. Memory grows with the pings received and never beyond
// Capacity() x (kHistoryPingBytes + sizeof(PingMeta)); at the default
// capacity (30 minutes at 10 pings a second) that is 18000 x (800 + 64)
// bytes, about 15.6 MB a channel.
//
// Pings are numbered by arrival from 0 (Serial); a serial stays valid while
// the ping is still held, so a view can hold on to "the ping it shows" while
// new ones come in.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrel {

inline constexpr std::size_t kHistoryPingBytes = 800;  // 1600 samples
// 30 minutes at 10 pings a second.
inline constexpr std::size_t kDefaultHistoryPings = 18000;

// What is known of a ping besides its samples.
struct PingMeta {
    std::int64_t timeMs = 0;  // UTC, milliseconds since 1970; 0 when not known
    double start = 0;         // depth of the first sample (the shift), depth units
    double range = 0;         // depth span of the whole ping, depth units
    double depth = 0;         // bottom depth reported with it
    double latitude = 0;      // decimal degrees, north positive
    double longitude = 0;     // decimal degrees, east positive
    bool hasPosition = false;
    bool feet = false;        // depths in feet rather than metres
    std::uint16_t bytes = 0;  // packed bytes the ping came with
};

// A text annotation made while the ping with this serial was the newest.
struct HistoryAnnotation {
    std::uint64_t serial = 0;
    std::string text;
};

class PingHistory {
public:
    explicit PingHistory(std::size_t capacity = kDefaultHistoryPings);

    // Keeps a ping; bytes beyond kHistoryPingBytes are not kept, a shorter
    // ping is padded with silence (and its length kept in the metadata).
    void Add(std::span<const std::uint8_t> data, const PingMeta& meta);
    // Keeps an annotation against the newest ping (nothing before the first).
    void Annotate(std::string_view text);
    void Clear();

    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return capacity_; }
    bool Empty() const { return size_ == 0; }
    // Serial of the oldest ping held, and one past the newest (the number of
    // pings ever added).
    std::uint64_t FirstSerial() const { return total_ - size_; }
    std::uint64_t EndSerial() const { return total_; }
    bool Holds(std::uint64_t serial) const { return serial >= FirstSerial() && serial < total_; }

    // The ping with this serial; an empty span / default metadata when it is
    // no longer (or not yet) held.
    std::span<const std::uint8_t> Samples(std::uint64_t serial) const;
    PingMeta Meta(std::uint64_t serial) const;
    // Annotations of the pings still held, oldest first.
    const std::vector<HistoryAnnotation>& Annotations() const { return annotations_; }

    // Bytes reserved for pings and metadata now (grows up to the capacity).
    std::size_t MemoryBytes() const;
    // The most the history can ever take for pings and metadata.
    static std::size_t MaxMemoryBytes(std::size_t capacity) {
        return capacity * (kHistoryPingBytes + sizeof(PingMeta));
    }

private:
    std::size_t Slot(std::uint64_t serial) const {
        return static_cast<std::size_t>(serial % capacity_);
    }
    void DropOldAnnotations();

    std::size_t capacity_;
    std::size_t size_ = 0;
    std::uint64_t total_ = 0;
    std::vector<std::uint8_t> samples_;
    std::vector<PingMeta> meta_;
    std::vector<HistoryAnnotation> annotations_;
};

}  // namespace kavrel
