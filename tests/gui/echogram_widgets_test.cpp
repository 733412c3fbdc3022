// The echogram window and the depth scale: painted pixels, the display menu,
// annotations and dragging the zoom handles.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <vector>

#include "ui/echogram/echogram_wnd.h"
#include "ui/echogram/scale_wnd.h"
#include "ui/echogram/zoom_echogram_wnd.h"

namespace kavrel {
namespace {

// A display ping whose first half (samples 0..799) has amplitude `upper`
// and second half amplitude `lower`.
std::array<std::uint8_t, 800> TwoLevelPing(int upper, int lower) {
    std::array<std::uint8_t, 800> ping{};
    for (std::size_t i = 0; i < ping.size(); ++i) {
        const int a = i < 400 ? upper : lower;
        ping[i] = static_cast<std::uint8_t>(a << 4 | a);
    }
    return ping;
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Lets the window show everything added to it: new pings reach the screen
// within a frame. (qWait() can return with a timer that fell due during its
// last sleep still waiting, so events are processed once more after it: the
// frame's timer, then the paint it asks for.)
void Settle() {
    QTest::qWait(3 * CEchogramWnd::kFrameIntervalMs);
    for (int i = 0; i < 2; ++i) QCoreApplication::processEvents();
}

// What the window system has of the window: the backing store, where new
// pings scroll the picture painted before and only the new columns are
// painted. (grab() paints the whole widget afresh and would not see a
// misplaced scroll.)
QImage OnScreen(QWidget& w) {
    return w.screen()->grabWindow(w.winId()).toImage();
}

struct ShownEchogram {
    explicit ShownEchogram(int w, int h) {
        wnd.resize(w, h);
        wnd.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    }
    CEchogramWnd wnd;
};

TEST(EchogramWnd, PaintsPingsInPaletteColoursAndKeepsThemOnRepaint) {
    ShownEchogram e(100, 800);
    const auto ping = TwoLevelPing(5, 12);
    for (int i = 0; i < 3; ++i) e.wnd.AddPing(ping);
    Settle();

    // Row y shows sample 2y: row 100 is in the upper half, row 600 in the
    // lower. Gray shows amplitude k as 255 - 16k; the columns not yet
    // reached by a ping are index 0, white.
    QImage shot = e.wnd.grab().toImage();
    EXPECT_EQ(shot.pixel(99, 100), qRgb(175, 175, 175));
    EXPECT_EQ(shot.pixel(97, 600), qRgb(63, 63, 63));
    EXPECT_EQ(shot.pixel(96, 100), qRgb(255, 255, 255));

    // A repaint without a new ping (a window passed over it, a tooltip)
    // shows the same picture, and a palette change recolours it at once.
    e.wnd.RefreshDisplay();
    EXPECT_EQ(e.wnd.grab().toImage().pixel(98, 600), qRgb(63, 63, 63));
    e.wnd.ApplyPalette({kPaletteOcean, false});
    shot = e.wnd.grab().toImage();
    EXPECT_EQ(shot.pixel(99, 100), qRgb(0x01, 0x00, 0x79));  // Ocean, amplitude 5

    // A resize draws the same pings again at the right edge of the new size.
    e.wnd.resize(120, 800);
    EXPECT_EQ(e.wnd.Raster().At(119, 600), 12 * 16);
    EXPECT_EQ(e.wnd.Raster().At(117, 600), 12 * 16);
    EXPECT_EQ(e.wnd.Raster().At(116, 600), 0);
}

// Painting keeps a colour copy of the raster and converts only the columns
// added since the last paint, and new pings scroll the picture on screen and
// paint only the columns they uncover. Whatever the pings, frames, whole
// repaints and wrap-arounds, every pixel on screen must end up the palette
// colour of the raster's pixel.
TEST(EchogramWnd, PaintedPixelsFollowTheRasterThroughScrollingAndWrapping) {
    ShownEchogram e(7, 64);
    e.wnd.ApplyPalette({kPaletteRainbow, false});
    const auto table = ArgbColourTable(BuildEchogramPalette({kPaletteRainbow, false}));
    for (int step = 0; step < 23; ++step) {
        // One to three pings a frame (the first shows at once, the others
        // at the frame's end), so the new columns straddle the ring's end
        // at times; now and then a whole repaint between a ping and its
        // frame, and a ping while a whole repaint is pending.
        for (int k = 0; k <= step % 3; ++k) {
            e.wnd.AddPing(TwoLevelPing(step % 16, (step * 7) % 16));
            if (step % 5 == 4 && k == 0) e.wnd.RefreshDisplay();
        }
        Settle();
        const QImage shot = OnScreen(e.wnd);
        ASSERT_EQ(shot.size(), QSize(7, 64));
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 64; y += 9) {
                ASSERT_EQ(shot.pixel(x, y) | 0xFF000000u, table[e.wnd.Raster().At(x, y)] | 0xFF000000u)
                    << "step " << step << " at " << x << "," << y;
            }
        }
    }
}

TEST(EchogramWnd, ZoomBandSpreadsItsSamplesOverTheHeight) {
    CZoomEchogramWnd zoom;
    zoom.resize(50, 400);
    zoom.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&zoom));
    zoom.SetZoomBand(25, 75);  // samples 400..1199
    // Samples below 800 amplitude 3, from 800 on amplitude 9.
    zoom.AddPing(TwoLevelPing(3, 9));
    EXPECT_EQ(zoom.BandStartSample(), 400);
    EXPECT_EQ(zoom.BandEndSample(), 1200);
    EXPECT_EQ(zoom.Raster().At(49, 0), 3 * 16);    // sample 400
    EXPECT_EQ(zoom.Raster().At(49, 199), 3 * 16);  // sample 798
    EXPECT_EQ(zoom.Raster().At(49, 201), 9 * 16);  // sample 802
    EXPECT_EQ(zoom.Raster().At(49, 399), 9 * 16);  // sample 1198
}

