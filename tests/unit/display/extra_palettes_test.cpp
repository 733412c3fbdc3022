/*
 * Tests the added palettes: the cividis and viridis ramps lighten at each of the 16 displayed
 * levels and differ from the custom-gradient fallback, classic goes from white to brown in 11 to
 * 14 distinct steps, and night mode turns every palette index, normal or inverted, into a dim
 * table with red at least as strong as green.
 */
#include "core/display/extra_palettes.h"

#include <gtest/gtest.h>

#include "core/display/palette.h"

namespace kavrel {
namespace {

// Rec. 709 luma weights on raw 8-bit components, so the result runs from 0 to 255.
double Luminance(Rgb c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// The echo levels the display shows are the entries 0, 16, ... 240.
TEST(ExtraPalettes, RampsGetLighterWithEveryEchoLevel) {
    for (int index : {kPaletteCividis, kPaletteViridis}) {
        PaletteChoice choice;
        choice.paletteIndex = index;
        const ColourTable t = BuildEchogramPalette(choice);
        for (int k = 1; k < 16; ++k) {
            EXPECT_GT(Luminance(t[16 * k]), Luminance(t[16 * (k - 1)])) << index << " " << k;
        }
        // Not the custom gradient that unknown indices fall back to.
        EXPECT_NE(t[0],
                  BuildEchogramPalette({kPaletteCustom, false, {255, 255, 0}, {165, 42, 42}})[0]);
    }
    PaletteChoice viridis{kPaletteViridis};
    EXPECT_EQ(BuildEchogramPalette(viridis)[0], (Rgb{68, 1, 84}));
    EXPECT_EQ(BuildEchogramPalette(viridis)[254].g, 231);
}

TEST(ExtraPalettes, ClassicIsAboutADozenStepsFromWhiteToBrown) {
    PaletteChoice choice{kPaletteClassic};
    const ColourTable t = BuildEchogramPalette(choice);
    EXPECT_EQ(t[0], (Rgb{255, 255, 255}));
    EXPECT_EQ(t[240], (Rgb{128, 64, 0}));
    int steps = 1;
    // Starts at 1 for level 0 and adds one for each level whose colour differs from the level
    // before.
    for (int k = 1; k < 16; ++k) steps += t[16 * k] != t[16 * (k - 1)];
    EXPECT_GE(steps, 11);
    EXPECT_LE(steps, 14);
}

TEST(ExtraPalettes, NightIsDimAndDarkForNoEchoWhateverTheChoice) {
    for (int index = 0; index < kPaletteCount; ++index) {
        for (bool invert : {false, true}) {
            PaletteChoice choice{index, invert};
            choice.night = true;
            const ColourTable t = BuildEchogramPalette(choice);
            EXPECT_EQ(t[0], (Rgb{0, 0, 0})) << index;
            for (const Rgb& c : t) {
                // 40 out of a possible 255 bounds every entry, not just the displayed levels.
                EXPECT_LE(Luminance(c), 40.0) << index;
                EXPECT_GE(c.r, c.g);  // red, which keeps the eye adapted
            }
        }
    }
    // Gray has a stored table, not an extra one, and kPaletteCount is one past the last index, so
    // both give null.
    EXPECT_EQ(ExtraPaletteTable(kPaletteGray), nullptr);
    EXPECT_EQ(ExtraPaletteTable(kPaletteCount), nullptr);
}

}  // namespace
}  // namespace kavrel
