/*
 * Parses a PNG just far enough to check it: after the 8-byte signature, it walks the chunks and
 * verifies each CRC over the chunk's type and data. It takes width, height and colour type from
 * IHDR and joins all IDAT data. That data is inflated with zlib, and the one filter byte at the
 * start of each row is removed. Any failure returns early with ok still false.
 */
#pragma once
// Reads back the grey PNG files the paper roll writes (8-bit, no filter),
// enough to compare them pixel by pixel.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kavrel::test {

struct GreyImage {
    int width = 0;
    int height = 0;
    int colourType = -1;
    std::vector<std::uint8_t> pixels;  // row-major
    bool ok = false;

    // No bounds check: callers must check `ok` first, since pixels may be empty or cut short.
    std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

inline GreyImage ReadGreyPng(const std::string& path) {
    GreyImage image;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The signature bytes are skipped, not compared.
    if (bytes.size() < 8) return image;
    std::vector<std::uint8_t> idat;
    std::size_t pos = 8;
    // Every chunk adds 12 bytes around its data: 4 for length, 4 for type and 4 for CRC.
    while (pos + 12 <= bytes.size()) {
        const std::uint32_t length = BigEndian32(&bytes[pos]);
        const std::string type(bytes.begin() + pos + 4, bytes.begin() + pos + 8);
        // Rejects a chunk whose stated length runs past the end of the file before reading its
        // data or CRC.
        if (pos + 12 + length > bytes.size()) return image;
        const std::uint8_t* data = &bytes[pos + 8];
        const uLong crc = crc32(crc32(0, &bytes[pos + 4], 4), data, length);
        if (crc != BigEndian32(data + length)) return image;
        if (type == "IHDR") {
            image.width = static_cast<int>(BigEndian32(data));
            image.height = static_cast<int>(BigEndian32(data + 4));
            // IHDR holds width and height as 4 bytes each, then bit depth at offset 8 and colour
            // type at offset 9.
            image.colourType = data[9];
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + length);
        }
        pos += 12 + length;
    }
    // Each stored row carries one filter byte ahead of its pixels, so a 1728-wide image has rows
    // of 1729 bytes.
    const std::size_t stride = static_cast<std::size_t>(image.width) + 1;
    std::vector<std::uint8_t> raw(stride * image.height);
    uLongf rawSize = raw.size();
    // Requiring the exact inflated size rejects data that is too short or too long for the
    // header's dimensions.
    if (uncompress(raw.data(), &rawSize, idat.data(), idat.size()) != Z_OK ||
        rawSize != raw.size()) {
        return image;
    }
    for (int y = 0; y < image.height; ++y) {
        if (raw[y * stride] != 0) return image;  // the writer never filters
        image.pixels.insert(image.pixels.end(), raw.begin() + y * stride + 1,
                            raw.begin() + (y + 1) * stride);
    }
    image.ok = true;
    return image;
}

}  // namespace kavrel::test
