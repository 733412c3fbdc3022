#include "core/display/bitmap_font.h"

#include <gtest/gtest.h>

namespace kavrel {
namespace {

TEST(BitmapFont, DownwardMaskTurnsGlyphsClockwiseAndClipsToHeight) {
    // 'I' is a vertical bar in its middle column with serifs at top and
    // bottom; turned clockwise its bar lies along mask row 2, top to the right.
    const TextMask mask = DownwardTextMask("I|", 100);
    ASSERT_EQ(mask.width, kBitmapCellHeight);
    ASSERT_EQ(mask.height, 2 * kBitmapCellWidth);
    auto at = [&](int x, int y) {
        return mask.pixels[static_cast<std::size_t>(y) * mask.width + x];
    };
    for (int gy = 0; gy < kBitmapGlyphHeight; ++gy) {
        EXPECT_EQ(at(kBitmapCellHeight - 1 - gy, 2), 1) << gy;
        EXPECT_EQ(at(kBitmapCellHeight - 1 - gy, kBitmapCellWidth + 2), 1) << gy;  // '|'
    }
    EXPECT_EQ(at(kBitmapCellHeight - 1, 1), 1);  // top serif
    EXPECT_EQ(at(kBitmapCellHeight - 4, 1), 0);
    EXPECT_EQ(at(0, 2), 0);  // the blank row under each glyph

    // Only whole characters that fit; unprintable bytes draw as '?'.
    EXPECT_EQ(DownwardTextMask("abcdef", 20).height, 3 * kBitmapCellWidth);
    EXPECT_EQ(DownwardTextMask("abc", -5).height, 0);
    EXPECT_EQ(DownwardTextMask("\x01", 10).pixels, DownwardTextMask("?", 10).pixels);
}

}  // namespace
}  // namespace kavrel
