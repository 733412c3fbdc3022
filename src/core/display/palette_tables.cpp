#include "core/display/palette_tables.h"

#include <cstdint>

namespace kavrel {
namespace {

struct Anchor {
    int entry;
    std::uint32_t rgb;  // 0xRRGGBB
};

constexpr int Channel(std::uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}

constexpr void SetEntry(PaletteTable& t, int i, int r, int g, int b) {
    t[4 * i + 0] = static_cast<std::uint8_t>(r);
    t[4 * i + 1] = static_cast<std::uint8_t>(g);
    t[4 * i + 2] = static_cast<std::uint8_t>(b);
    t[4 * i + 3] = 0;
}

// White for no echo down to black for the strongest.
constexpr PaletteTable MakeGray() {
    PaletteTable t{};
    for (int i = 0; i < 256; ++i) SetEntry(t, i, 255 - i, 255 - i, 255 - i);
    return t;
}

// Sixteen blocks of sixteen equal entries, one block per amplitude.
constexpr PaletteTable MakeRainbow() {
    constexpr std::uint32_t kBlocks[16] = {
        0x0000AD, 0x9496FF, 0xBDBAFF, 0xDEDBFF, 0x00A208, 0x00BE00, 0x00DF00, 0x6BFF6B,
        0xFFFF00, 0xFFCB00, 0xFFB200, 0xEF8E00, 0xFF0000, 0xDE0000, 0xC60000, 0xA51C18};
    PaletteTable t{};
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = kBlocks[i / 16];
        SetEntry(t, i, Channel(c, 16), Channel(c, 8), Channel(c, 0));
    }
    return t;
}

// A smooth ramp through fixed entries: piecewise linear between neighbouring
// anchors, rounded to the nearest value, so every anchor is met exactly.
// Anchors must be sorted, start at entry 0 and end at entry 255.
template <std::size_t N>
constexpr PaletteTable MakeRamp(const Anchor (&anchors)[N]) {
    PaletteTable t{};
    for (std::size_t j = 0; j + 1 < N; ++j) {
        const Anchor a = anchors[j];
        const Anchor b = anchors[j + 1];
        const int n = b.entry - a.entry;
        for (int i = a.entry; i <= b.entry; ++i) {
            const int u = i - a.entry;
            int c[3]{};
            for (int k = 0; k < 3; ++k) {
                const int shift = 16 - 8 * k;
                c[k] = (Channel(a.rgb, shift) * (n - u) + Channel(b.rgb, shift) * u + n / 2) / n;
            }
            SetEntry(t, i, c[0], c[1], c[2]);
        }
    }
    return t;
}

// The entries the echogram shows: 16k for amplitude k, and 255 - 16k, which an
// inverted palette shows for amplitude k.
constexpr Anchor kOceanAnchors[] = {
    {0, 0x1D002B},   {15, 0x1D003A},  {16, 0x1D003B},  {31, 0x1D004A},  {32, 0x1D004B},
    {47, 0x1C0059},  {48, 0x1C005A},  {63, 0x090068},  {64, 0x080069},  {79, 0x010078},
    {80, 0x010079},  {95, 0x001866},  {96, 0x001B63},  {111, 0x004836}, {112, 0x004B33},
    {127, 0x007806}, {128, 0x007B03}, {143, 0x4EA700}, {144, 0x54AA00}, {159, 0xAED700},
    {160, 0xB4DA00}, {175, 0xFFFB00}, {176, 0xFFF900}, {191, 0xFFDB00}, {192, 0xFFD900},
    {207, 0xFFBB00}, {208, 0xFFB900}, {223, 0xF18D00}, {224, 0xEF8900}, {239, 0xD14D00},
    {240, 0xCF4900}, {255, 0xB10D00},
};

constexpr Anchor kBlueAnchors[] = {
    {0, 0x000000},   {15, 0x000022},  {16, 0x000025},  {31, 0x000047},  {32, 0x00004A},
    {47, 0x00006C},  {48, 0x00006F},  {63, 0x000092},  {64, 0x000094},  {79, 0x0000B7},
    {80, 0x0000B9},  {95, 0x0000DC},  {96, 0x0000DE},  {111, 0x0003FF}, {112, 0x0007FF},
    {127, 0x003DFF}, {128, 0x0041FF}, {143, 0x0078FF}, {144, 0x007BFF}, {159, 0x00B2FF},
    {160, 0x00B6FF}, {175, 0x00ECFF}, {176, 0x00F0FF}, {191, 0x25FFFF}, {192, 0x28FFFF},
    {207, 0x5BFFFF}, {208, 0x5FFFFF}, {223, 0x92FFFF}, {224, 0x95FFFF}, {239, 0xC8FFFF},
    {240, 0xCCFFFF}, {255, 0xFFFFFF},
};

constexpr PaletteTable kGray = MakeGray();
constexpr PaletteTable kOcean = MakeRamp(kOceanAnchors);
constexpr PaletteTable kRainbow = MakeRainbow();
constexpr PaletteTable kBlue = MakeRamp(kBlueAnchors);

}  // namespace

const PaletteTable* StoredPaletteTable(int paletteIndex) {
    switch (paletteIndex) {
        case 0:
            return &kGray;
        case 1:
            return &kOcean;
        case 2:
            return &kRainbow;
        case 3:
            return &kBlue;
        default:
            return nullptr;
    }
}

}  // namespace kavrel
