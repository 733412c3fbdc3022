/*
 * Tests BuildEchogramPalette and its helpers: the colours each stored palette shows for the 16
 * amplitudes, the inverted forms, the highlight entry, the custom gradient and the fallback for
 * unknown indices, annotation text colours, colour conversions, and that the shipped .pal files
 * match the compiled tables byte for byte. Build() wraps a PaletteChoice of index and invert, and
 * Shown() reads entry 16k, the one the display uses for amplitude k.
 */
#include "core/display/palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kavrel {
namespace {

Rgb Hex(std::uint32_t rgb) {
    // Each cast keeps the low 8 bits of its shift, unpacking 0xRRGGBB into red, green and blue.
    return Rgb{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
               static_cast<std::uint8_t>(rgb)};
}

Rgb Grey(int v) {
    const auto c = static_cast<std::uint8_t>(v);
    return Rgb{c, c, c};
}

ColourTable Build(int index, bool invert) {
    PaletteChoice choice;
    choice.paletteIndex = index;
    choice.invert = invert;
    return BuildEchogramPalette(choice);
}

// What the echogram shows for amplitude k: palette entry 16k.
Rgb Shown(const ColourTable& t, int k) {
    return t[16 * k];
}

TEST(PaletteTest, GrayShowsWhiteToBlackAndItsInverse) {
    const ColourTable normal = Build(kPaletteGray, false);
    const ColourTable inverted = Build(kPaletteGray, true);
    EXPECT_EQ(Shown(normal, 0), kWhite);
    EXPECT_EQ(Shown(normal, 15), Grey(15));
    EXPECT_EQ(Shown(inverted, 0), kBlack);  // table entry 255
    // Inverted entry i equals normal entry 255 - i, and normal entry i is grey 255 - i: inverted
    // 240 is normal 15, which is Grey(240).
    EXPECT_EQ(Shown(inverted, 15), Grey(240));
    EXPECT_EQ(normal[254], Grey(1));
}

TEST(PaletteTest, RainbowInvertedShowsTheBlocksInReverse) {
    const ColourTable normal = Build(kPaletteRainbow, false);
    const ColourTable inverted = Build(kPaletteRainbow, true);
    EXPECT_EQ(Shown(normal, 0), Hex(0x0000AD));
    EXPECT_EQ(Shown(normal, 15), Hex(0xA51C18));
    // The comparison is by displayed level: inverted level k equals normal level 15 - k.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Shown(inverted, k), Shown(normal, 15 - k)) << k;
}

// The colours the display shows for each amplitude, normal and inverted.
struct RampCase {
    std::uint32_t ocean, oceanInverted, blue, blueInverted;
};
// One row per amplitude 0 to 15, each colour written as 0xRRGGBB for Hex().
constexpr RampCase kRamps[16] = {
    {0x1D002B, 0xB10D00, 0x000000, 0xFFFFFF}, {0x1D003B, 0xD14D00, 0x000025, 0xC8FFFF},
    {0x1D004B, 0xF18D00, 0x00004A, 0x92FFFF}, {0x1C005A, 0xFFBB00, 0x00006F, 0x5BFFFF},
    {0x080069, 0xFFDB00, 0x000094, 0x25FFFF}, {0x010079, 0xFFFB00, 0x0000B9, 0x00ECFF},
    {0x001B63, 0xAED700, 0x0000DE, 0x00B2FF}, {0x004B33, 0x4EA700, 0x0007FF, 0x0078FF},
    {0x007B03, 0x007806, 0x0041FF, 0x003DFF}, {0x54AA00, 0x004836, 0x007BFF, 0x0003FF},
    {0xB4DA00, 0x001866, 0x00B6FF, 0x0000DC}, {0xFFF900, 0x010078, 0x00F0FF, 0x0000B7},
    {0xFFD900, 0x090068, 0x28FFFF, 0x000092}, {0xFFB900, 0x1C0059, 0x5FFFFF, 0x00006C},
    {0xEF8900, 0x1D004A, 0x95FFFF, 0x000047}, {0xCF4900, 0x1D003A, 0xCCFFFF, 0x000022},
};

TEST(PaletteTest, OceanAndBlueShowEveryGivenEntry) {
    const ColourTable ocean = Build(kPaletteOcean, false);
    const ColourTable oceanInv = Build(kPaletteOcean, true);
    const ColourTable blue = Build(kPaletteBlue, false);
    const ColourTable blueInv = Build(kPaletteBlue, true);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(Shown(ocean, k), Hex(kRamps[k].ocean)) << k;
        EXPECT_EQ(Shown(oceanInv, k), Hex(kRamps[k].oceanInverted)) << k;
        EXPECT_EQ(Shown(blue, k), Hex(kRamps[k].blue)) << k;
        EXPECT_EQ(Shown(blueInv, k), Hex(kRamps[k].blueInverted)) << k;
    }
}

TEST(PaletteTest, RampsAreSmoothBetweenGivenEntries) {
    // No component jumps by more than the largest step between given entries
    // spread over the entries in between.
    for (int index : {kPaletteOcean, kPaletteBlue}) {
        // A stored table holds four bytes per entry; index 4i + c reads component c of entry i,
        // and the fourth byte is not checked.
        const PaletteTable& t = *StoredPaletteTable(index);
        for (int i = 1; i < 256; ++i) {
            for (int c = 0; c < 3; ++c) {
                // The bytes promote to int before subtracting, so a falling component gives a
                // negative difference that std::abs handles.
                EXPECT_LE(std::abs(t[4 * i + c] - t[4 * (i - 1) + c]), 12)
                    << "palette " << index << " entry " << i;
            }
        }
    }
}

