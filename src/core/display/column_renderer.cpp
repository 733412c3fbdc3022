#include "core/display/column_renderer.h"

#include <algorithm>

namespace kavrel {

std::span<const std::uint32_t> ColumnRenderer::SampleIndexTable(std::size_t height,
                                                                std::size_t sampleCount) {
    if (tableValid_ && tableHeight_ == height && tableSampleCount_ == sampleCount) return table_;
    table_.resize(height);
    // Row y shows sample trunc(y * span / height) from the band start. Integer
    // arithmetic gives exactly the truncated quotient, with no rounding doubt.
    const std::uint64_t span = bandActive_ ? static_cast<std::uint64_t>(BandSpan()) : sampleCount;
    const std::uint64_t first = bandActive_ ? static_cast<std::uint64_t>(bandStartSample_) : 0;
    for (std::size_t y = 0; y < height; ++y) {
        table_[y] = static_cast<std::uint32_t>(first + (y * span) / height);
    }
    tableHeight_ = height;
    tableSampleCount_ = sampleCount;
    tableValid_ = true;
    return table_;
}

void ColumnRenderer::RenderColumn(std::span<std::uint8_t> column,
                                  std::span<const std::uint8_t> data) {
    const std::span<const std::uint32_t> table = SampleIndexTable(column.size(), data.size() * 2);
    for (std::size_t y = 0; y < column.size(); ++y) column[y] = SampleValue(data, table[y]);
}

void ColumnRenderer::SetZoomBand(int startPercent, int endPercent) {
    startPercent = std::clamp(startPercent, 0, 100);
    endPercent = std::clamp(endPercent, startPercent, 100);
    bandActive_ = true;
    // Whole percent of the full ping: p x 16 samples, exactly.
    bandStartSample_ = startPercent * kFullPingSamples / 100;
    bandEndSample_ = endPercent * kFullPingSamples / 100;
    tableValid_ = false;
}

}  // namespace kavrel
