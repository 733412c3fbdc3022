#pragma once
// Turns one display ping into one echogram column of palette indices.
//
// A display ping is packed two 4-bit samples per byte, the earlier sample in
// the high nibble; sample 0 is nearest the transducer and goes to row 0 at the
// top. Each row shows one sample picked through a table of sample indices,
// built once per (height, sample count) so that no arithmetic beyond a table
// look-up is done per pixel. A window taller than the ping repeats samples, a
// shorter one skips samples; the top row always shows the first sample of the
// band.
//
// The zoom echogram shows a band of each full-range ping instead: SetZoomBand
// takes the band in whole percent of the full 1600-sample ping, whatever the
// byte count of the pings that follow.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kavrel {

inline constexpr int kFullPingSamples = 1600;  // 800 bytes

class ColumnRenderer {
public:
    // Fills column[0..height-1] (height = column.size()) with amplitude x 16
    // (0, 16, ... 240). The ping holds data.size() * 2 samples; a row whose
    // sample lies beyond the data (a zoom band over a short ping) shows 0.
    void RenderColumn(std::span<std::uint8_t> column, std::span<const std::uint8_t> data);

    // Switches to band mode and selects the band. Percentages are clamped to
    // 0..100 and an end above the start is taken as the start, so a band from
    // a scale longer than its window can never reach outside the ping.
    void SetZoomBand(int startPercent, int endPercent);

    bool ZoomBandActive() const { return bandActive_; }
    int BandStartSample() const { return bandStartSample_; }
    int BandEndSample() const { return bandEndSample_; }
    int BandSpan() const { return bandEndSample_ - bandStartSample_; }

    // The sample index of each row for the given height and sample count
    // (rebuilt only when either changes). Exposed for tests and for painters
    // that map a row back to a sample.
    std::span<const std::uint32_t> SampleIndexTable(std::size_t height, std::size_t sampleCount);

private:
    std::vector<std::uint32_t> table_;
    std::size_t tableHeight_ = 0;
    std::size_t tableSampleCount_ = 0;
    bool tableValid_ = false;

    bool bandActive_ = false;
    int bandStartSample_ = 0;
    int bandEndSample_ = kFullPingSamples;
};

// The palette index of sample s of a packed ping (amplitude x 16), or 0 when s
// lies beyond the data.
inline std::uint8_t SampleValue(std::span<const std::uint8_t> data, std::size_t s) {
    const std::size_t byte = s / 2;
    if (byte >= data.size()) return 0;
    return (s & 1) == 0 ? static_cast<std::uint8_t>(data[byte] & 0xF0)
                        : static_cast<std::uint8_t>((data[byte] << 4) & 0xFF);
}

}  // namespace kavrel
