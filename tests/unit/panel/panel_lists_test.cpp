/*
 * Checks the pure helpers behind the control panel: the range, zoom and gain list builders, and
 * list lookups by value. Also covered are shift parsing, the millisecond scalars, the readout and
 * date texts, and heading-tape labels and ticks. Each check calls one function with fixed inputs
 * and compares the result.
 */
#include "core/panel/panel_lists.h"

#include <gtest/gtest.h>

#include "core/panel/heading_tape.h"
#include "core/panel/panel_rules.h"

namespace kavrel {
namespace {

// The feet lists keep the metre lists' positions at three times the value (20 to 60, 150 to 450),
// which lets a unit change keep the selected index.
TEST(PanelLists, RangeAndZoomListsPerUnits) {
    const ListItems metres = RangeItems(kUnitsMetres);
    const ListItems feet = RangeItems(kUnitsFeet);
    ASSERT_EQ(metres.size(), 6u);
    ASSERT_EQ(feet.size(), 6u);
    EXPECT_EQ(metres[2], (ListItem{"20 (m)", 20}));
    EXPECT_EQ(metres[5], (ListItem{"150 (m)", 150}));
    EXPECT_EQ(feet[2], (ListItem{"60 (ft)", 60}));
    EXPECT_EQ(feet[5], (ListItem{"450 (ft)", 450}));
    const ListItems zoomFeet = ZoomRangeItems(kUnitsFeet);
    ASSERT_EQ(zoomFeet.size(), 5u);
    EXPECT_EQ(zoomFeet.back(), (ListItem{"240 (ft)", 240}));
    EXPECT_EQ(ZoomRangeItems(kUnitsMetres).front(), (ListItem{"5 (m)", 5}));
}

// Item 0 of the DC list is "Auto" with data 98, followed by 0 to 75 dB, making 77 items. BT items
// are tenths of a dB, 0 to 20, and their data is the step count.
TEST(PanelLists, GainLists) {
    const ListItems dc = DcGainItems();
    ASSERT_EQ(dc.size(), 77u);
    EXPECT_EQ(dc[0], (ListItem{"Auto", 98}));
    EXPECT_EQ(dc[1], (ListItem{"0 dB", 0}));
    EXPECT_EQ(dc[76], (ListItem{"75 dB", 75}));
    const ListItems bt = BtGainItems();
    ASSERT_EQ(bt.size(), 21u);
    EXPECT_EQ(bt[0], (ListItem{"0.0 dB", 0}));
    EXPECT_EQ(bt[7], (ListItem{"0.7 dB", 7}));
    EXPECT_EQ(bt[20], (ListItem{"2.0 dB", 20}));
}

// The match is on the text built from value and units, so 60 with feet is not found in a metre
// list; an empty list always gives -1.
TEST(PanelLists, RangeNotInTheListSelectsNothing) {
    const ListItems metres = RangeItems(kUnitsMetres);
    EXPECT_EQ(RangeSelection(metres, 40, kUnitsMetres), 3);
    EXPECT_EQ(RangeSelection(metres, 50, kUnitsMetres), -1);  // not offered: nothing shown
    // The text decides: 60 in a metre list is not "60 (ft)".
    EXPECT_EQ(RangeSelection(metres, 60, kUnitsFeet), -1);
    EXPECT_EQ(RangeSelection({}, 5, kUnitsMetres), -1);
}

// Each zoom item matches a metre factor and the feet factor three times it; 1, 0, 160 and negative
// factors have no item.
TEST(PanelLists, MagnificationItemIsTheSameInBothUnits) {
    const struct {
        int factor, item;
    } cases[] = {{5, 0},   {15, 0}, {10, 1},  {30, 1}, {20, 2}, {60, 2},   {40, 3},
                 {120, 3}, {80, 4}, {240, 4}, {1, -1}, {0, -1}, {160, -1}, {-5, -1}};
    for (const auto& c : cases) EXPECT_EQ(MagnificationItemIndex(c.factor), c.item) << c.factor;
}

// Empty text gives 0 and leading zeros are accepted; a sign, an inner space, a value over the
// units' limit or text too large for an int are refused.
TEST(PanelRules, ShiftLimitsPerUnits) {
    const struct {
        const char* text;
        int units;
        std::optional<int> value;
    } cases[] = {
        {"150", kUnitsMetres, 150},
        {"151", kUnitsMetres, std::nullopt},
        {"450", kUnitsFeet, 450},
        {"451", kUnitsFeet, std::nullopt},
        {"", kUnitsMetres, 0},
        {"007", kUnitsMetres, 7},
        {"-1", kUnitsMetres, std::nullopt},
        {"1 2", kUnitsMetres, std::nullopt},
        {"99999999999999999999", kUnitsFeet, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseShift(c.text, c.units), c.value) << c.text;
}

// Exact doubles are pinned, and the near checks show their origin: 2000/1485 per metre, times
// 0.3048 for a foot.
TEST(PanelRules, MillisecondScalars) {
    EXPECT_EQ(UnitsScalar(false, kUnitsMetres), 1.0);
    EXPECT_EQ(UnitsScalar(false, kUnitsFeet), 1.0);
    EXPECT_EQ(UnitsScalar(true, kUnitsMetres), 1.3468013468013467);
    EXPECT_EQ(UnitsScalar(true, kUnitsFeet), 0.4105050505050505);
    // Two-way travel time at 1485 m/s; a foot is 0.3048 m.
    EXPECT_NEAR(UnitsScalar(true, kUnitsMetres), 2000.0 / 1485.0, 1e-15);
    EXPECT_NEAR(UnitsScalar(true, kUnitsFeet), 2000.0 / 1485.0 * 0.3048, 1e-12);
}

// Only a zero depth, of either sign, shows the dash; 0.04 prints as "0.0". The date text pads a
// one-digit day with a space and derives the weekday from the date.
TEST(PanelRules, ReadoutTexts) {
    EXPECT_EQ(DepthText(0.0), "Depth: -.-");
    EXPECT_EQ(DepthText(-0.0), "Depth: -.-");
    EXPECT_EQ(DepthText(12.34), "Depth: 12.3");
    EXPECT_EQ(DepthText(0.04), "Depth: 0.0");
    EXPECT_EQ(RangeText(20.0), "RNG: 20");
    EXPECT_EQ(PingText(0), "Ping: 0");
    EXPECT_EQ(FormatDateTime({2001, 8, 23, 14, 55, 2, 0}), "Thu Aug 23 14:55:02 2001");
    EXPECT_EQ(FormatDateTime({2024, 2, 29, 0, 0, 9, 0}), "Thu Feb 29 00:00:09 2024");
    EXPECT_EQ(FormatDateTime({1970, 1, 1, 0, 0, 0, 0}), "Thu Jan  1 00:00:00 1970");
}

// Multiples of 45 get compass letters, other multiples of 15 get their number, and everything else
// gets no label. Inputs wrap first, so 360 is N and -15 is 345.
TEST(HeadingTape, LabelsAndTicks) {
    const struct {
        int degrees;
        const char* label;
    } cases[] = {{0, "N"},     {45, "NE"}, {90, "E"},    {315, "NW"}, {15, "15"},
                 {345, "345"}, {360, "N"}, {-15, "345"}, {7, ""},     {50, ""}};
    for (const auto& c : cases) EXPECT_EQ(HeadingLabel(c.degrees), c.label) << c.degrees;
    EXPECT_EQ(HeadingTickKind(350), HeadingTick::kLong);
    EXPECT_EQ(HeadingTickKind(355), HeadingTick::kMedium);
    EXPECT_EQ(HeadingTickKind(-1), HeadingTick::kShort);
    EXPECT_EQ(WrapDegrees(-1), 359);
    EXPECT_EQ(WrapDegrees(720), 0);
}

}  // namespace
}  // namespace kavrel
