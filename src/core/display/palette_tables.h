#pragma once
// The colour look-up tables the program carries for its four stored palettes.
// Each is 256 entries of 4 bytes (red, green, blue, spare); entry 0 is the
// colour of the weakest echo. The same bytes are shipped as the .pal files of
// the palettes data folder; the tables here are what the program uses, so it
// never depends on finding those files at run time.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kavrel {

inline constexpr std::size_t kPaletteEntries = 256;
inline constexpr std::size_t kPaletteTableBytes = 4 * kPaletteEntries;

using PaletteTable = std::array<std::uint8_t, kPaletteTableBytes>;

// The stored table for palette index 0 Gray, 1 Ocean, 2 Rainbow or 3 Blue;
// nullptr for any other index (Custom is a gradient, not a table).
const PaletteTable* StoredPaletteTable(int paletteIndex);

}  // namespace kavrel
