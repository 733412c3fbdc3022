#include "core/display/history_redraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/display/bitmap_font.h"

namespace kavrel {
namespace {

// Rows of a column that show no sample: beyond the ping's data or its range.
constexpr std::uint32_t kNoSample = 0xFFFFFFFFu;

// The sample shown in each row when a ping of `meta` is drawn at `window`:
// row y shows depth start + y * span / height.
void ScaledTable(std::vector<std::uint32_t>& table, std::size_t height, std::size_t samples,
                 const PingMeta& meta, DepthWindow window) {
    table.resize(height);
    const double perRow = window.span / static_cast<double>(height);
    const double perSample = meta.range / static_cast<double>(samples);
    for (std::size_t y = 0; y < height; ++y) {
        const double depth = window.start + static_cast<double>(y) * perRow - meta.start;
        const double s = std::floor(depth / perSample + 1e-9);
        table[y] =
            s < 0 || s >= static_cast<double>(samples) ? kNoSample : static_cast<std::uint32_t>(s);
    }
}

bool SameScale(const PingMeta& meta, DepthWindow window) {
    return meta.start == window.start && meta.range == window.span;
}

}  // namespace

void RenderPingAt(ColumnRenderer& renderer, std::span<std::uint8_t> column,
                  std::span<const std::uint8_t> data, const PingMeta& meta, DepthWindow window) {
    if (window.Whole() || SameScale(meta, window) || !(meta.range > 0) || data.empty()) {
        renderer.RenderColumn(column, data);
        return;
    }
    std::vector<std::uint32_t> table;
    ScaledTable(table, column.size(), data.size() * 2, meta, window);
    for (std::size_t y = 0; y < column.size(); ++y) {
        column[y] = table[y] == kNoSample ? 0 : SampleValue(data, table[y]);
    }
}

bool IsRangeSeam(const PingMeta& previous, const PingMeta& current) {
    return previous.range > 0 && current.range > 0 &&
           (previous.range != current.range || previous.start != current.start);
}

std::string SeamLabel(const PingMeta& meta) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f %s", meta.range, meta.feet ? "ft" : "m");
    return text;
}

void MarkSeam(EchogramRaster& raster, int x, const PingMeta& meta) {
    if (raster.IsEmpty() || x < 0 || x >= raster.Width()) return;
    // Dots two rows long, two apart: the echo stays readable between them.
    for (int y = 0; y < raster.Height(); y += 4) {
        raster.SetPixel(x, y, kSeamIndex);
        raster.SetPixel(x, y + 1, kSeamIndex);
    }
    const TextMask label = DownwardTextMask(SeamLabel(meta), raster.Height() - 4);
    raster.StampMask(x - label.width, 4, label.width, label.height, label.pixels, kSeamIndex, 0);
}

int RedrawFromHistory(const PingHistory& history, std::uint64_t endSerial, DepthWindow window,
                      EchogramRaster& raster) {
    endSerial = std::min(endSerial, history.EndSerial());
    if (raster.IsEmpty() || endSerial <= history.FirstSerial()) {
        raster.Clear();
        return 0;
    }
    // Every column is written below, so the raster needs no clearing first.
    const std::uint64_t count =
        std::min<std::uint64_t>(endSerial - history.FirstSerial(), raster.Width());
    const std::uint64_t first = endSerial - count;
    // The columns left of the oldest ping drawn stay empty: add them as such
    // so the pings land at the right edge.
    std::vector<std::uint8_t> column(static_cast<std::size_t>(raster.Height()), 0);
    for (std::uint64_t i = count; i < static_cast<std::uint64_t>(raster.Width()); ++i) {
        raster.AddColumn(column);
    }
    ColumnRenderer& renderer = raster.Renderer();
    std::vector<std::uint32_t> table;
    PingMeta tableMeta;
    bool tableValid = false;
    std::vector<int> seams;
    PingMeta previous = history.Meta(first > history.FirstSerial() ? first - 1 : first);
    for (std::uint64_t s = first; s < endSerial; ++s) {
        const std::span<const std::uint8_t> data = history.Samples(s);
        const PingMeta meta = history.Meta(s);
        if (window.Whole() || SameScale(meta, window) || !(meta.range > 0) || data.empty()) {
            renderer.RenderColumn(column, data);
        } else {
            // The table of one range serves every ping until the range
            // changes, which is rare.
            if (!tableValid || !SameScale(tableMeta, {meta.start, meta.range})) {
                ScaledTable(table, column.size(), data.size() * 2, meta, window);
                tableMeta = meta;
                tableValid = true;
            }
            for (std::size_t y = 0; y < column.size(); ++y) {
                column[y] = table[y] == kNoSample ? 0 : SampleValue(data, table[y]);
            }
        }
        raster.AddColumn(column);
        if (!window.Whole() && IsRangeSeam(previous, meta)) {
            seams.push_back(raster.Width() - static_cast<int>(endSerial - s));
        }
        previous = meta;
    }
    for (const int x : seams) {
        MarkSeam(raster, x,
                 history.Meta(endSerial - static_cast<std::uint64_t>(raster.Width() - x)));
    }
    return static_cast<int>(count);
}

}  // namespace kavrel
