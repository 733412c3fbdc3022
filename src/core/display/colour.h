#pragma once
// An RGB colour as the display uses it, and the conversions to and from the
// 0x00BBGGRR values the settings store keeps colours in.

#include <cstdint>

namespace kavrel {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// Settings keep colours as 0x00BBGGRR (red in the lowest byte).
constexpr Rgb RgbFromColorRef(std::uint32_t colorRef) {
    return Rgb{static_cast<std::uint8_t>(colorRef & 0xFF),
               static_cast<std::uint8_t>((colorRef >> 8) & 0xFF),
               static_cast<std::uint8_t>((colorRef >> 16) & 0xFF)};
}

constexpr std::uint32_t ColorRefFromRgb(Rgb c) {
    return static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
           (static_cast<std::uint32_t>(c.b) << 16);
}

// Opaque 0xAARRGGBB, the layout of an indexed image's colour table entries.
constexpr std::uint32_t PackArgb(Rgb c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(c.r) << 16) |
           (static_cast<std::uint32_t>(c.g) << 8) | static_cast<std::uint32_t>(c.b);
}

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

}  // namespace kavrel
