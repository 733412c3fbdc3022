/*
 * Builds the extra palette tables at compile time from short colour lists. Ramp blends linearly
 * between evenly spaced points, and Steps splits the entries into equal bands of flat colour.
 * ExtraPaletteTable and NightPaletteTable hand out the finished tables, which live for the whole
 * program. Put writes each entry as four bytes: red, green, blue, then 0.
 */
#include "core/display/extra_palettes.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "core/display/colour.h"
#include "core/display/palette.h"

namespace kavrel {
namespace {

// Control points, evenly spaced from the weakest echo to the strongest.
constexpr Rgb kCividisPoints[] = {{0, 34, 78},     {18, 53, 112},   {59, 73, 108},
                                  {87, 93, 109},   {112, 113, 115}, {138, 134, 120},
                                  {165, 156, 116}, {195, 179, 105}, {254, 232, 56}};
constexpr Rgb kViridisPoints[] = {{68, 1, 84},    {71, 44, 122},  {59, 81, 139},
                                  {44, 113, 142}, {33, 144, 141}, {39, 173, 129},
                                  {92, 200, 99},  {170, 220, 50}, {253, 231, 37}};
// The discrete scale: thirteen steps from white for no echo through greys,
// blues, greens, yellow, orange and reds to brown for the strongest.
constexpr Rgb kClassicSteps[] = {{255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {128, 192, 255},
                                 {0, 96, 255},    {0, 0, 160},     {128, 255, 128}, {0, 192, 0},
                                 {255, 255, 0},   {255, 153, 0},   {255, 0, 0},     {160, 0, 0},
                                 {128, 64, 0}};
constexpr Rgb kNightPoints[] = {{0, 0, 0}, {140, 8, 4}};

constexpr void Put(PaletteTable& t, std::size_t i, Rgb c) {
    t[4 * i] = c.r;
    t[4 * i + 1] = c.g;
    t[4 * i + 2] = c.b;
    t[4 * i + 3] = 0;
}

constexpr PaletteTable Ramp(std::span<const Rgb> points) {
    PaletteTable t{};
    // The list must hold at least two points; the segment index below relies on points.size() - 2.
    const double spans = static_cast<double>(points.size() - 1);
    for (std::size_t i = 0; i < kPaletteEntries; ++i) {
        // Maps entry 0 to point 0 and entry 255 to the last point, with the entries in between
        // spread along the segments.
        const double x = static_cast<double>(i) / 255.0 * spans;
        // At the last entry, x equals spans exactly. Clamping k keeps k + 1 in bounds, and that
        // entry then takes the last point with f = 1.
        const auto k = std::min(static_cast<std::size_t>(x), points.size() - 2);
        const double f = x - static_cast<double>(k);
        auto mix = [f](std::uint8_t a, std::uint8_t b) {
            // Adding 0.5 before the cast rounds to the nearest value instead of truncating.
            return static_cast<std::uint8_t>(a + (b - a) * f + 0.5);
        };
        const Rgb& a = points[k];
        const Rgb& b = points[k + 1];
        Put(t, i, Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)});
    }
    return t;
}

constexpr PaletteTable Steps(std::span<const Rgb> steps) {
    PaletteTable t{};
    for (std::size_t i = 0; i < kPaletteEntries; ++i) {
        // Entry i takes step floor(i * count / kPaletteEntries), so the bands differ in width by
        // at most one entry. The first entry takes the first step, and the last entry takes the
        // last step.
        Put(t, i, steps[i * steps.size() / kPaletteEntries]);
    }
    return t;
}

// Worked out once, by the compiler.
constexpr PaletteTable kCividis = Ramp(kCividisPoints);
constexpr PaletteTable kViridis = Ramp(kViridisPoints);
constexpr PaletteTable kClassic = Steps(kClassicSteps);
constexpr PaletteTable kNight = Ramp(kNightPoints);

}  // namespace

// Any other index returns nullptr, including the stored tables' indices. Callers must therefore
// test the pointer before use.
const PaletteTable* ExtraPaletteTable(int paletteIndex) {
    switch (paletteIndex) {
        case kPaletteCividis:
            return &kCividis;
        case kPaletteViridis:
            return &kViridis;
        case kPaletteClassic:
            return &kClassic;
        default:
            return nullptr;
    }
}

const PaletteTable& NightPaletteTable() {
    return kNight;
}

}  // namespace kavrel
