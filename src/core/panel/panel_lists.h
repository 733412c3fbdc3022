#pragma once
// The contents of the control panel's drop-down lists and the rules that pick
// an item in them. Item data is the value stored in the settings and sent to
// the sensor; item text is what the operator reads.

#include <string>
#include <string_view>
#include <vector>

namespace kavrel {

enum PanelUnits : int {
    kUnitsMetres = 0,
    kUnitsFeet = 1,
};

// The DC gain list's first entry: the sensor chooses the gain itself.
inline constexpr int kAutoGainValue = 98;
inline constexpr int kMaxDcGainDb = 75;
// BT gain steps are tenths of a dB, 0.0 to 2.0 dB.
inline constexpr int kMaxBtGainStep = 20;

struct ListItem {
    std::string text;
    int data = 0;

    friend bool operator==(const ListItem&, const ListItem&) = default;
};
using ListItems = std::vector<ListItem>;

// "m" for metres, "ft" for feet (anything but feet counts as metres).
std::string_view UnitsLabel(int units);

// "20 (m)", "60 (ft)": the text of a range or zoom range item.
std::string RangeItemText(int value, int units);

// Depth ranges: 5 .. 150 m or 15 .. 450 ft, six items, the same positions in
// both units (each foot value is three times the metre value).
ListItems RangeItems(int units);
// Texts of the gain lists' items: "35 dB", and "3.5 dB" for BT gain step 35.
std::string DcGainText(int gainDb);
std::string BtGainText(int step);
// Zoom ranges: 5 .. 80 m or 15 .. 240 ft, five items, doubling.
ListItems ZoomRangeItems(int units);
// "Auto" (98), then "0 dB" .. "75 dB".
ListItems DcGainItems();
// "0.0 dB" .. "2.0 dB", data 0 .. 20.
ListItems BtGainItems();

// Index of the item with exactly this text or this data; -1 when none.
int FindItemText(const ListItems& items, std::string_view text);
int FindItemData(const ListItems& items, int data);

// The range list shows a range by its exact text; a range that is not in the
// list selects nothing (-1) rather than a range the sensor is not using.
int RangeSelection(const ListItems& items, int range, int units);

// Zoom range item k stands for a magnification of 5 * 2^k or 15 * 2^k, so a
// value chosen in one unit shows at the same place in the other. -1 for a
// magnification that is neither.
int MagnificationItemIndex(int magnificationFactor);

// The DC gain list shows a gain g as item g + 1 ("Auto" is item 0); -1 when
// g is outside 0 .. 75.
int DcGainItemIndex(int gainDb);

}  // namespace kavrel