TEST(PaletteTest, HighlightEntryPerPaletteAndInverted) {
    struct Case {
        int index;
        bool invert;
        Rgb highlight;
    };
    // Index 7 is not a known palette and gets the custom highlight, white.
    const Case cases[] = {
        {kPaletteGray, false, kWhite},          {kPaletteGray, true, kBlack},
        {kPaletteOcean, false, {87, 218, 255}}, {kPaletteRainbow, true, {168, 37, 0}},
        {kPaletteBlue, false, kBlack},          {kPaletteBlue, true, kWhite},
        {kPaletteCustom, false, kWhite},        {7, false, kWhite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Build(c.index, c.invert)[kHighlightIndex], c.highlight)
            << c.index << " " << c.invert;
    }
}

TEST(PaletteTest, CustomGradientStopsOneStepShortOfTheEnd) {
    PaletteChoice choice;
    choice.paletteIndex = kPaletteCustom;
    choice.customStart = kBlack;
    choice.customEnd = kWhite;
    const ColourTable t = BuildEchogramPalette(choice);
    // Entry i takes i x 255 / 256 of the span, rounded down: level k is entry 16k, so 15.9375k,
    // and level 15 is grey 239.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Shown(t, k), Grey(static_cast<int>(15.9375 * k))) << k;
    // Entry 255 reaches 255 x 255 / 256 = 254, one short of the end colour.
    EXPECT_EQ(CustomGradient(kBlack, kWhite)[4 * 255], 254);
    EXPECT_EQ(t[kHighlightIndex], kWhite);  // the highlight, not the gradient

    // Falling components and the default colours (yellow to brown).
    const PaletteTable d = CustomGradient(Rgb{255, 255, 0}, Rgb{165, 42, 42});
    EXPECT_EQ(d[0], 255);
    EXPECT_EQ(d[1], 255);
    EXPECT_EQ(d[2], 0);
    // Entry 128 is half-way: 255 - 45 = 210, 255 - 106.5 -> 148, 21.
    EXPECT_EQ(d[4 * 128 + 0], 210);
    EXPECT_EQ(d[4 * 128 + 1], 148);
    EXPECT_EQ(d[4 * 128 + 2], 21);

    // An unknown palette index (an edited profile) builds the gradient too.
    choice.paletteIndex = 9;
    // The choice still holds the black-to-white colours, so index 9 must match the custom table
    // built above.
    EXPECT_EQ(BuildEchogramPalette(choice)[16], t[16]);
}

TEST(PaletteTest, AnnotationTextColours) {
    const Rgb red{255, 0, 0};
    const Rgb magenta{255, 0, 255};
    const struct {
        int index;
        Rgb normal, inverted;
    } cases[] = {
        {kPaletteGray, kBlack, kWhite},     {kPaletteOcean, red, red},
        {kPaletteRainbow, magenta, kWhite}, {kPaletteBlue, kWhite, kBlack},
        {kPaletteCustom, kWhite, kBlack},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnnotationTextColour(c.index, false), c.normal) << c.index;
        EXPECT_EQ(AnnotationTextColour(c.index, true), c.inverted) << c.index;
    }
}

TEST(PaletteTest, ColourConversions) {
    // COLORREF packs 0x00BBGGRR: 65535 is 0x00FFFF, red and green 255, blue 0; 2763429 is
    // 0x2A2AA5, red 165, green and blue 42.
    EXPECT_EQ(RgbFromColorRef(65535), (Rgb{255, 255, 0}));
    EXPECT_EQ(RgbFromColorRef(2763429), (Rgb{165, 42, 42}));
    EXPECT_EQ(ColorRefFromRgb(Rgb{165, 42, 42}), 2763429u);
    // ARGB puts an opaque alpha of 0xFF above the 0xRRGGBB colour.
    EXPECT_EQ(ArgbColourTable(Build(kPaletteRainbow, false))[0], 0xFF0000ADu);
    const ColourTable gray = Build(kPaletteGray, false);
    // Normal gray entry i is grey 255 - i, so grey 100 is exactly entry 155.
    EXPECT_EQ(NearestPaletteIndex(gray, Grey(100)), 155);
    EXPECT_EQ(NearestPaletteIndex(gray, kWhite), 0);
}

TEST(PaletteTest, ShippedFilesEqualTheCompiledTables) {
    // The palettes sit two directories above KAVREL_TEST_DATA_DIR, in data/palettes.
    const std::filesystem::path dir =
        std::filesystem::path(KAVREL_TEST_DATA_DIR).parent_path().parent_path() / "data" /
        "palettes";
    const char* names[] = {"gray.pal", "ocean.pal", "rainbow.pal", "blue.pal"};
    // Stored palette index i must be the palette whose file is names[i].
    for (int index = 0; index < 4; ++index) {
        std::ifstream in(dir / names[index], std::ios::binary);
        ASSERT_TRUE(in) << names[index];
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
        const PaletteTable& table = *StoredPaletteTable(index);
        ASSERT_EQ(bytes.size(), table.size()) << names[index];
        for (std::size_t i = 0; i < table.size(); ++i) {
            ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), table[i]) << names[index] << " " << i;
        }
    }
    // The custom palette is computed from its two colours and has no stored table.
    EXPECT_EQ(StoredPaletteTable(kPaletteCustom), nullptr);
}

}  // namespace
}  // namespace kavrel
