/*
 * Turns a PaletteChoice into the echogram's 256 display colours. The night table wins, then a
 * stored table, then an extra table; only when both return null is the Custom gradient built.
 * Entries 0..254 copy the chosen table, reversed when inverted, and entry 255 gets the highlight.
 * The other functions pick annotation text colours, pack the table for an indexed image and map a
 * colour back to an index.
 */
#include "core/display/palette.h"

#include "core/display/extra_palettes.h"

namespace kavrel {

PaletteTable CustomGradient(Rgb start, Rgb end) {
    PaletteTable t{};
    const int s[3] = {start.r, start.g, start.b};
    const int e[3] = {end.r, end.g, end.b};
    float step[3]{};
    // The step is worked in double and kept as float. For example, red 255 to 165 gives
    // -0.3515625, so entry 255 is 255 + 255 × step = 165.35, truncated to 165.
    for (int k = 0; k < 3; ++k) step[k] = static_cast<float>((e[k] - s[k]) / 256.0);
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) {
            // Both operands stay in single precision, as the gradient always has.
            const float v = static_cast<float>(i) * step[k] + static_cast<float>(s[k]);
            const int truncated = static_cast<int>(v);
            t[4 * i + k] = static_cast<std::uint8_t>(truncated & 0xFF);
        }
        // The spare byte is zero, as in the stored tables.
        t[4 * i + 3] = 0;
    }
    return t;
}

Rgb HighlightColour(int paletteIndex) {
    switch (paletteIndex) {
        case kPaletteOcean:
        case kPaletteRainbow:
            return Rgb{87, 218, 255};
        case kPaletteBlue:
            return kBlack;
        default:
            return kWhite;
    }
}

ColourTable BuildEchogramPalette(const PaletteChoice& choice) {
    const PaletteTable* stored = choice.night ? &NightPaletteTable()
                                 : StoredPaletteTable(choice.paletteIndex) != nullptr
                                     ? StoredPaletteTable(choice.paletteIndex)
                                     : ExtraPaletteTable(choice.paletteIndex);
    // The gradient is built only when no table was found; otherwise custom stays an unused zeroed
    // table and table refers to the stored one.
    const PaletteTable custom =
        stored ? PaletteTable{} : CustomGradient(choice.customStart, choice.customEnd);
    const PaletteTable& table = stored ? *stored : custom;

    // The night ramp is dark for no echo whatever the invert choice: the
    // other way round it would light the whole echogram.
    const bool invert = choice.invert && !choice.night;
    ColourTable out{};
    // Entry 255 is left for the highlight. When inverted, k = 0 reads table entry 255 and k = 254
    // reads table entry 1.
    for (int k = 0; k < 255; ++k) {
        const int from = invert ? 255 - k : k;
        out[k] = Rgb{table[4 * from], table[4 * from + 1], table[4 * from + 2]};
    }
    Rgb h = choice.night ? Rgb{90, 20, 10} : HighlightColour(choice.paletteIndex);
    if (invert) {
        // For example, the Ocean highlight {87, 218, 255} becomes {168, 37, 0}.
        h = Rgb{static_cast<std::uint8_t>(255 - h.r), static_cast<std::uint8_t>(255 - h.g),
                static_cast<std::uint8_t>(255 - h.b)};
    }
    out[kHighlightIndex] = h;
    return out;
}

Rgb AnnotationTextColour(int paletteIndex, bool invert) {
    switch (paletteIndex) {
        case kPaletteGray:
            return invert ? kWhite : kBlack;
        case kPaletteOcean:
            return Rgb{255, 0, 0};
        case kPaletteRainbow:
            return invert ? kWhite : Rgb{255, 0, 255};
        case kPaletteClassic:  // white for no echo
            return invert ? kWhite : kBlack;
        default:  // Blue, Custom and anything the Custom gradient stands in for
            return invert ? kBlack : kWhite;
    }
}

std::array<std::uint32_t, kPaletteEntries> ArgbColourTable(const ColourTable& table) {
    std::array<std::uint32_t, kPaletteEntries> out{};
    for (std::size_t i = 0; i < table.size(); ++i) out[i] = PackArgb(table[i]);
    return out;
}

std::uint8_t NearestPaletteIndex(const ColourTable& table, Rgb colour) {
    int best = 0;
    // This is larger than any squared distance (at most 3 × 255² = 195075), so entry 0 always
    // becomes the first best.
    int bestDistance = 1 << 30;
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        const int dr = table[i].r - colour.r;
        const int dg = table[i].g - colour.g;
        const int db = table[i].b - colour.b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

}  // namespace kavrel
