/*
 * Builds a printable picture of an echogram in one of two forms. ComposeEchogramPicture returns an
 * indexed raster with a frame, a bitmap-font title, depth and time axes and a colour bar.
 * EchogramPictureSvg writes an SVG document that embeds a PNG of the echogram as base64 and draws
 * the same axes as vector elements. Both take their margins from PictureLayout and their tick
 * positions from DepthTicks and TimeTicks, so the two forms place labels identically. In the
 * raster, the palette holds the 16 echo levels followed by highlight, white, black and frame grey,
 * and echogram indices (amplitude x 16) are mapped to levels by shifting right 4.
 */
#include "core/display/echogram_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/display/bitmap_font.h"
#include "core/display/look_back.h"
#include "core/display/nice_step.h"

namespace kavrel {
namespace {

// Pushed last into the raster's palette.
constexpr Rgb kFrameGrey{128, 128, 128};

// Writes palette indices into an IndexedPicture. Coordinates outside the picture are dropped
// silently, so callers can draw shapes and text that run off the edge.
class Canvas {
public:
    explicit Canvas(IndexedPicture& p) : p_(p) {}
    void Set(int x, int y, std::uint8_t v) {
        if (x < 0 || y < 0 || x >= p_.width || y >= p_.height) return;
        p_.pixels[static_cast<std::size_t>(y) * p_.width + x] = v;
    }
    void Fill(int x, int y, int w, int h, std::uint8_t v) {
        for (int yy = y; yy < y + h; ++yy) {
            for (int xx = x; xx < x + w; ++xx) Set(xx, yy, v);
        }
    }
    // Upright text with its top-left at (x, y), `scale` pixels a font dot.
    void Text(int x, int y, std::string_view text, int scale, std::uint8_t v) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int cx = x + static_cast<int>(i) * kBitmapCellWidth * scale;
            for (int gy = 0; gy < kBitmapGlyphHeight; ++gy) {
                for (int gx = 0; gx < kBitmapGlyphWidth; ++gx) {
                    if (BitmapGlyphPixel(text[i], gx, gy)) {
                        Fill(cx + gx * scale, y + gy * scale, scale, scale, v);
                    }
                }
            }
        }
    }

private:
    IndexedPicture& p_;
};

// Counts whole cells, including the blank column after the last glyph: "15" at scale 1 is 12
// pixels wide.
int TextWidth(std::string_view text, int scale) {
    return static_cast<int>(text.size()) * kBitmapCellWidth * scale;
}

// One decimal place when the step is below 1, none otherwise: value 2.5 with step 0.5 gives "2.5";
// value 10 with step 5 gives "10".
std::string FormatValue(double v, double step) {
    char text[32];
    std::snprintf(text, sizeof text, step < 1 ? "%.1f" : "%.0f", v);
    return text;
}

