/*
 * Maps each output dot to a sample through an index table cached until the sample or dot count
 * changes, then copies the samples or inverts them.
 */
#include "core/printer/raster_resampler.h"

#include <algorithm>

namespace kavrel {

void RasterResampler::Resample(const std::uint8_t* samples, int sampleCount, std::uint8_t* out,
                               int dotCount, bool keepPolarity) {
    if (samples == nullptr || out == nullptr || sampleCount <= 0 || dotCount <= 0) return;
    // The indices are 16-bit: a longer line is cut, never read past.
    sampleCount = std::min(sampleCount, 65536);
    if (sampleCount != sampleCount_ || dotCount != dotCount_) {
        const double ratio = static_cast<double>(sampleCount) / dotCount;
        table_.resize(static_cast<std::size_t>(dotCount));
        for (int i = 0; i < dotCount; ++i) {
            // The index is floor(i times the ratio), capped at the last sample. For example, 500
            // samples on 1728 dots: dot 1727 gives 499.7, which becomes sample 499.
            const int index = std::min(static_cast<int>(ratio * i), sampleCount - 1);
            table_[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(index);
        }
        sampleCount_ = sampleCount;
        dotCount_ = dotCount;
    }
    const std::uint16_t* index = table_.data();
    if (keepPolarity) {
        for (int i = 0; i < dotCount; ++i) out[i] = samples[index[i]];
    } else {
        for (int i = 0; i < dotCount; ++i)
            out[i] = static_cast<std::uint8_t>(255 - samples[index[i]]);
    }
}

}  // namespace kavrel
