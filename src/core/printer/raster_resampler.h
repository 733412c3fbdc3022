#pragma once
// Stretches a line of samples to the recorder's dots: each dot takes the
// nearest lower sample (no averaging). The index table is built once per
// (sample count, dot count) pair and reused for every line.

#include <cstdint>
#include <vector>

namespace kavrel {

class RasterResampler {
public:
    // out[i] = samples[table i], or 255 minus it when keepPolarity is false.
    void Resample(const std::uint8_t* samples, int sampleCount, std::uint8_t* out, int dotCount,
                  bool keepPolarity);

private:
    std::vector<std::uint16_t> table_;
    int sampleCount_ = -1;
    int dotCount_ = -1;
};

}  // namespace kavrel
