// The echogram's memory: the picture survives resizes and mode changes, a
// range change keeps the seabed at its depth, and the view can be held and
// scrolled back while pings keep arriving.
#include <gtest/gtest.h>

#include <QTest>
#include <array>
#include <vector>

#include "gui/wait_for.h"
#include "ui/echogram/echogram_wnd.h"
#include "ui/echogram/hf_view.h"

namespace kavrel {
namespace {

struct FakeModel : EchogramPaneModel {
    EchogramPaneValues values;
    EchogramPaneValues PaneValues() const override { return values; }
};

// Ping n: amplitude n % 15 + 1 everywhere, so each column says which ping
// it shows.
std::array<std::uint8_t, 800> NumberedPing(int n) {
    std::array<std::uint8_t, 800> ping{};
    const int a = n % 15 + 1;
    ping.fill(static_cast<std::uint8_t>(a << 4 | a));
    return ping;
}

// The ping number shown by each of the newest `count` columns (newest last),
// or -1 for a column that is not one plain ping.
std::vector<int> NewestColumns(const CEchogramWnd& w, int count) {
    std::vector<int> out;
    const EchogramRaster& r = w.Raster();
    for (int x = r.Width() - count; x < r.Width(); ++x) {
        const int v = r.At(x, r.Height() / 2);
        out.push_back(v == 0 ? -1 : v / 16 - 1);
    }
    return out;
}

std::span<const std::uint8_t> Span(const std::array<std::uint8_t, 800>& ping) {
    return ping;
}

std::vector<int> Expected(int lastPing, int count) {
    std::vector<int> out;
    for (int n = lastPing - count + 1; n <= lastPing; ++n) out.push_back(n % 15);
    return out;
}

TEST(EchogramHistory, ResizeAndModeChangesRedrawTheSamePings) {
    FakeModel model;
    model.values.curRange = 50;
    CHFView pane(model);
    pane.resize(1000, 300);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.SetRange(50);
    for (int n = 0; n < 400; ++n) pane.AddMainPing(Span(NumberedPing(n)));
    CEchogramWnd* main = pane.MainEchogram();
    ASSERT_EQ(NewestColumns(*main, 400), Expected(399, 400));

    pane.resize(700, 250);  // narrower and lower: the newest pings stay
    EXPECT_EQ(main->width(), 660);
    EXPECT_EQ(NewestColumns(*main, 400), Expected(399, 400));

    model.values.zoomMode = 2;  // the zoom pane takes the left half
    pane.ApplyZoomMode();
    EXPECT_EQ(main->width(), 310);
    EXPECT_EQ(NewestColumns(*main, 310), Expected(399, 310));

    model.values.zoomMode = 0;
    pane.ApplyZoomMode();
    EXPECT_EQ(NewestColumns(*main, 400), Expected(399, 400));

    // And on screen, not only in the raster: ping 399 (amplitude 10, grey
    // 255 - 160) at the right edge, ping 0 (amplitude 1) further left.
    const QImage shot = main->grab().toImage();
    EXPECT_EQ(shot.pixel(main->width() - 1, 100), qRgb(95, 95, 95));
    EXPECT_EQ(shot.pixel(main->width() - 400, 100), qRgb(239, 239, 239));
}

TEST(EchogramHistory, RangeChangeKeepsTheSeabedAtItsDepth) {
    FakeModel model;
    model.values.curRange = 50;
    CHFView pane(model);
    pane.resize(640, 800);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.SetRange(50);
    // A seabed at 38 m: sample 38 / 50 x 1600.
    std::array<std::uint8_t, 800> ping{};
    ping[38 * 1600 / 50 / 2] = 0xFF;
    for (int n = 0; n < 50; ++n) pane.AddMainPing(Span(ping));
    const EchogramRaster& r = pane.MainEchogram()->Raster();
    const int x = r.Width() - 1;
    EXPECT_EQ(r.At(x, 38 * 800 / 50), 240);

    // The range goes to 80 m: the old pings are drawn on the 80 m scale.
    model.values.curRange = 80;
    pane.SetRange(80);
    EXPECT_EQ(r.At(x, 38 * 800 / 80), 240);
    EXPECT_EQ(r.At(x, 38 * 800 / 50), 0);
    // The next pings come at 80 m with the seabed still at 38 m.
    std::array<std::uint8_t, 800> ping80{};
    ping80[38 * 1600 / 80 / 2] = 0xFF;
    for (int n = 0; n < 5; ++n) pane.AddMainPing(Span(ping80));
    EXPECT_EQ(r.At(r.Width() - 1, 38 * 800 / 80), 240);
    EXPECT_EQ(r.At(r.Width() - 6, 38 * 800 / 80), 240);
    // The seam is dotted in the highlight colour.
    EXPECT_EQ(r.At(r.Width() - 5, 0), kSeamIndex);
}

TEST(EchogramHistory, HeldViewStaysWhilePingsArriveAndReturnsToLive) {
    CEchogramWnd w;
    w.resize(100, 60);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int n = 0; n < 150; ++n) w.AddPing(NumberedPing(n));
    w.Hold();
    for (int n = 150; n < 200; ++n) w.AddPing(NumberedPing(n));
    EXPECT_TRUE(w.IsHeld());
    EXPECT_EQ(w.PingsBehind(), 50u);
    EXPECT_EQ(NewestColumns(w, 100), Expected(149, 100));

    // Back by the arrow key (a tenth of the window), by the wheel, then End.
    QTest::keyClick(&w, Qt::Key_Left);
    EXPECT_EQ(NewestColumns(w, 100), Expected(139, 100));
    std::uint64_t serial = 0;
    ASSERT_TRUE(w.SerialAtColumn(99, serial));
    EXPECT_EQ(serial, 139u);
    QTest::keyClick(&w, Qt::Key_Home);  // as far back as the history goes
    EXPECT_EQ(NewestColumns(w, 100), Expected(99, 100));
    QTest::keyClick(&w, Qt::Key_End);
    EXPECT_FALSE(w.IsHeld());
    EXPECT_EQ(NewestColumns(w, 100), Expected(199, 100));
    w.AddPing(NumberedPing(200));
    EXPECT_EQ(NewestColumns(w, 100), Expected(200, 100));

    // Forward past the newest ping is live again.
    QTest::keyClick(&w, Qt::Key_Left);
    EXPECT_TRUE(w.IsHeld());
    QTest::keyClick(&w, Qt::Key_Right);
    EXPECT_FALSE(w.IsHeld());
}

}  // namespace
}  // namespace kavrel
