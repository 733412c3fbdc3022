/*
 * Keeps the echogram as a ring of columns. Every new column goes through WriteNewestColumn, which
 * overwrites the buffer column at oldest_ and moves oldest_ on by one, so the display is the
 * buffer rotated left by oldest_. Each display-side reader or writer maps display column x to
 * buffer column (oldest_ + x) % width_. AddPing renders into the scratch column_ first, and
 * AddAnnotationStrip reuses that scratch for each strip column. Resize must run before anything is
 * added, because it sizes both pixels_ and column_.
 */
#include "core/display/echogram_raster.h"

#include <algorithm>
#include <cstring>

namespace kavrel {

void EchogramRaster::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // If either size is zero, both become zero, so the stride and the buffer are empty and
    // IsEmpty() holds.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    // Rounds the width up to a multiple of 4: a width of 10 gives a stride of 13 & ~3 = 12.
    stride_ = (width_ + 3) & ~3;
    // A fresh buffer is unrotated, with buffer column 0 at the display's left edge.
    oldest_ = 0;
    pixels_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_), 0);
    column_.assign(static_cast<std::size_t>(height_), 0);
}

// Only the pixels are reset: oldest_ and columnsAdded_ keep their values.
void EchogramRaster::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
}

void EchogramRaster::WriteNewestColumn(const std::uint8_t* column) {
    // The oldest buffer column is the one leaving the display. Overwriting it and then advancing
    // oldest_ leaves it just left of the new oldest, which is the display's right edge.
    std::uint8_t* p = pixels_.data() + oldest_;
    for (int y = 0; y < height_; ++y, p += stride_) *p = column[y];
    // There is no emptiness check here, so callers must check IsEmpty() first, or this would step
    // past a zero width.
    oldest_ = oldest_ + 1 == width_ ? 0 : oldest_ + 1;
    ++columnsAdded_;
}

void EchogramRaster::AddPing(std::span<const std::uint8_t> data) {
    if (IsEmpty()) return;
    renderer_.RenderColumn(column_, data);
    WriteNewestColumn(column_.data());
}

bool EchogramRaster::AddColumn(std::span<const std::uint8_t> column) {
    if (IsEmpty() || column.size() != static_cast<std::size_t>(height_)) return false;
    WriteNewestColumn(column.data());
    return true;
}

bool EchogramRaster::AddAnnotationStrip(std::span<const std::uint8_t> strip) {
    const std::size_t expected =
        static_cast<std::size_t>(kAnnotationStripWidth) * static_cast<std::size_t>(height_);
    if (IsEmpty() || strip.size() != expected) return false;
    // The columns go in oldest first: the n-th new column ends at display
    // column Width()-16+n and carries strip column 15-n, upside down.
    for (int n = 0; n < kAnnotationStripWidth; ++n) {
        // For n = 0 the code writes strip column 15, and it ends up 16 columns from the right
        // after the loop. For n = 15 it writes strip column 0 as the rightmost column.
        const int c = kAnnotationStripWidth - 1 - n;
        for (int y = 0; y < height_; ++y) {
            // The rows are flipped as well: with a height of 100, display row 0 takes strip row
            // 99.
            column_[y] =
                strip[static_cast<std::size_t>(height_ - 1 - y) * kAnnotationStripWidth + c];
        }
        WriteNewestColumn(column_.data());
    }
    return true;
}

bool EchogramRaster::StampMask(int x, int y, int maskWidth, int maskHeight,
                               std::span<const std::uint8_t> mask, std::uint8_t textIndex,
                               std::uint8_t backIndex) {
    if (maskWidth < 0 || maskHeight < 0) return false;
    if (mask.size() < static_cast<std::size_t>(maskWidth) * static_cast<std::size_t>(maskHeight))
        return false;
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    // The sums are done in long long so that a large x or maskWidth cannot overflow int before
    // clipping to the raster.
    const long long x1 = std::min<long long>(static_cast<long long>(x) + maskWidth, width_);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + maskHeight, height_);
    for (int dy = y0; dy < y1; ++dy) {
        // dy - y is the mask row matching raster row dy, which skips mask rows clipped off at the
        // top.
        const std::uint8_t* m = mask.data() + static_cast<std::size_t>(dy - y) * maskWidth;
        std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(dy) * stride_;
        for (int dx = x0; dx < x1; ++dx) {
            // For example, with a width of 8 and oldest_ at 3, display column 6 is buffer column
            // 1.
            const int px = (oldest_ + dx) % width_;
            row[px] = m[dx - x] != 0 ? textIndex : backIndex;
        }
    }
    return true;
}

void EchogramRaster::SetPixel(int x, int y, std::uint8_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * stride_ + (oldest_ + x) % width_] = value;
}

std::uint8_t EchogramRaster::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * stride_ + (oldest_ + x) % width_];
}

std::array<EchogramRaster::Segment, 2> EchogramRaster::DisplaySegments() const {
    // For example, with a width of 8 and oldest_ at 3: buffer columns 3..7 go to display 0..4, and
    // buffer columns 0..2 go to display 5..7.
    return {Segment{oldest_, 0, width_ - oldest_}, Segment{0, width_ - oldest_, oldest_}};
}

bool EchogramRaster::CopyDisplayRow(int y, std::span<std::uint8_t> out) const {
    if (y < 0 || y >= height_ || out.size() < static_cast<std::size_t>(width_)) return false;
    const std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y) * stride_;
    // The row is copied in two pieces: first from oldest_ to the end of the row, then from the
    // start of the row up to oldest_. The stride padding is left out.
    const std::size_t first = static_cast<std::size_t>(width_ - oldest_);
    std::memcpy(out.data(), row + oldest_, first);
    std::memcpy(out.data() + first, row, static_cast<std::size_t>(oldest_));
    return true;
}

std::vector<std::uint8_t> EchogramRaster::ExportRowMajor(bool bottomUp) const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        const int outRow = bottomUp ? height_ - 1 - y : y;
        // The return value is not needed here, because y is in range and each subspan holds
        // exactly Width() bytes.
        CopyDisplayRow(y,
                       std::span(out).subspan(static_cast<std::size_t>(outRow) * width_, width_));
    }
    return out;
}

}  // namespace kavrel
