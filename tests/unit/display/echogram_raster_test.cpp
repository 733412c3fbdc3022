#include "core/display/echogram_raster.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/display/annotation_placement.h"
#include "core/display/wiggle_trace.h"

namespace kavrel {
namespace {

void AddFlat(EchogramRaster& r, std::uint8_t value) {
    std::vector<std::uint8_t> column(r.Height(), value);
    ASSERT_TRUE(r.AddColumn(column));
}

// The display image rebuilt the way a painter draws it: the two segments of
// the stored buffer side by side.
std::vector<std::uint8_t> PaintedImage(const EchogramRaster& r) {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(r.Width()) * r.Height(), 0xEE);
    const auto pixels = r.Pixels();
    for (const auto& s : r.DisplaySegments()) {
        for (int y = 0; y < r.Height(); ++y) {
            for (int x = 0; x < s.width; ++x) {
                image[static_cast<std::size_t>(y) * r.Width() + s.destX + x] =
                    pixels[static_cast<std::size_t>(y) * r.Stride() + s.sourceX + x];
            }
        }
    }
    return image;
}

TEST(EchogramRasterTest, NewRasterIsAllIndexZero) {
    EchogramRaster r;
    r.Resize(7, 5);
    EXPECT_EQ(r.Stride(), 8);
    AddFlat(r, 0x30);
    r.Resize(7, 5);  // a resize starts a new, empty history
    for (std::uint8_t v : r.Pixels()) ASSERT_EQ(v, 0);
    EXPECT_EQ(r.ExportRowMajor(), std::vector<std::uint8_t>(35, 0));
}

TEST(EchogramRasterTest, NewestColumnAtTheRightAcrossWrapArounds) {
    // Every wrap position of a 5-wide ring: each view must agree.
    for (int pings = 0; pings <= 12; ++pings) {
        EchogramRaster r;
        r.Resize(5, 3);
        for (int i = 1; i <= pings; ++i) AddFlat(r, static_cast<std::uint8_t>(i));
        std::vector<std::uint8_t> expectedRow(5, 0);
        for (int x = 0; x < 5; ++x) {
            const int ping = pings - 4 + x;  // display x 4 is the newest
            expectedRow[x] = ping >= 1 ? static_cast<std::uint8_t>(ping) : 0;
        }
        std::vector<std::uint8_t> expected;
        for (int y = 0; y < 3; ++y)
            expected.insert(expected.end(), expectedRow.begin(), expectedRow.end());
        EXPECT_EQ(r.ExportRowMajor(), expected) << pings;
        EXPECT_EQ(PaintedImage(r), expected) << pings;
        std::vector<std::uint8_t> row(5);
        ASSERT_TRUE(r.CopyDisplayRow(2, row));
        EXPECT_EQ(row, expectedRow) << pings;
        EXPECT_EQ(r.At(4, 1), expectedRow[4]) << pings;
    }
}

TEST(EchogramRasterTest, PingsRenderTopDownAndExportBottomUp) {
    EchogramRaster r;
    r.Resize(4, 4);
    std::vector<std::uint8_t> ping(800, 0x00);
    ping[0] = 0xF0;  // sample 0 (top row) strongest
    r.AddPing(ping);
    EXPECT_EQ(r.At(3, 0), 240);
    EXPECT_EQ(r.At(3, 1), 0);
    const auto topDown = r.ExportRowMajor();
    const auto bottomUp = r.ExportRowMajor(true);
    EXPECT_EQ(topDown[3], 240);           // first stored row is the top
    EXPECT_EQ(bottomUp[3 * 4 + 3], 240);  // last stored row is the top
    EXPECT_EQ(bottomUp[3], 0);
}

TEST(EchogramRasterTest, TallRasterTakesWholePings) {
    EchogramRaster r;
    r.Resize(3, 4000);
    std::vector<std::uint8_t> ping(800, 0xFF);
    ping[799] = 0xF2;  // the last sample, shown by the bottom rows
    r.AddPing(ping);
    EXPECT_EQ(r.At(2, 0), 240);
    EXPECT_EQ(r.At(2, 3999), 32);
    EXPECT_EQ(r.At(2, 3997), 240);  // row 3997 shows sample 1598
}

TEST(EchogramRasterTest, RefusesBadInput) {
    EchogramRaster r;
    std::vector<std::uint8_t> ping(800, 0xFF);
    r.AddPing(ping);  // no size yet: ignored
    EXPECT_TRUE(r.IsEmpty());
    r.Resize(-4, 10);
    EXPECT_TRUE(r.IsEmpty());
    r.Resize(4, 3);
    EXPECT_FALSE(r.AddColumn(std::vector<std::uint8_t>(2)));
    EXPECT_FALSE(r.AddAnnotationStrip(std::vector<std::uint8_t>(16 * 2)));
    EXPECT_FALSE(r.StampMask(0, 0, 4, 4, std::vector<std::uint8_t>(15), 1, 2));
    EXPECT_EQ(r.ColumnsAdded(), 0u);  // nothing refused scrolled the picture
    std::vector<std::uint8_t> shortRow(3);
    EXPECT_FALSE(r.CopyDisplayRow(0, shortRow));
    EXPECT_EQ(r.ExportRowMajor(), std::vector<std::uint8_t>(12, 0));
}

TEST(EchogramRasterTest, StripIsLaidInTurnedOver) {
    // Also narrower than the strip: only its first columns stay in view.
    for (int width : {20, 10}) {
        const int height = 4;
        EchogramRaster r;
        r.Resize(width, height);
        for (int i = 0; i < 23; ++i) AddFlat(r, 1);  // move the ring off zero
        std::vector<std::uint8_t> strip(16 * height);
        for (int i = 0; i < 16 * height; ++i) strip[i] = static_cast<std::uint8_t>(100 + i);
        ASSERT_TRUE(r.AddAnnotationStrip(strip));
        EXPECT_EQ(r.ColumnsAdded(), 23u + 16u);  // the strip scrolls like 16 pings
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                const int c = width - 1 - x;  // strip column
                const int row = height - 1 - y;
                const int expected = c < 16 ? 100 + row * 16 + c : 1;
                ASSERT_EQ(r.At(x, y), expected) << "width " << width << " x " << x << " y " << y;
            }
        }
    }
}

