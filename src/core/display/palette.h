#pragma once
// The echogram's 256-entry colour table, built from the operator's palette
// choice. Raster pixels are palette indices, so changing the table recolours
// the whole echogram without touching a pixel. Echo data only ever uses the
// entries 0, 16, ... 240 (amplitude times 16); entry 255 is a reserved
// highlight colour laid behind strip annotations.

#include <array>
#include <cstdint>

#include "core/display/colour.h"
#include "core/display/palette_tables.h"

namespace kavrel {

// Palette indices as the control panel stores them.
enum PaletteIndex : int {
    kPaletteGray = 0,
    kPaletteOcean = 1,
    kPaletteRainbow = 2,
    kPaletteBlue = 3,
    kPaletteCustom = 4,
    kPaletteCividis = 5,
    kPaletteViridis = 6,
    kPaletteClassic = 7,
};
inline constexpr int kPaletteCount = 8;

inline constexpr std::uint8_t kHighlightIndex = 255;

// The palette settings of the "Configuration" section.
struct PaletteChoice {
    int paletteIndex = kPaletteGray;
    bool invert = false;
    Rgb customStart{255, 255, 0};
    Rgb customEnd{165, 42, 42};
    // Night: the dim red ramp whatever the choice, so nothing on the
    // echogram is bright.
    bool night = false;
};

using ColourTable = std::array<Rgb, kPaletteEntries>;

// The Custom palette: per component the step (end - start) / 256 in single
// precision, entry i = trunc(i * step + start) modulo 256. Dividing by 256
// rather than 255 means entry 255 stops one step short of the end colour.
PaletteTable CustomGradient(Rgb start, Rgb end);

// Colour of entry 255 before any inversion. Any unknown index builds the
// Custom gradient and so takes the Custom highlight (white).
Rgb HighlightColour(int paletteIndex);

// The 256 display colours for a choice. Not inverted: entries 0..254 are the
// table's; inverted: entry k shows table entry 255 - k (table entry 0 is then
// never used). Entry 255 is the highlight colour, its components each
// replaced by 255 - c when inverted.
ColourTable BuildEchogramPalette(const PaletteChoice& choice);

// Colour of annotation text drawn over the echogram, chosen so that it stands
// out against the palette's background.
Rgb AnnotationTextColour(int paletteIndex, bool invert);

// The colour table as opaque 0xAARRGGBB values, ready for an indexed image.
std::array<std::uint32_t, kPaletteEntries> ArgbColourTable(const ColourTable& table);

// The index whose colour is closest to `colour` (squared distance; the lowest
// index wins a tie). Used where a colour has to be written into the raster.
std::uint8_t NearestPaletteIndex(const ColourTable& table, Rgb colour);

}  // namespace kavrel
