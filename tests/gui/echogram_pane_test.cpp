// The echogram pane: layout, marker zoom, the software zoom band and the
// mouse depth read-out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <array>

#include "gui/wait_for.h"
#include "ui/echogram/echogram_wnd.h"
#include "ui/echogram/hf_view.h"
#include "ui/echogram/mouse_depth_window.h"
#include "ui/echogram/scale_wnd.h"
#include "ui/echogram/zoom_echogram_wnd.h"

namespace kavrel {
namespace {

// A model stub whose pane values the test edits directly; PaneValues returns a copy, so an edit is
// seen only when the pane next asks, as on ApplyZoomMode or a click.
struct FakeModel : EchogramPaneModel {
    EchogramPaneValues values;
    EchogramPaneValues PaneValues() const override { return values; }
};

// sendEvent delivers the event synchronously, so a press, moves and a release arrive in order
// before the next line runs; the global position is mapped from the widget-local one.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(HFView, LayoutSplitsThePaneWhenTheZoomShows) {
    FakeModel model;
    model.values.zoomMode = 2;
    CHFView pane(model);
    pane.resize(1000, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    EXPECT_TRUE(pane.ZoomShown());
    // Zoom mode 2 splits the 1000 pixels as echogram, scale, echogram, scale: 460 + 40 + 460 + 40
    // = 1000, with the zoom on the left.
    EXPECT_EQ(pane.ZoomEchogram()->geometry(), QRect(0, 0, 460, 400));
    EXPECT_EQ(pane.ZoomScale()->geometry(), QRect(460, 0, 40, 400));
    EXPECT_EQ(pane.MainEchogram()->geometry(), QRect(500, 0, 460, 400));
    EXPECT_EQ(pane.MainScale()->geometry(), QRect(960, 0, 40, 400));

    model.values.zoomMode = 0;
    pane.ApplyZoomMode();
    EXPECT_FALSE(pane.ZoomEchogram()->isVisible());
    // With the zoom hidden the main echogram takes all but its 40-pixel scale: 1000 - 40 = 960.
    EXPECT_EQ(pane.MainEchogram()->geometry(), QRect(0, 0, 960, 400));
}

// Before the first ping the depth scale shows the configured range; a mode
// change then does not blank it, and the pings' range takes over.
TEST(HFView, ScaleKeepsTheConfiguredRangeUntilAPingBringsOne) {
    FakeModel model;
    CHFView pane(model);
    pane.SetRange(50);
    pane.ApplyZoomMode();
    EXPECT_EQ(pane.MainScale()->Model().Span(), 50);
    // The model now reports a current range, and the next mode change puts it in place of the
    // range given to SetRange.
    model.values.curRange = 20;
    pane.ApplyZoomMode();
    EXPECT_EQ(pane.MainScale()->Model().Span(), 20);
}

TEST(HFView, MarkerZoomPutsTheMarkerAtItsDepthAndReportsADrop) {
    FakeModel model;
    model.values.zoomMode = 3;
    model.values.markerZoomDepth = 20;
    model.values.depthRange = 50;
    model.values.curRange = 50;
    CHFView pane(model);
    pane.resize(800, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.ApplyZoomMode();
    ScaleWnd* scale = pane.MainScale();
    EXPECT_TRUE(scale->Model().BandEnabled());
    // In marker zoom only the bottom handle moves; the top stays locked.
    EXPECT_FALSE(scale->Model().TopHandleEnabled());
    // Marker depth 20 on the 50-unit depth range over 400 pixels: 20 × 400 / 50 = 160, which is
    // where the drag below starts.
    EXPECT_EQ(scale->Model().BandBottomPx(), 160);

    // Drop the marker at 240 pixels: 30 depth units on a 50-unit scale.
    QSignalSpy dropped(&pane, &CHFView::MarkerZoomDepthChanged);
    SendMouse(scale, QEvent::MouseButtonPress, {20, 160}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(scale, QEvent::MouseMove, {20, 240}, Qt::NoButton, Qt::LeftButton);
    SendMouse(scale, QEvent::MouseButtonRelease, {20, 240}, Qt::LeftButton, Qt::NoButton);
    // wait() runs the event loop for up to two seconds until the signal is seen, so the check does
    // not depend on the signal arriving during the release.
    ASSERT_TRUE(dropped.wait(2000));
    EXPECT_EQ(dropped.at(0).at(0).toInt(), 30);
}

TEST(HFView, GuiZoomBandSelectsThePingSamplesOfTheZoomEchogram) {
    FakeModel model;
    model.values.playback = true;
    model.values.guiZoom = true;
    model.values.playbackZoomSwitch = true;
    model.values.curRange = 50;
    CHFView pane(model);
    pane.resize(1000, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.ApplyZoomMode();
    ASSERT_TRUE(pane.ZoomShown());
    ScaleWnd* scale = pane.MainScale();
    EXPECT_EQ(scale->Model().BandTopPx(), 10);
    EXPECT_EQ(scale->Model().BandBottomPx(), 170);

    // A band from 40 to 120 pixels is 10..30 percent: samples 160..479.
    scale->SetBand(true, 40, 120);
    QTest::qWait(0);
    // Band 40..120 of 400 pixels is 10%..30%; of 1600 samples that is 160 up to 480, the end
    // sample being one past the last. The zoom scale then starts at 10% of 50 = 5.0 and spans 20%
    // of 50 = 10.0.
    EXPECT_TRUE(WaitFor([&] { return pane.ZoomEchogram()->BandStartSample() == 160; }));
    EXPECT_EQ(pane.ZoomEchogram()->BandEndSample(), 480);
    EXPECT_DOUBLE_EQ(pane.ZoomScale()->Model().Start(), 5.0);
    EXPECT_DOUBLE_EQ(pane.ZoomScale()->Model().Span(), 10.0);
}

TEST(HFView, MouseDepthWindowShowsTheDepthAndReopensAfterClosing) {
    FakeModel model;
    model.values.curRange = 50;
    CHFView pane(model);
    pane.resize(440, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    CEchogramWnd* echogram = pane.MainEchogram();

    // Nothing while the sensor state is unknown.
    QTest::mouseClick(echogram, Qt::LeftButton, Qt::NoModifier, QPoint(10, 199));
    // The click opens no read-out while the sensor state is unknown.
    EXPECT_EQ(pane.MouseDepth(), nullptr);

    model.values.sensorStateKnown = true;
    model.values.shift = 2;
    QTest::mouseClick(echogram, Qt::LeftButton, Qt::NoModifier, QPoint(10, 199));
    ASSERT_NE(pane.MouseDepth(), nullptr);
    EXPECT_EQ(pane.MouseDepth()->windowTitle(), "Mouse Depth");
    EXPECT_EQ(pane.MouseDepth()->DisplayedDepth(), "Depth: 27.0 m");  // 200 x 50 / 400 + 2
    // It opens beside the pointer, not in the middle of the window.
    EXPECT_EQ(pane.MouseDepth()->pos(),
              echogram->mapToGlobal(QPoint(10, 199)) + CHFView::kMouseDepthOffset);

    // The unit is the one the sensor reports, not the setting the scales
    // are labelled from.
    model.values.feet = true;
    // Only the scale setting changes here, so the read-out keeps metres.
    QTest::mouseClick(echogram, Qt::LeftButton, Qt::NoModifier, QPoint(10, 199));
    EXPECT_EQ(pane.MouseDepth()->DisplayedDepth(), "Depth: 27.0 m");

    pane.MouseDepth()->close();
    // The pane's pointer clears some time after close, so the test polls for it before checking
    // that a new window opens.
    EXPECT_TRUE(WaitFor([&] { return pane.MouseDepth() == nullptr; }));
    model.values.feet = false;
    model.values.sensorFeet = true;
    model.values.zoomMode = 2;
    pane.ApplyZoomMode();
    QTest::mouseClick(pane.ZoomEchogram(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 399));
    ASSERT_NE(pane.MouseDepth(), nullptr);
    // Zoom echogram row 399: 400 × 50 / 400 + 2 = 52, labelled in feet because the sensor now
    // reports feet; the number is not converted.
    EXPECT_EQ(pane.MouseDepth()->DisplayedDepth(), "Depth: 52.0 ft");
    EXPECT_EQ(pane.MouseDepth()->pos(),
              pane.ZoomEchogram()->mapToGlobal(QPoint(10, 399)) + CHFView::kMouseDepthOffset);
}

TEST(HFView, ScaleUnitsInMillisecondsScaleTheLabels) {
    FakeModel model;
    model.values.depthRange = 50;
    CHFView pane(model);
    pane.resize(400, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.SetRange(50);
    // The last tick at 50 times this factor is 67.34, shown to one decimal as "67.3".
    pane.UpdateScaleUnits(1.3468013468013467);
    const ScaleModel& m = pane.MainScale()->Model();
    EXPECT_EQ(m.UnitsLabel(), "(msec)");
    EXPECT_EQ(m.Ticks().back().label, "67.3");
}

}  // namespace
}  // namespace kavrel
