/*
 * Checks RasterResampler, which fills each output dot with the sample at floor(dot × samples /
 * dots). Its last argument either keeps the value (true) or inverts it to 255 minus the value
 * (false). For example, dot 3 of 1728 from 800 samples is 3 × 800 / 1728 ≈ 1.39, so sample 1. Dot
 * 1727 gives 799.5, so 799. The mapping is rebuilt when the sample count changes.
 */
#include "core/printer/raster_resampler.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace kavrel {
namespace {

TEST(RasterResampler, EachDotTakesTheNearestLowerSample) {
    std::vector<std::uint8_t> samples(800);
    // Samples wrap at 256, which is why the expected value is reduced mod 256: sample 555 holds
    // 43.
    std::iota(samples.begin(), samples.end(), 0);  // sample i holds i mod 256
    struct Case {
        int dots;
        int dot;
        int sample;
    };
    const Case cases[] = {
        {1728, 0, 0}, {1728, 1, 0},      {1728, 2, 0},    {1728, 3, 1},    {1728, 1727, 799},
        {3552, 0, 0}, {3552, 3551, 799}, {400, 399, 798}, {800, 555, 555},
    };
    RasterResampler resampler;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(c.dots));
        resampler.Resample(samples.data(), 800, out.data(), c.dots, true);
        EXPECT_EQ(out[static_cast<std::size_t>(c.dot)], c.sample % 256)
            << c.dots << " dots, dot " << c.dot;
    }
}

TEST(RasterResampler, PolarityIsTheSampleOr255MinusIt) {
    const std::vector<std::uint8_t> samples(800, 200);
    std::vector<std::uint8_t> out(1728);
    RasterResampler resampler;
    resampler.Resample(samples.data(), 800, out.data(), 1728, false);
    EXPECT_EQ(out[1000], 55);  // a strong echo prints dark
    resampler.Resample(samples.data(), 800, out.data(), 1728, true);
    EXPECT_EQ(out[1000], 200);
}

TEST(RasterResampler, TableFollowsAChangedLength) {
    std::vector<std::uint8_t> samples(1600);
    std::iota(samples.begin(), samples.end(), 0);
    std::vector<std::uint8_t> out(1728);
    RasterResampler resampler;
    resampler.Resample(samples.data(), 800, out.data(), 1728, true);
    resampler.Resample(samples.data(), 100, out.data(), 1728, true);
    // 1727 × 100 / 1728 is about 99.94, so the last dot takes sample 99, not a value left over
    // from the 800-sample table.
    EXPECT_EQ(out[1727], 99);  // rebuilt for 100 samples, never past them
}

}  // namespace
}  // namespace kavrel
