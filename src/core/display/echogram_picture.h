#pragma once
// A picture of an echogram to keep or print: the echogram with a depth axis
// in its units on the left, a time axis with ping times below, a title (file
// and date) above and the palette as a colour bar on the right.
//
// The picture is an indexed image with a small palette of its own: the 16
// echo levels and the highlight of the echogram's palette, then white,
// black and grey for the frame and the text, so it can be written as a
// palette PNG by the program and by the record tool alike. The text is the
// built-in bitmap font. The same layout can be written as SVG, with the
// echogram as an embedded PNG and the axes as vector lines and text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/display/colour.h"
#include "core/display/palette.h"

namespace kavrel {

struct PictureAxes {
    std::string title;             // file and date
    double depthStart = 0;         // depth at the top row, depth units
    double depthSpan = 0;          // depth from the top row to the bottom edge
    std::string unitsLabel;        // "(m)", "(ft)" or "(msec)"
    double valueMultiplier = 1.0;  // printed value = depth x this
    // Time of the ping in each column (UTC ms since 1970, 0 when unknown).
    std::vector<std::int64_t> columnTimesMs;
};

// Indices of the picture's own palette.
inline constexpr std::uint8_t kPictureEchoLevels = 16;  // 0..15: amplitude
inline constexpr std::uint8_t kPictureHighlight = 16;
inline constexpr std::uint8_t kPictureWhite = 17;
inline constexpr std::uint8_t kPictureBlack = 18;
inline constexpr std::uint8_t kPictureGrey = 19;

struct PictureLayout {
    static constexpr int kLeft = 64;    // depth labels
    static constexpr int kTop = 28;     // title
    static constexpr int kBottom = 36;  // time labels
    static constexpr int kRight = 64;   // colour bar and its labels
    static constexpr int kBarGap = 12;
    static constexpr int kBarWidth = 14;
};

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row-major, top row first
    std::vector<Rgb> palette;
    // Where the echogram lies in the picture.
    int echoLeft = 0;
    int echoTop = 0;
    int echoWidth = 0;
    int echoHeight = 0;
};

// A labelled tick of an axis: its place along the echogram (pixels from
// its top or left) and its text.
struct AxisTick {
    int at = 0;
    std::string label;
};

std::vector<AxisTick> DepthTicks(const PictureAxes& axes, int echoHeight);
// Time labels "hh:mm:ss" at least kMinTimeTickSpacing apart, newest at the
// right; none for columns whose time is unknown.
inline constexpr int kMinTimeTickSpacing = 110;
std::vector<AxisTick> TimeTicks(const PictureAxes& axes, int echoWidth);

// The echogram `echo` (width x height echogram palette indices, row-major)
// in a picture with axes. An echo size that does not match is refused (an
// empty picture).
IndexedPicture ComposeEchogramPicture(std::span<const std::uint8_t> echo, int width, int height,
                                      const ColourTable& echoPalette, const PictureAxes& axes);

// The same picture as SVG text; `echogramPng` is a PNG of the echogram alone
// (width x height), embedded as it is.
std::string EchogramPictureSvg(int width, int height, const ColourTable& echoPalette,
                               const PictureAxes& axes, std::span<const std::uint8_t> echogramPng);

std::string Base64(std::span<const std::uint8_t> bytes);

}  // namespace kavrel