TEST(EchogramRasterTest, MaskIsStampedAndClipped) {
    EchogramRaster r;
    r.Resize(6, 4);
    for (int i = 0; i < 8; ++i) AddFlat(r, 1);
    // 3 x 2 mask whose right column and bottom row fall outside.
    const std::uint8_t mask[] = {1, 0, 1, 0, 1, 0};
    ASSERT_TRUE(r.StampMask(4, 3, 3, 2, mask, 9, 7));
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 4; ++y) {
            int expected = 1;
            if (y == 3 && x == 4) expected = 9;
            if (y == 3 && x == 5) expected = 7;
            ASSERT_EQ(r.At(x, y), expected) << x << " " << y;
        }
    }
    // The stamp stays where it was put when the next ping scrolls it.
    AddFlat(r, 2);
    EXPECT_EQ(r.At(3, 3), 9);
    EXPECT_TRUE(r.StampMask(-10, -10, 3, 2, mask, 9, 7));  // wholly outside: nothing
    EXPECT_EQ(r.At(0, 0), 1);
}

TEST(WiggleTraceTest, DeflectionAndGeometry) {
    EXPECT_EQ(WiggleDeflection(240), 7);
    EXPECT_EQ(WiggleDeflection(16), 0);
    EXPECT_EQ(WiggleDeflection(32), 1);
    const WiggleGeometry g = WiggleGeometryFor(100);
    EXPECT_EQ(g.blankLeft, 75);
    EXPECT_EQ(g.blankWidth, 23);
    EXPECT_EQ(g.baselineX, 89);
    const std::uint8_t column[] = {0, 240, 16, 128};
    const auto trace = WiggleTrace(column, 100);
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace[0].x, 89);
    EXPECT_EQ(trace[0].y, 0);
    EXPECT_EQ(trace[2].x, 96);
    EXPECT_EQ(trace[2].y, 1);
    EXPECT_EQ(trace[3].x, 89);
    EXPECT_EQ(trace[4].x, 93);
    EXPECT_EQ(trace[4].y, 3);
}

TEST(AnnotationPlacementTest, StripAndOverlay) {
    const AnnotationPlacement strip = PlaceAnnotation(AnnotationMethod::kStrip, 500, kWhite);
    EXPECT_EQ(strip.originX, 16);
    EXPECT_EQ(strip.originY, 16);
    EXPECT_EQ(strip.fontWeight, 700);
    EXPECT_EQ(strip.textColour, kBlack);
    EXPECT_EQ(strip.stripFillIndex, 255);
    const Rgb magenta{255, 0, 255};
    const AnnotationPlacement overlay = PlaceAnnotation(AnnotationMethod::kOverlay, 500, magenta);
    EXPECT_EQ(overlay.originX, 490);
    EXPECT_EQ(overlay.originY, 0);
    EXPECT_EQ(overlay.fontWeight, 400);
    EXPECT_EQ(overlay.textColour, magenta);
    EXPECT_TRUE(overlay.opaqueBackground);
}

}  // namespace
}  // namespace kavrel
