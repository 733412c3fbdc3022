/*
 * Lists the popup's colour table as one flat array, read row by row. An entry's index is row times
 * kPickerColumns plus column. For example, entry 13 is row 1, column 5, the pair {0, 0, 255} named
 * "Blue".
 */
#pragma once
// The 40 named colours of the colour picker's popup, row by row, 8 a row.

#include <array>

#include "core/display/colour.h"

namespace kavrel {

// A colour and the display name for it. The name points at a string literal, so the table can stay
// constexpr and owns no memory.
struct NamedColour {
    Rgb colour;
    const char* name;
};

// The array's size is the product of these two constants, so a table with more than 40 entries
// does not compile.
inline constexpr int kPickerColumns = 8;
inline constexpr int kPickerRows = 5;

// Entry 35's name ends in a blank, as the tooltip has always shown it.
inline constexpr std::array<NamedColour, kPickerColumns * kPickerRows> kPickerColours{{
    {{0, 0, 0}, "Black"},
    {{165, 42, 0}, "Brown"},
    {{0, 64, 64}, "Dark Olive Green"},
    {{0, 85, 0}, "Dark Green"},
    {{0, 0, 94}, "Dark Teal"},
    {{0, 0, 139}, "Dark blue"},
    {{75, 0, 130}, "Indigo"},
    {{40, 40, 40}, "Dark grey"},
    {{139, 0, 0}, "Dark red"},
    {{255, 104, 32}, "Orange"},
    {{139, 139, 0}, "Dark yellow"},
    {{0, 147, 0}, "Green"},
    {{56, 142, 142}, "Teal"},
    {{0, 0, 255}, "Blue"},
    {{123, 123, 192}, "Blue-grey"},
    {{102, 102, 102}, "Grey - 40"},
    {{255, 0, 0}, "Red"},
    {{255, 173, 91}, "Light orange"},
    {{50, 205, 50}, "Lime"},
    {{60, 179, 113}, "Sea green"},
    {{127, 255, 212}, "Aqua"},
    {{125, 158, 192}, "Light blue"},
    {{128, 0, 128}, "Violet"},
    {{127, 127, 127}, "Grey - 50"},
    {{255, 192, 203}, "Pink"},
    {{255, 215, 0}, "Gold"},
    {{255, 255, 0}, "Yellow"},
    {{0, 255, 0}, "Bright green"},
    {{64, 224, 208}, "Turquoise"},
    {{192, 255, 255}, "Skyblue"},
    {{72, 0, 72}, "Plum"},
    {{192, 192, 192}, "Light grey"},
    {{255, 228, 225}, "Rose"},
    {{210, 180, 140}, "Tan"},
    {{255, 255, 224}, "Light yellow"},
    {{152, 251, 152}, "Pale green "},
    {{175, 238, 238}, "Pale turquoise"},
    {{104, 131, 139}, "Pale blue"},
    {{230, 230, 250}, "Lavender"},
    {{255, 255, 255}, "White"},
}};

}  // namespace kavrel
