#pragma once
// Palettes beyond the four stored tables and the custom gradient: two
// colour-blind-safe ramps (cividis and viridis, whose lightness rises evenly
// and which read the same to most colour-blind eyes), the classic discrete
// scale of scientific echosounders, and the dim red ramp used at night,
// which keeps the eye adapted to the dark.

#include "core/display/palette_tables.h"

namespace kavrel {

// The table of palette index 5 Cividis, 6 Viridis or 7 Classic; nullptr
// for any other index.
const PaletteTable* ExtraPaletteTable(int paletteIndex);

// Black for no echo to a dull red for the strongest; no entry is bright.
const PaletteTable& NightPaletteTable();

}  // namespace kavrel
