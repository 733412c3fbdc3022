#include "core/display/column_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavrel {
namespace {

// A ping whose sample s has amplitude s % 16, packed high nibble first, so
// the rendered value of a row tells which sample (mod 16) it shows.
std::vector<std::uint8_t> CountingPing(std::size_t bytes) {
    std::vector<std::uint8_t> ping(bytes);
    for (std::size_t k = 0; k < bytes; ++k) {
        ping[k] = static_cast<std::uint8_t>((((2 * k) % 16) << 4) | ((2 * k + 1) % 16));
    }
    return ping;
}

TEST(ColumnRendererTest, RowsPickSamplesInProportionToHeight) {
    const std::vector<std::uint8_t> ping = CountingPing(800);
    // Shorter than the ping skips samples, taller repeats them; 3000 rows is
    // beyond the 2048 a fixed column buffer would hold.
    for (int height : {1, 7, 400, 1080, 1600, 2048, 2400, 3000}) {
        ColumnRenderer renderer;
        std::vector<std::uint8_t> column(height, 0xAA);
        renderer.RenderColumn(column, ping);
        const auto table = renderer.SampleIndexTable(height, 1600);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(height));
        EXPECT_EQ(table[0], 0u) << height;
        for (int y = 0; y < height; ++y) {
            const int expected = static_cast<int>(y * 1600.0 / height);
            ASSERT_EQ(static_cast<int>(table[y]), expected) << "height " << height << " row " << y;
            ASSERT_EQ(column[y], (expected % 16) * 16) << "height " << height << " row " << y;
        }
    }
}

TEST(ColumnRendererTest, HighNibbleIsTheEarlierSample) {
    const std::uint8_t ping[] = {0xF1, 0x2E};
    ColumnRenderer renderer;
    std::vector<std::uint8_t> column(4);
    renderer.RenderColumn(column, ping);
    EXPECT_EQ(column, (std::vector<std::uint8_t>{240, 16, 32, 224}));
}

TEST(ColumnRendererTest, TableFollowsHeightAndSampleCount) {
    ColumnRenderer renderer;
    std::vector<std::uint8_t> column(100);
    const std::vector<std::uint8_t> full = CountingPing(800);
    const std::vector<std::uint8_t> half = CountingPing(400);
    renderer.RenderColumn(column, full);
    EXPECT_EQ(renderer.SampleIndexTable(100, 1600)[99], 1584u);
    // A ping of another length rebuilds the table for its own sample count.
    renderer.RenderColumn(column, half);
    EXPECT_EQ(column[99], (792 % 16) * 16);
    EXPECT_EQ(renderer.SampleIndexTable(100, 800)[99], 792u);
}

TEST(ColumnRendererTest, ZoomBandSpreadsItsSamplesOverTheHeight) {
    const struct {
        int startPercent, endPercent, height;
        int firstSample, lastSample;
    } cases[] = {
        {25, 75, 800, 400, 1199},
        {10, 30, 320, 160, 479},
        {0, 100, 400, 0, 1596},
        {29, 58, 464, 464, 927},  // whole percent of 1600 is exact: p x 16
        // Out of range (a fixed band on a scale shorter than the band):
        // clamped into the ping, never beyond it.
        {10, 170, 1440, 160, 1599},
        {-3, 20, 320, 0, 319},
        {60, 40, 10, 960, 960},  // reversed: empty band at the start
    };
    const std::vector<std::uint8_t> ping = CountingPing(800);
    for (const auto& c : cases) {
        ColumnRenderer renderer;
        renderer.SetZoomBand(c.startPercent, c.endPercent);
        std::vector<std::uint8_t> column(c.height);
        renderer.RenderColumn(column, ping);
        const auto table = renderer.SampleIndexTable(c.height, 1600);
        EXPECT_EQ(static_cast<int>(table.front()), c.firstSample) << c.startPercent;
        EXPECT_EQ(static_cast<int>(table.back()), c.lastSample) << c.startPercent;
        EXPECT_EQ(column.back(), (c.lastSample % 16) * 16) << c.startPercent;
        for (int y = 1; y < c.height; ++y) ASSERT_GE(table[y], table[y - 1]);
    }
}

TEST(ColumnRendererTest, ZoomBandReadsNothingBeyondAShortPing) {
    // The band is in percent of the full 1600-sample ping whatever the byte
    // count; a short ping shows silence where it has no samples.
    std::vector<std::uint8_t> ping(200, 0xFF);  // 400 samples of 15
    ColumnRenderer renderer;
    renderer.SetZoomBand(0, 100);
    std::vector<std::uint8_t> column(1600);
    renderer.RenderColumn(column, ping);
    EXPECT_EQ(column[399], 240);
    EXPECT_EQ(column[400], 0);
    EXPECT_EQ(column[1599], 0);

    renderer.RenderColumn(column, std::span<const std::uint8_t>{});
    for (std::uint8_t v : column) ASSERT_EQ(v, 0);
}

TEST(ColumnRendererTest, NewBandRebuildsTheTable) {
    ColumnRenderer renderer;
    const std::vector<std::uint8_t> ping = CountingPing(800);
    std::vector<std::uint8_t> column(100);
    renderer.SetZoomBand(0, 50);
    renderer.RenderColumn(column, ping);
    EXPECT_EQ(renderer.SampleIndexTable(100, 1600)[99], 792u);
    renderer.SetZoomBand(50, 100);
    renderer.RenderColumn(column, ping);
    EXPECT_EQ(renderer.SampleIndexTable(100, 1600)[0], 800u);
    EXPECT_EQ(column[0], 0);  // 800 % 16 == 0
    EXPECT_EQ(column[1], (808 % 16) * 16);
}

}  // namespace
}  // namespace kavrel
