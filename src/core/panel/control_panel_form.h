#pragma once
// Everything the control panel shows, as plain values. The core keeps it up
// to date; the widget copies it into its controls and adds nothing.

#include <optional>
#include <string>

#include "core/panel/gps_status.h"
#include "core/panel/panel_lists.h"
#include "core/panel/panel_rules.h"

namespace kavrel {

struct ComboForm {
    ListItems items;
    int selected = -1;  // -1: nothing selected
    bool enabled = true;
    // With nothing selected: the value in force that the list does not
    // offer (the default range of 50 m, say), shown in the empty box in
    // place of a wrong item; empty when there is none.
    std::string unlisted;

    // Data of the selected item, when there is one.
    std::optional<int> SelectedData() const {
        if (selected < 0 || selected >= static_cast<int>(items.size())) return std::nullopt;
        return items[static_cast<std::size_t>(selected)].data;
    }
};

struct ControlPanelForm {
    std::string timeText{kTimeCaption};
    std::string latitudeText{kLatitudeNotAvailable};
    std::string longitudeText{kLongitudeNotAvailable};
    std::string pingText{kPingCaption};
    std::string depthText{kDepthNotAvailable};
    std::string rangeText{kRangeCaption};
    std::string stateText{kStateCaption};
    LabelColours stateColours{kBlack, Rgb{255, 0, 0}};
    int heading = 0;  // whole degrees, centre of the heading tape
    GpsStatus gps{std::string(kGpsOffText), {Rgb{128, 128, 128}, kBlack}};

    std::string dcGainCaption{kDcGainCaption};
    ComboForm dcGain;
    ComboForm btGain;
    ComboForm range;
    ComboForm zoomRange;
    // The units the range and zoom range lists were filled for.
    int listUnits = kUnitsMetres;
    std::string shiftText;
    bool shiftEnabled = true;
    bool autoAll = false;
    bool autoAllEnabled = true;
    int units = kUnitsMetres;
    bool unitsEnabled = true;
    bool milliseconds = false;
    int paletteIndex = 0;  // 0 Gray .. 4 Custom, 5 Cividis, 6 Viridis, 7 Classic
    bool invert = false;
};

}  // namespace kavrel
