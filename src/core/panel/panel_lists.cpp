/*
 * Builds the panel's drop-down lists as text and data pairs and finds the item that shows a stored
 * value. Range and zoom lists come from fixed metre and foot tables aligned by position, and the
 * gain lists are generated by loops. Lookups search linearly and return -1 when nothing matches.
 */
#include "core/panel/panel_lists.h"

#include <array>
#include <cstdio>

namespace kavrel {
namespace {

// Each foot entry is three times the metre entry at the same index, which MagnificationItemIndex
// relies on.
constexpr std::array kRangesMetres{5, 10, 20, 40, 80, 150};
constexpr std::array kRangesFeet{15, 30, 60, 120, 240, 450};
constexpr std::array kZoomRangesMetres{5, 10, 20, 40, 80};
constexpr std::array kZoomRangesFeet{15, 30, 60, 120, 240};

template <std::size_t N>
ListItems ValueItems(const std::array<int, N>& values, int units) {
    ListItems items;
    items.reserve(N);
    // Data holds the bare number and text the labelled form, so 20 in metres gives text "20 (m)"
    // and data 20.
    for (const int v : values) items.push_back({RangeItemText(v, units), v});
    return items;
}

}  // namespace

std::string_view UnitsLabel(int units) {
    return units == kUnitsFeet ? "ft" : "m";
}

std::string RangeItemText(int value, int units) {
    return std::to_string(value) + " (" + std::string(UnitsLabel(units)) + ")";
}

ListItems RangeItems(int units) {
    return units == kUnitsFeet ? ValueItems(kRangesFeet, units) : ValueItems(kRangesMetres, units);
}

ListItems ZoomRangeItems(int units) {
    return units == kUnitsFeet ? ValueItems(kZoomRangesFeet, units)
                               : ValueItems(kZoomRangesMetres, units);
}

ListItems DcGainItems() {
    ListItems items;
    // One slot for "Auto" plus the 76 gains 0 .. 75.
    items.reserve(kMaxDcGainDb + 2);
    items.push_back({"Auto", kAutoGainValue});
    for (int g = 0; g <= kMaxDcGainDb; ++g) items.push_back({DcGainText(g), g});
    return items;
}

std::string DcGainText(int gainDb) {
    return std::to_string(gainDb) + " dB";
}

std::string BtGainText(int step) {
    char text[32];
    // Step 35 times 0.1 prints as "3.5 dB".
    std::snprintf(text, sizeof text, "%.1f dB", step * 0.1);
    return text;
}

ListItems BtGainItems() {
    ListItems items;
    items.reserve(kMaxBtGainStep + 1);
    for (int step = 0; step <= kMaxBtGainStep; ++step) items.push_back({BtGainText(step), step});
    return items;
}

int FindItemText(const ListItems& items, std::string_view text) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].text == text) return static_cast<int>(i);
    }
    return -1;
}

int FindItemData(const ListItems& items, int data) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].data == data) return static_cast<int>(i);
    }
    return -1;
}

int RangeSelection(const ListItems& items, int range, int units) {
    // Matching by text means the units must be the ones the list was filled for; a 50 m range
    // finds no "50 (m)" item and yields -1.
    const int found = FindItemText(items, RangeItemText(range, units));
    // A range the list does not offer (the default of 50 m, say) shows as no
    // selection: showing the first item would tell the operator "5 (m)"
    // while the sensor works at 50.
    return found;
}

int MagnificationItemIndex(int magnificationFactor) {
    // Both tables are checked at each index, so 30 (a foot value) and 10 (a metre value) both give
    // index 1.
    for (std::size_t k = 0; k < kZoomRangesMetres.size(); ++k) {
        if (magnificationFactor == kZoomRangesMetres[k] ||
            magnificationFactor == kZoomRangesFeet[k]) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

int DcGainItemIndex(int gainDb) {
    if (gainDb < 0 || gainDb > kMaxDcGainDb) return -1;
    return gainDb + 1;
}

}  // namespace kavrel
