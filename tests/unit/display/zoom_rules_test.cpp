/*
 * Tests for the zoom display rules: how ComputePaneLayout splits the window between echograms and
 * 40 px scales, when the zoom pane is shown, which band the main scale shows in each mode, and how
 * marker handles, units labels and the mouse depth read-out are derived. In a zoomed 1000 px
 * window, the 80 px of scales leave 920 px, and each echogram gets 460 px.
 */
#include "core/display/zoom_rules.h"

#include <gtest/gtest.h>

#include "core/display/pane_layout.h"
#include "core/display/scale_model.h"

namespace kavrel {
namespace {

TEST(PaneLayoutTest, Widths) {
    const PaneLayout zoomed = ComputePaneLayout(1000, 300, true);
    EXPECT_EQ(zoomed.zoomEchogram, (PixelRect{0, 0, 460, 300}));
    EXPECT_EQ(zoomed.zoomScale, (PixelRect{460, 0, 500, 300}));
    EXPECT_EQ(zoomed.mainEchogram, (PixelRect{500, 0, 960, 300}));
    EXPECT_EQ(zoomed.mainScale, (PixelRect{960, 0, 1000, 300}));

    // With an odd width and no zoom, the main echogram takes everything left of the last 40 px.
    const PaneLayout plain = ComputePaneLayout(1001, 300, false);
    EXPECT_EQ(plain.mainEchogram, (PixelRect{0, 0, 961, 300}));
    EXPECT_EQ(plain.mainScale, (PixelRect{961, 0, 1001, 300}));
    EXPECT_EQ(plain.zoomEchogram.Width(), 0);

    // When zoomed at 1001 px, the odd pixel goes to the main echogram, 500..961.
    EXPECT_EQ(ComputePaneLayout(1001, 300, true).mainEchogram, (PixelRect{500, 0, 961, 300}));

    // Narrower than the scales: empty rectangles, never negative ones.
    const PaneLayout narrow = ComputePaneLayout(60, 300, true);
    for (const PixelRect& r :
         {narrow.mainEchogram, narrow.mainScale, narrow.zoomEchogram, narrow.zoomScale}) {
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.Width(), 0);
        EXPECT_LE(r.right, 60);
    }
}

// Outside playback, only a mode other than normal shows the pane, whatever the other flags say. In
// playback, the tested cases show the pane only when the playback switch is on.
TEST(ZoomRulesTest, ZoomPaneVisibility) {
    const struct {
        int mode;
        bool playback, guiZoom, playbackSwitch, shown;
    } cases[] = {
        {kZoomNormal, false, false, false, false}, {kZoomBottom, false, false, false, true},
        {kZoomMarker, false, false, false, true},  {kZoomBottomLock, false, false, false, true},
        {kZoomNormal, true, true, true, true},     {kZoomNormal, true, true, false, false},
        {kZoomBottom, true, false, false, false},  {kZoomBottom, true, false, true, true},
        {kZoomNormal, false, true, true, false},  // the software zoom is for playback only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomShown({c.mode, c.playback, c.guiZoom, c.playbackSwitch}), c.shown)
            << c.mode << c.playback << c.guiZoom << c.playbackSwitch;
    }
}

TEST(ZoomRulesTest, MainScaleBandPerMode) {
    ScaleModel scale;
    scale.SetLength(400);
    scale.SetSpan(50);

    // Marker mode at 20 units and 8 px per unit gives a band of 0..160 px with a locked top
    // handle.
    const MainScaleBand marker = MainScaleBandFor({kZoomMarker, false, false, false}, 20, scale);
    EXPECT_TRUE(marker.enable);
    EXPECT_EQ(marker.topPx, 0);
    EXPECT_EQ(marker.bottomPx, 160);
    EXPECT_FALSE(marker.topHandleEnabled);

    // With the software zoom, the band is again 160 px high but starts at 10 px, and its top
    // handle can move.
    const MainScaleBand gui = MainScaleBandFor({kZoomNormal, true, true, true}, 20, scale);
    EXPECT_TRUE(gui.enable);
    EXPECT_EQ(gui.topPx, 10);
    EXPECT_EQ(gui.bottomPx, 170);
    EXPECT_TRUE(gui.topHandleEnabled);

    const MainScaleBand bottom = MainScaleBandFor({kZoomBottom, false, false, false}, 20, scale);
    EXPECT_FALSE(bottom.enable);
    EXPECT_TRUE(bottom.topHandleEnabled);

    // Marker Zoom in playback without the software zoom: no band, top still locked.
    const MainScaleBand replay = MainScaleBandFor({kZoomMarker, true, false, true}, 20, scale);
    EXPECT_FALSE(replay.enable);
    EXPECT_FALSE(replay.topHandleEnabled);
}

TEST(ZoomRulesTest, MarkerHandleAfterResize) {
    // 20 units × 400 px / 50 gives 160 px.
    EXPECT_EQ(MarkerHandlePx(20, 400, 50, 80), 160);
    // With range 0, the range shown (80) is used: 20 × 400 / 80 = 100.
    EXPECT_EQ(MarkerHandlePx(20, 400, 0, 80), 100);  // automatic range: the range shown
    EXPECT_EQ(MarkerHandlePx(20, 400, 0, 0), 0);     // nothing to measure against
    // 19.9 plus 3 gives 22: the fraction is dropped, not rounded up to 23.
    EXPECT_EQ(MarkerZoomDepthFromBand(19.9, 3), 22);
}

TEST(ZoomRulesTest, UnitsAndReadOut) {
    EXPECT_STREQ(ScaleUnitsLabel(1.0, false), "(m)");
    EXPECT_STREQ(ScaleUnitsLabel(1.0, true), "(ft)");
    // A travel-time multiplier labels the scale in milliseconds even in feet.
    EXPECT_STREQ(ScaleUnitsLabel(kMillisecondsPerFoot, true), "(msec)");
    EXPECT_DOUBLE_EQ(kMillisecondsPerFoot, kMillisecondsPerMetre * 0.3048);
    EXPECT_DOUBLE_EQ(GuiZoomStart(30, 100), 25);

    // Pixel 199 at 50/400 units per pixel is 24.875, shown as 25.0. With offset 3 it becomes
    // 27.875, shown as 28.0 ft.
    EXPECT_EQ(MouseDepthText(199, 50, 400, 0, false), "Depth: 25.0 m");
    EXPECT_EQ(MouseDepthText(199, 50, 400, 3, true), "Depth: 28.0 ft");
    // A zero length gives an empty read-out instead of a division by zero.
    EXPECT_EQ(MouseDepthText(0, 50, 0, 0, false), "");
}

}  // namespace
}  // namespace kavrel