// Only the four characters below are replaced. Bytes 0x80 and above pass through unchanged, so
// UTF-8 text survives.
std::string XmlEscaped(std::string_view s) {
    std::string out;
    for (const char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Control bytes are not allowed in XML text.
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    return out;
}

// Lowercase #rrggbb; the buffer holds 7 characters plus the terminator.
std::string Hex(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

}  // namespace

std::vector<AxisTick> DepthTicks(const PictureAxes& axes, int echoHeight) {
    std::vector<AxisTick> ticks;
    // The negated comparisons also reject NaN values.
    if (!(axes.depthSpan > 0) || echoHeight <= 0 || !(axes.valueMultiplier > 0)) return ticks;
    const double lo = axes.depthStart * axes.valueMultiplier;
    const double hi = (axes.depthStart + axes.depthSpan) * axes.valueMultiplier;
    double step = NiceStep(lo, hi);
    if (!(step > 0)) return ticks;
    // Labels at least 16 pixels apart.
    while ((hi - lo) / step > echoHeight / 16.0) step *= 2;
    // The 1e-9 slack keeps end values that floating-point error puts a hair outside the range.
    for (auto k = static_cast<long long>(std::ceil(lo / step - 1e-9)); k * step <= hi + 1e-9; ++k) {
        const double v = static_cast<double>(k) * step;
        const double depth = v / axes.valueMultiplier;
        const int at =
            static_cast<int>(std::lround((depth - axes.depthStart) / axes.depthSpan * echoHeight));
        if (at < 0 || at > echoHeight) continue;
        // A tick that rounds to exactly echoHeight (the bottom edge) is drawn on the last row.
        ticks.push_back({std::min(at, echoHeight - 1), FormatValue(v, step)});
    }
    return ticks;
}

// Only columns present in both the width and columnTimesMs are looked at, and columns with a time
// of 0 or less are skipped as having no ping.
std::vector<AxisTick> TimeTicks(const PictureAxes& axes, int echoWidth) {
    std::vector<AxisTick> ticks;
    const int n = std::min<int>(echoWidth, static_cast<int>(axes.columnTimesMs.size()));
    int lastAt = -1;
    // From the newest (right) to the oldest, one label per spacing.
    for (int x = n - 1; x >= 0; --x) {
        const std::int64_t t = axes.columnTimesMs[static_cast<std::size_t>(x)];
        if (t <= 0) continue;
        // Spacing is measured from the last label kept, so from the right edge leftward the newest
        // column always gets a label if it has a time.
        if (lastAt >= 0 && lastAt - x < kMinTimeTickSpacing) continue;
        std::string label = PingClockText(t);
        label.resize(8);  // hh:mm:ss
        ticks.push_back({x, label});
        lastAt = x;
    }
    // Reversed so the ticks come out in increasing x.
    std::reverse(ticks.begin(), ticks.end());
    return ticks;
}

// Returns an empty picture (width and height 0) when a dimension is not positive or echo is not
// exactly width x height bytes.
IndexedPicture ComposeEchogramPicture(std::span<const std::uint8_t> echo, int width, int height,
                                      const ColourTable& echoPalette, const PictureAxes& axes) {
    IndexedPicture p;
    if (width <= 0 || height <= 0 ||
        echo.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return p;
    }
    using L = PictureLayout;
    p.echoLeft = L::kLeft;
    p.echoTop = L::kTop;
    p.echoWidth = width;
    p.echoHeight = height;
    p.width = L::kLeft + width + L::kRight;
    p.height = L::kTop + height + L::kBottom;
    p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, kPictureWhite);
    // Samples the 256-entry echo palette at 0, 16, ... 240, one entry per amplitude level.
    for (int level = 0; level < kPictureEchoLevels; ++level) {
        p.palette.push_back(echoPalette[static_cast<std::size_t>(level * 16)]);
    }
    p.palette.push_back(echoPalette[kHighlightIndex]);
    p.palette.push_back(kWhite);
    p.palette.push_back(kBlack);
    p.palette.push_back(kFrameGrey);

    Canvas c(p);
    // The echogram: its levels, and the highlight.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = echo.data() + static_cast<std::size_t>(y) * width;
        std::uint8_t* dst =
            p.pixels.data() + static_cast<std::size_t>(y + L::kTop) * p.width + L::kLeft;
        for (int x = 0; x < width; ++x) {
            // The highlight keeps its own entry; every other index becomes its level, e.g. 176
            // becomes 11.
            dst[x] = src[x] == kHighlightIndex ? kPictureHighlight
                                               : static_cast<std::uint8_t>(src[x] >> 4);
        }
    }
    // Frame.
    c.Fill(L::kLeft - 1, L::kTop - 1, width + 2, 1, kPictureBlack);
    c.Fill(L::kLeft - 1, L::kTop + height, width + 2, 1, kPictureBlack);
    c.Fill(L::kLeft - 1, L::kTop - 1, 1, height + 2, kPictureBlack);
    c.Fill(L::kLeft + width, L::kTop - 1, 1, height + 2, kPictureBlack);

    c.Text(4, 4, axes.title, 2, kPictureBlack);
    // Depth axis: ticks and values left of the frame, the units above them.
    for (const AxisTick& t : DepthTicks(axes, height)) {
        c.Fill(L::kLeft - 6, L::kTop + t.at, 5, 1, kPictureBlack);
        const int tw = TextWidth(t.label, 1);
        // The label is right-aligned to end 8 pixels left of the frame and raised 3 pixels to sit
        // roughly centred on the tick.
        c.Text(L::kLeft - 8 - tw, L::kTop + t.at - 3, t.label, 1, kPictureBlack);
    }
    c.Text(2, L::kTop + height + 4, axes.unitsLabel, 1, kPictureBlack);
    // Time axis below.
    for (const AxisTick& t : TimeTicks(axes, width)) {
        c.Fill(L::kLeft + t.at, L::kTop + height + 1, 1, 5, kPictureBlack);
        const int tw = TextWidth(t.label, 1);
        // Centred on its tick, then clamped so the label stays inside the picture even at the
        // first and last columns.
        const int x = std::clamp(L::kLeft + t.at - tw / 2, 0, p.width - tw);
        c.Text(x, L::kTop + height + 8, t.label, 1, kPictureBlack);
    }
    c.Text(L::kLeft, L::kTop + height + 22, "UTC", 1, kPictureGrey);
    // Colour bar: amplitude 15 at the top, 0 at the bottom.
    const int barX = L::kLeft + width + L::kBarGap;
    for (int level = 0; level < kPictureEchoLevels; ++level) {
        // Integer division makes the bands' heights add up to exactly height: with height 100,
        // level 15 covers rows 0 to 5 and level 0 covers rows 93 to 99.
        const int y0 = L::kTop + (15 - level) * height / 16;
        const int y1 = L::kTop + (16 - level) * height / 16;
        c.Fill(barX, y0, L::kBarWidth, y1 - y0, static_cast<std::uint8_t>(level));
    }
    c.Fill(barX - 1, L::kTop - 1, L::kBarWidth + 2, 1, kPictureBlack);
    c.Fill(barX - 1, L::kTop + height, L::kBarWidth + 2, 1, kPictureBlack);
    c.Fill(barX - 1, L::kTop - 1, 1, height + 2, kPictureBlack);
    c.Fill(barX + L::kBarWidth, L::kTop - 1, 1, height + 2, kPictureBlack);
    c.Text(barX + L::kBarWidth + 4, L::kTop, "15", 1, kPictureBlack);
    // The "0" label's glyphs end on the bar's bottom row.
    c.Text(barX + L::kBarWidth + 4, L::kTop + height - kBitmapGlyphHeight, "0", 1, kPictureBlack);
    // Below the time labels' row, clear of the newest one.
    c.Text(barX - 2, L::kTop + height + 22, "Amp.", 1, kPictureBlack);
    return p;
}

