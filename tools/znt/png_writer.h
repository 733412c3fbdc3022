#pragma once
// A minimal PNG writer for 8-bit palette images: signature, IHDR, PLTE, the
// pixel rows deflated through zlib into IDAT chunks as they come, IEND. Rows
// are handed in one at a time, top row first, so the writer itself holds only
// zlib's window and one output block.

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/display/colour.h"

namespace kavrel::znt {

class PngWriter {
public:
    PngWriter() = default;
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Starts `path` (under a temporary name until Close) and writes the header and palette (at most
    // 256 colours). False, with the reason in Error(), when the file cannot be written or the size
    // is not a valid PNG size.
    bool Open(const std::string& path, int width, int height, std::span<const Rgb> palette);
    // One row of Width() palette indices.
    bool WriteRow(std::span<const std::uint8_t> row);
    // Ends the image and renames it to its path; false when any write failed
    // or rows are missing (the path is then left as it was).
    bool Close();

    const std::string& Error() const { return error_; }

private:
    bool Fail(std::string reason);
    bool WriteChunk(const char type[4], std::span<const std::uint8_t> data);
    bool Deflate(std::span<const std::uint8_t> bytes, bool finish);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string temporaryPath_;  // until the image is complete and renamed
    void* stream_ = nullptr;     // z_stream, kept out of this header
    int width_ = 0;
    int height_ = 0;
    int rowsWritten_ = 0;
    std::vector<std::uint8_t> out_;
    std::string error_;
};

}  // namespace kavrel::znt