TEST(EchogramWnd, WiggleDrawsTracesWithoutTouchingTheRaster) {
    ShownEchogram e(200, 300);
    e.wnd.AddPing(TwoLevelPing(15, 15));
    e.wnd.AddWiggle(TwoLevelPing(15, 15));
    const QImage shot = e.wnd.grab().toImage();
    // Amplitude 15 deflects 7 pixels right of the baseline 11 pixels in.
    EXPECT_EQ(shot.pixel(200 - 11 + 7, 150), qRgb(255, 255, 0));
    EXPECT_EQ(shot.pixel(200 - 11 + 3, 150), qRgb(0, 0, 0));
    EXPECT_EQ(e.wnd.Raster().At(199, 150), 240);
    EXPECT_EQ(e.wnd.Raster().At(198, 150), 0);
}

TEST(EchogramWnd, AnnotationMethods) {
    ShownEchogram e(200, 300);
    const auto quiet = TwoLevelPing(0, 0);
    for (int i = 0; i < 200; ++i) e.wnd.AddPing(quiet);
    const ColourTable& table = e.wnd.Palette();
    const std::uint8_t black = NearestPaletteIndex(table, kBlack);

    // Overlay: text over the newest columns, left of x = width - 10, from
    // the top down; nothing scrolls.
    e.wnd.Annotate("Buoy 3");
    int ink = 0;
    for (int x = 170; x < 190; ++x) {
        for (int y = 0; y < 60; ++y) ink += e.wnd.Raster().At(x, y) == black;
    }
    EXPECT_GT(ink, 20);
    for (int y = 0; y < 300; ++y) ASSERT_EQ(e.wnd.Raster().At(195, y), 0) << y;

    // Strip: the echogram moves 16 columns and the text reads upward on a
    // band of the highlight colour.
    e.wnd.SetAnnotationMethod(AnnotationMethod::kStrip);
    e.wnd.Annotate("Buoy 3");
    EXPECT_EQ(e.wnd.Raster().At(199, 299), kHighlightIndex);
    EXPECT_EQ(e.wnd.Raster().At(184, 0), kHighlightIndex);
    EXPECT_EQ(e.wnd.Raster().At(183, 0), 0);
    int stripInk = 0;
    for (int x = 184; x < 200; ++x) {
        for (int y = 200; y < 284; ++y) stripInk += e.wnd.Raster().At(x, y) == black;
    }
    EXPECT_GT(stripInk, 20);
}