// Standard base64 alphabet with '=' padding; the output is 4 characters for every started group of
// 3 bytes, so 4 bytes give 8 characters ending in "==", and empty input gives an empty string.
std::string Base64(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The bytes are promoted to int before shifting, so the shift by 16 keeps every bit.
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += kDigits[v >> 6 & 63];
        out += kDigits[v & 63];
    }
    // One byte left over yields two digits and "==", two bytes yield three digits and "=".
    if (i + 1 == bytes.size()) {
        const std::uint32_t v = bytes[i] << 16;
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8;
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += kDigits[v >> 6 & 63];
        out += '=';
    }
    return out;
}

// Coordinates match the raster picture, but SVG text y values are baselines, so labels sit a few
// pixels lower than the raster's top-left y. The PNG is stretched to width x height because of
// preserveAspectRatio="none".
std::string EchogramPictureSvg(int width, int height, const ColourTable& echoPalette,
                               const PictureAxes& axes, std::span<const std::uint8_t> echogramPng) {
    using L = PictureLayout;
    const int w = L::kLeft + width + L::kRight;
    const int h = L::kTop + height + L::kBottom;
    std::string s;
    char line[512];
    // A negative snprintf result (an encoding error) appends nothing.
    auto add = [&s, &line](int n) { s.append(line, static_cast<std::size_t>(std::max(n, 0))); };
    add(std::snprintf(line, sizeof line,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                      "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"10\">\n"
                      "<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n",
                      w, h, w, h, w, h));
    // The title is appended directly rather than through the fixed buffer, so its length is not
    // bounded by it.
    s += "<text x=\"4\" y=\"18\" font-size=\"14\">" + XmlEscaped(axes.title) + "</text>\n";
    add(std::snprintf(line, sizeof line,
                      "<image x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" "
                      "preserveAspectRatio=\"none\" href=\"data:image/png;base64,",
                      L::kLeft, L::kTop, width, height));
    // The PNG bytes go into the data URI unchanged, only base64-encoded.
    s += Base64(echogramPng);
    s += "\"/>\n";
    add(std::snprintf(line, sizeof line,
                      "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" "
                      "stroke=\"#000000\"/>\n",
                      L::kLeft, L::kTop, width, height));
    for (const AxisTick& t : DepthTicks(axes, height)) {
        const int y = L::kTop + t.at;
        add(std::snprintf(line, sizeof line,
                          "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#000000\"/>\n"
                          "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%s</text>\n",
                          L::kLeft - 6, y, L::kLeft, y, L::kLeft - 8, y + 4,
                          XmlEscaped(t.label).c_str()));
    }
    add(std::snprintf(line, sizeof line, "<text x=\"2\" y=\"%d\">%s</text>\n",
                      L::kTop + height + 12, XmlEscaped(axes.unitsLabel).c_str()));
    for (const AxisTick& t : TimeTicks(axes, width)) {
        const int x = L::kLeft + t.at;
        add(std::snprintf(line, sizeof line,
                          "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#000000\"/>\n"
                          "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
                          x, L::kTop + height, x, L::kTop + height + 6, x, L::kTop + height + 18,
                          XmlEscaped(t.label).c_str()));
    }
    add(std::snprintf(line, sizeof line, "<text x=\"%d\" y=\"%d\" fill=\"#808080\">UTC</text>\n",
                      L::kLeft, L::kTop + height + 30));
    const int barX = L::kLeft + width + L::kBarGap;
    // Same band arithmetic as the raster's colour bar, with each level's colour written as hex.
    for (int level = 0; level < kPictureEchoLevels; ++level) {
        const int y0 = L::kTop + (15 - level) * height / 16;
        const int y1 = L::kTop + (16 - level) * height / 16;
        add(std::snprintf(line, sizeof line,
                          "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n",
                          barX, y0, L::kBarWidth, y1 - y0,
                          Hex(echoPalette[static_cast<std::size_t>(level * 16)]).c_str()));
    }
    // Bar outline, the 15 and 0 amplitude labels, the "Amp." caption and the closing tag, in a
    // single write.
    add(std::snprintf(line, sizeof line,
                      "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" "
                      "stroke=\"#000000\"/>\n"
                      "<text x=\"%d\" y=\"%d\">15</text>\n<text x=\"%d\" y=\"%d\">0</text>\n"
                      "<text x=\"%d\" y=\"%d\">Amp.</text>\n</svg>\n",
                      barX, L::kTop, L::kBarWidth, height, barX + L::kBarWidth + 4, L::kTop + 8,
                      barX + L::kBarWidth + 4, L::kTop + height, barX - 2, L::kTop + height + 18));
    return s;
}

}  // namespace kavrel
