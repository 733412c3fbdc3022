/*
 * Unit tests for ScaleModel, which maps a pixel length, a value span and a start value to ticks,
 * labels, a zoom band and handle drags, and for the NiceStep and MulDivRound helpers it uses. The
 * ScaleModel tests build a model with Scale and then read ticks or band values back. With 400 px
 * and span 50 there are 8 px per unit, and the band values and percentages convert through that
 * ratio. The drag tests follow the Press, Move, Leave and Release order that mouse events drive,
 * with DragState 1 for the top handle and 2 for the bottom.
 */
#include "core/display/scale_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/display/nice_step.h"
#include "core/display/zoom_rules.h"

namespace kavrel {
namespace {

// Length, span and start are all the model needs to convert between pixels and values. Tests that
// need a multiplier, a precision or a band set it afterwards.
ScaleModel Scale(int length, double span, double start = 0) {
    ScaleModel s;
    s.SetLength(length);
    s.SetSpan(span);
    s.SetStart(start);
    return s;
}

// An empty range such as 2..2 still yields step 1, while a reversed range such as 5..3 yields 0.
TEST(NiceStepTest, Examples) {
    const struct {
        double lo, hi, step;
    } cases[] = {
        {0, 50, 5},    // 10 gives only 5 intervals: halved
        {0, 100, 10},  // 10 intervals
        {3, 53, 10},   // widened to 0..60: 6 intervals
        {0, 20, 5},   {0, 7.5, 1}, {0, 1000, 100}, {0, 0.3, 0.05},
        {-20, 30, 5}, {2, 2, 1},   {5, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NiceStep(c.lo, c.hi), c.step) << c.lo << ".." << c.hi;
}

// The cases give the rounding rule: 100/200 is 0.5 and goes to 1, -0.5 goes to -1, and -0.25 goes
// to 0.
TEST(NiceStepTest, MulDivRoundsHalvesAwayFromZero) {
    EXPECT_EQ(MulDivRound(40, 100, 400), 10);
    EXPECT_EQ(MulDivRound(1, 100, 200), 1);
    EXPECT_EQ(MulDivRound(-1, 100, 200), -1);
    EXPECT_EQ(MulDivRound(-1, 100, 400), 0);
    // A zero divisor returns -1 instead of dividing.
    EXPECT_EQ(MulDivRound(5, 100, 0), -1);
    // The true product of 2e11 is clamped to the int maximum.
    EXPECT_EQ(MulDivRound(2000000000, 100, 1), 2147483647);
}

// Step 5 on 50 units gives 11 ticks. They are 40 px apart because 5 units at 8 px per unit is 40
// px.
TEST(ScaleModelTest, TicksOfSpan50On400Pixels) {
    const ScaleModel s = Scale(400, 50);
    EXPECT_DOUBLE_EQ(s.TickStep(), 5);
    const auto ticks = s.Ticks();
    ASSERT_EQ(ticks.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(ticks[i].position, 40 * i);
        // Each minor position lies half a step (20 px) above its tick. For the first tick that
        // would be -20, and the test expects 0.
        EXPECT_EQ(ticks[i].minorPosition, i == 0 ? 0 : 40 * i - 20);
        char text[16];
        std::snprintf(text, sizeof text, "%d.0", 5 * i);
        EXPECT_EQ(ticks[i].label, text);
    }
    EXPECT_EQ(ticks.back().position, 400);  // on the bottom edge
    // Span 100 gives step 10, which again gives 11 ticks.
    EXPECT_EQ(Scale(400, 100).Ticks().size(), 11u);
}

TEST(ScaleModelTest, LabelsUseMultiplierPrecisionAndStart) {
    ScaleModel s = Scale(400, 50);
    s.SetValueMultiplier(2);
    // The multiplier changes labels only: the tick at value 25 is labelled 25 × 2.
    EXPECT_EQ(s.Ticks()[5].label, "50.0");  // the tick at 25

    // Travel time in metres: range 50 is labelled up to 67.3.
    s.SetValueMultiplier(kMillisecondsPerMetre);
    s.SetUnitsLabel(ScaleUnitsLabel(kMillisecondsPerMetre, false));
    // The label of the last tick, at value 50, is 50 times the multiplier shown to one decimal.
    EXPECT_EQ(s.Ticks().back().label, "67.3");
    EXPECT_EQ(s.UnitsLabel(), "(msec)");

    // Start 12, span 30 and 300 px give 10 px per unit with step 5. Labels count up from 12
    // instead of from a multiple of 5, so tick 1 is 17 at 5 × 10 = 50 px.
    ScaleModel shifted = Scale(300, 30, 12);
    shifted.SetPrecision(0);
    const auto ticks = shifted.Ticks();
    ASSERT_EQ(ticks.size(), 7u);  // step 5
    EXPECT_EQ(ticks[0].label, "12");
    EXPECT_EQ(ticks[1].label, "17");
    EXPECT_EQ(ticks[1].position, 50);
}

// A zero, negative or NaN span gives no ticks, 0 px per unit and band values of 0 instead of a
// division by zero.
TEST(ScaleModelTest, UnusableSpanShowsNoTicks) {
    for (double span : {0.0, -10.0, std::nan("")}) {
        ScaleModel s = Scale(400, span);
        EXPECT_TRUE(s.Ticks().empty()) << span;
        EXPECT_EQ(s.PixelsPerUnit(), 0) << span;
        s.SetBand(true, 40, 120);
        EXPECT_EQ(s.GetBandBottomValue(), 0) << span;
    }
    EXPECT_TRUE(Scale(0, 50).Ticks().empty());
}

// At 8 px per unit, band 40..120 px is 10% and 30% of 400 px and covers values 5 to 15.
TEST(ScaleModelTest, BandValuesAndPercentages) {
    ScaleModel s = Scale(400, 50);
    EXPECT_EQ(s.SetBand(true, 40, 120), ScaleNotice::kModifyZoom);
    EXPECT_EQ(s.GetBandTopPercent(), 10);
    EXPECT_EQ(s.GetBandBottomPercent(), 30);
    EXPECT_DOUBLE_EQ(s.GetBandTopValue(), 5);
    EXPECT_DOUBLE_EQ(s.GetBandBottomValue(), 15);
    // Value 20 × 8 px gives 160 px.
    EXPECT_EQ(s.SetBandBottomValue(20), 160);
    // 2.49 × 8 is 19.92, which becomes 19 px: the fraction is dropped, not rounded.
    s.SetBandTopValue(2.49);
    EXPECT_EQ(s.BandTopPx(), 19);
    EXPECT_EQ(s.SetBand(false, 0, 0), ScaleNotice::kNone);
}

// The moved handle stops 15 px from the other one and stays inside 0..400. The edge limit wins
// over the spacing: a top handle limited to 10 - 15 = -5 ends at 0. A mouse far below the scale
// leaves the bottom handle at 399.
TEST(ScaleModelTest, DraggedHandlesKeep15PixelsApart) {
    const struct {
        int top, bottom;
        bool dragTop;
        int to;
        int expectTop, expectBottom;
    } cases[] = {
        {100, 200, false, 103, 100, 115},  // bottom up to 3 below the top
        {100, 200, true, 195, 185, 200},   // top down to 5 above the bottom
        {100, 200, false, 150, 100, 150},  // free movement
        {5, 10, true, 3, 0, 10},           // never above the scale
        {390, 399, false, 395, 390, 400},  // never below the scale
        {100, 200, false, 900, 100, 399},  // grabbed mouse far below the scale
        {100, 200, true, -50, 0, 200},     // and far above it
    };
    for (const auto& c : cases) {
        ScaleModel s = Scale(400, 50);
        s.SetBand(true, c.top, c.bottom);
        // Pressing exactly on a handle's pixel grabs that handle.
        s.Press(c.dragTop ? c.top : c.bottom);
        ASSERT_EQ(s.DragState(), c.dragTop ? 1 : 2);
        EXPECT_EQ(s.Move(c.to, true), ScaleNotice::kModifyZoom);
        EXPECT_EQ(s.BandTopPx(), c.expectTop) << c.top << " " << c.bottom << " to " << c.to;
        EXPECT_EQ(s.BandBottomPx(), c.expectBottom) << c.top << " " << c.bottom << " to " << c.to;
    }
}

TEST(ScaleModelTest, DragProtocol) {
    ScaleModel s = Scale(400, 50);
    // Disabled band: nothing is draggable and nothing is reported.
    s.Press(120);
    EXPECT_EQ(s.DragState(), 0);
    EXPECT_EQ(s.Move(130, true), ScaleNotice::kNone);

    s.SetBand(true, 40, 120);
    // A press grabs a handle within 5 px above it or 4 px below it, so 35 hits the top handle at
    // 40 and 124 hits the bottom handle at 120.
    EXPECT_EQ(s.DraggableHandleAt(35), ScaleHandle::kTop);  // bar is pos-5 .. pos+4
    EXPECT_EQ(s.DraggableHandleAt(45), ScaleHandle::kNone);
    EXPECT_EQ(s.DraggableHandleAt(124), ScaleHandle::kBottom);
    // A press between the handles grabs nothing, so neither Move nor Release reports anything.
    s.Press(80);
    EXPECT_EQ(s.DragState(), 0);
    EXPECT_EQ(s.Move(90, true), ScaleNotice::kNone);
    EXPECT_EQ(s.Release(), ScaleNotice::kNone);

    s.Press(118);
    EXPECT_EQ(s.DragState(), 2);
    EXPECT_EQ(s.Move(140, true), ScaleNotice::kModifyZoom);
    // Leaving the widget reports a final zoom but keeps the drag, so Release reports it again and
    // only then ends the drag.
    EXPECT_EQ(s.Leave(), ScaleNotice::kFinalZoom);
    EXPECT_EQ(s.DragState(), 2);  // leaving does not end the drag
    EXPECT_EQ(s.Release(), ScaleNotice::kFinalZoom);
    EXPECT_EQ(s.DragState(), 0);
    EXPECT_EQ(s.BandBottomPx(), 140);
    EXPECT_EQ(s.Release(), ScaleNotice::kNone);

    // Moving with the button up ends a drag without a final notice.
    s.Press(41);
    EXPECT_EQ(s.DragState(), 1);
    EXPECT_EQ(s.Move(50, false), ScaleNotice::kNone);
    EXPECT_EQ(s.DragState(), 0);

    // A locked top handle cannot be taken.
    s.EnableTopHandle(false);
    s.Press(41);
    EXPECT_EQ(s.DragState(), 0);
    EXPECT_EQ(s.DraggableHandleAt(41), ScaleHandle::kNone);
}

}  // namespace
}  // namespace kavrel