TEST(EchogramWnd, DisplayMenuEmitsItsCommandIds) {
    ShownEchogram e(100, 100);
    QSignalSpy commands(&e.wnd, &CEchogramWnd::DisplayCommand);
    QTest::mouseClick(&e.wnd, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
    QMenu* menu = e.wnd.DisplayMenu();
    ASSERT_TRUE(menu->isVisible());
    std::vector<std::pair<int, QString>> entries;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        entries.emplace_back(a->data().toInt(), a->text());
        a->trigger();
    }
    const std::vector<std::pair<int, QString>> expected{
        {32778, "&Raster View"},      {32780, "&Wiggle Trace"}, {32787, "Enable &GUI Zoom"},
        {32788, "&Normal (No Zoom)"}, {32789, "&Bottom Zoom"},  {32800, "Bottom &Lock Zoom"},
        {32801, "&Marker Zoom"}};
    EXPECT_EQ(entries, expected);
    ASSERT_EQ(commands.size(), 7);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 32778);
    EXPECT_EQ(commands.at(6).at(0).toInt(), 32801);
    menu->hide();
}

TEST(ScaleWnd, DraggingAHandleReportsTheBandInPercent) {
    ScaleWnd scale;
    scale.resize(40, 400);
    scale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scale));
    scale.SetSpan(50);
    QSignalSpy modify(&scale, &ScaleWnd::ModifyZoom);
    QSignalSpy final(&scale, &ScaleWnd::FinalZoom);
    scale.SetBand(true, 40, 120);
    ASSERT_EQ(modify.size(), 1);
    EXPECT_EQ(modify.at(0), (QList<QVariant>{10, 30}));

    // Drag the bottom handle up to 3 pixels below the top one: it stops 15
    // pixels below it.
    SendMouse(&scale, QEvent::MouseButtonPress, {20, 121}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&scale, QEvent::MouseMove, {20, 80}, Qt::NoButton, Qt::LeftButton);
    SendMouse(&scale, QEvent::MouseMove, {20, 43}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(scale.Model().BandBottomPx(), 55);
    SendMouse(&scale, QEvent::MouseButtonRelease, {20, 43}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(modify.size(), 3);
    EXPECT_EQ(modify.at(1), (QList<QVariant>{10, 20}));
    ASSERT_EQ(final.size(), 1);
    EXPECT_EQ(final.at(0), (QList<QVariant>{10, 14}));  // 55 of 400 pixels

    // A press away from the handles drags nothing.
    SendMouse(&scale, QEvent::MouseButtonPress, {20, 300}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&scale, QEvent::MouseMove, {20, 200}, Qt::NoButton, Qt::LeftButton);
    SendMouse(&scale, QEvent::MouseButtonRelease, {20, 200}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(modify.size(), 3);
    EXPECT_EQ(final.size(), 1);
}

TEST(ScaleWnd, LockedTopHandleCannotBeDragged) {
    ScaleWnd scale;
    scale.resize(40, 400);
    scale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scale));
    scale.SetBand(true, 40, 120);
    scale.EnableTopHandle(false);
    QSignalSpy final(&scale, &ScaleWnd::FinalZoom);
    SendMouse(&scale, QEvent::MouseButtonPress, {20, 40}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&scale, QEvent::MouseMove, {20, 10}, Qt::NoButton, Qt::LeftButton);
    SendMouse(&scale, QEvent::MouseButtonRelease, {20, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(scale.Model().BandTopPx(), 40);
    EXPECT_EQ(final.size(), 0);
}

}  // namespace
}  // namespace kavrel
