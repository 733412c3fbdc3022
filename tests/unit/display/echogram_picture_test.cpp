/*
 * Tests the echogram picture export: depth and time axis ticks from PictureAxes, the indexed
 * picture that frames the echogram with text and a colour bar, the SVG form that embeds the
 * echogram as base64 PNG, the Base64 encoder itself, and the look-back badge and clock texts.
 * Axes() is the shared fixture: a 0 to 50 depth span in metres and one timestamp per column, 100
 * ms apart, which the tick and picture tests read. Labels() reduces ticks to their strings so
 * whole tick lists compare in one line.
 */
#include "core/display/echogram_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display/look_back.h"

namespace kavrel {
namespace {

PictureAxes Axes(int columns) {
    PictureAxes a;
    a.title = "survey.znt 2004-10-12";
    a.depthStart = 0;
    a.depthSpan = 50;
    a.unitsLabel = "(m)";
    // 10:30:00 UTC on some day, a ping every 100 ms.
    const std::int64_t t0 = 12703LL * 86400000 + (10 * 3600 + 30 * 60) * 1000LL;
    // Column x is t0 + 100x ms, so column 399 is 39.9 s after t0 and the newest time tick reads
    // 10:30:39.
    for (int x = 0; x < columns; ++x) a.columnTimesMs.push_back(t0 + 100LL * x);
    return a;
}

std::vector<std::string> Labels(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> out;
    for (const AxisTick& t : ticks) out.push_back(t.label);
    return out;
}

TEST(EchogramPictureTest, DepthAndTimeAxesAreLabelled) {
    const auto depth = DepthTicks(Axes(0), 500);
    EXPECT_EQ(Labels(depth), (std::vector<std::string>{"0", "5", "10", "15", "20", "25", "30", "35",
                                                       "40", "45", "50"}));
    // Depth 10 of a 50 span over 500 pixels lands at 10 / 50 x 500 = 100.
    EXPECT_EQ(depth[2].at, 100);
    // Fewer labels when they would crowd: at least 16 pixels apart.
    EXPECT_EQ(Labels(DepthTicks(Axes(0), 100)),
              (std::vector<std::string>{"0", "10", "20", "30", "40", "50"}));
    // At 60 pixels a 5 step would be 6 pixels apart and a 10 step 12, both under 16; a 20 step is
    // 24. At 100 pixels a 10 step is 20, so it is kept.
    EXPECT_EQ(Labels(DepthTicks(Axes(0), 60)), (std::vector<std::string>{"0", "20", "40"}));
    // Depth 50 would map to pixel 500, one past the last row, so the tick is held at 499.
    EXPECT_EQ(depth.back().at, 499);  // the bottom edge, kept inside
    // In milliseconds (two-way time) the same depths carry other values.
    PictureAxes ms = Axes(0);
    ms.valueMultiplier = 1.3468013468013467;
    ms.unitsLabel = "(msec)";
    const auto msTicks = DepthTicks(ms, 500);
    ASSERT_GE(msTicks.size(), 3u);
    EXPECT_EQ(msTicks.front().label, "0");
    EXPECT_EQ(msTicks[1].label, "10");
    EXPECT_NEAR(msTicks[1].at, 74, 1);  // 10 ms is 7.4 m

    const auto time = TimeTicks(Axes(400), 400);
    // The expected positions are 110 columns apart, 11 s of pings, counted back from the newest
    // column; a fifth would fall at -41.
    ASSERT_EQ(time.size(), 4u);  // at 399, 289, 179, 69
    EXPECT_EQ(time.back().at, 399);
    EXPECT_EQ(time.back().label, "10:30:39");
    EXPECT_EQ(time.front().at, 69);
    // Unknown times give no labels rather than "00:00:00".
    PictureAxes unknown = Axes(0);
    // All-zero times are read as unknown, so no tick is made at all.
    unknown.columnTimesMs.assign(400, 0);
    EXPECT_TRUE(TimeTicks(unknown, 400).empty());
}

TEST(EchogramPictureTest, PictureFramesTheEchogramWithItsLevelsAndAColourBar) {
    constexpr int kW = 300;
    constexpr int kH = 200;
    std::vector<std::uint8_t> echo(kW * kH, 0);
    for (int x = 0; x < kW; ++x) echo[static_cast<std::size_t>(150) * kW + x] = 240;
    echo[0] = kHighlightIndex;
    const ColourTable palette = BuildEchogramPalette({kPaletteRainbow, false});
    // The input has a full row of 240 at row 150 and the highlight index in its top-left pixel.
    const IndexedPicture p = ComposeEchogramPicture(echo, kW, kH, palette, Axes(kW));
    ASSERT_EQ(p.width, PictureLayout::kLeft + kW + PictureLayout::kRight);
    ASSERT_EQ(p.height, PictureLayout::kTop + kH + PictureLayout::kBottom);
    auto at = [&p](int x, int y) { return p.pixels[static_cast<std::size_t>(y) * p.width + x]; };
    // The picture stores levels, not palette entries: input 240 becomes 15, and 0 stays 0.
    EXPECT_EQ(at(p.echoLeft + 10, p.echoTop + 150), 15);
    EXPECT_EQ(at(p.echoLeft + 10, p.echoTop + 149), 0);
    // The highlight is not reduced to a level; it gets its own picture index.
    EXPECT_EQ(at(p.echoLeft, p.echoTop), kPictureHighlight);
    // Picture index k takes the colour of source palette entry 16k, here 15 from 240.
    EXPECT_EQ(p.palette[15], palette[240]);
    EXPECT_EQ(p.palette[kPictureBlack], kBlack);
    // The colour bar: amplitude 15 at its top, 0 at its bottom.
    const int barX = p.echoLeft + kW + PictureLayout::kBarGap + 2;
    EXPECT_EQ(at(barX, p.echoTop + 1), 15);
    EXPECT_EQ(at(barX, p.echoTop + kH - 2), 0);
    // Text is there: black pixels in the title row and left of the echogram.
    int titleInk = 0;
    int depthInk = 0;
    // The rows stop 4 short of kTop so only the title band is counted, not the echogram.
    for (int y = 0; y < PictureLayout::kTop - 4; ++y) {
        for (int x = 0; x < p.width; ++x) titleInk += at(x, y) == kPictureBlack;
    }
    for (int y = p.echoTop; y < p.echoTop + kH; ++y) {
        // Columns stop 8 short of the echogram so only the depth labels are counted.
        for (int x = 0; x < p.echoLeft - 8; ++x) depthInk += at(x, y) == kPictureBlack;
    }
    EXPECT_GT(titleInk, 100);
    EXPECT_GT(depthInk, 30);
    // A size that does not match the data is refused.
    EXPECT_EQ(ComposeEchogramPicture(echo, kW + 1, kH, palette, Axes(kW)).width, 0);
}

TEST(EchogramPictureTest, SvgCarriesTheAxesAsTextAndTheEchogramAsPng) {
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    PictureAxes axes = Axes(400);
    // Characters that are markup in SVG must come out as entities inside the title text.
    axes.title = "a <b> & c";
    const std::string svg =
        EchogramPictureSvg(400, 300, BuildEchogramPalette({kPaletteGray, false}), axes, png);
    EXPECT_NE(svg.find("<svg "), std::string::npos);
    EXPECT_NE(svg.find(">a &lt;b&gt; &amp; c</text>"), std::string::npos);
    EXPECT_NE(svg.find(">(m)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">10:30:39</text>"), std::string::npos);
    EXPECT_NE(svg.find(">50</text>"), std::string::npos);
    // The four PNG bytes encode to iVBORw== in base64, with two pad characters for the one-byte
    // tail.
    EXPECT_NE(svg.find("base64,iVBORw==\""), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(EchogramPictureTest, Base64OfEachTailLength) {
    auto enc = [](std::string_view s) {
        return Base64(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
    };
    // Three bytes make four characters with no padding; two bytes leave one pad, one byte two, and
    // empty input gives an empty string.
    EXPECT_EQ(enc("Man"), "TWFu");
    EXPECT_EQ(enc("Ma"), "TWE=");
    EXPECT_EQ(enc("M"), "TQ==");
    EXPECT_EQ(enc(""), "");
}

TEST(LookBackTest, BadgeAndReadOutTexts) {
    EXPECT_EQ(LookBackBadge(false, 0, 0, 0), "Live");
    // The two times differ by 605000 - 5000 = 600000 ms, which is shown as 10 min.
    EXPECT_EQ(LookBackBadge(true, 10 * 60000 + 5000, 5000, 3), "Held \xE2\x80\x94 10 min behind");
    // No times: the pings count at 10 a second.
    EXPECT_EQ(LookBackBadge(true, 0, 0, 1800), "Held \xE2\x80\x94 3 min behind");
    EXPECT_EQ(PingClockText(0), "--:--:--");
    // Whole days are dropped: 3723456 ms is 1 h 2 min 3.456 s, cut to tenths as 01:02:03.4.
    EXPECT_EQ(PingClockText(86400000LL * 3 + 3723456), "01:02:03.4");
    // Row 0 of 100 over a span of 50 gives 0.25, the depth of the row's centre: (0 + 0.5) / 100 x
    // 50.
    EXPECT_DOUBLE_EQ(DepthAtRow(0, 100, 0, 50), 0.25);
}

}  // namespace
}  // namespace kavrel
