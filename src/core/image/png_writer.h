#pragma once
// A minimal PNG writer for 8-bit images, palette or grey: signature, IHDR,
// PLTE (palette images only), the pixel rows deflated through zlib into IDAT
// chunks as they come, IEND. Rows are handed in one at a time, top row first,
// so the writer itself holds only zlib's window and one output block.
//
// A grey image may be opened without knowing its height: the rows are
// counted and the header is rewritten with their number when the image is
// closed (the paper roll, which grows for as long as the recorder prints).

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/display/colour.h"

namespace kavrel {

class PngWriter {
public:
    PngWriter() = default;
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Opens `path` and writes the header and palette (at most 256 colours).
    // False, with the reason in Error(), when the file cannot be written or
    // the size is not a valid PNG size.
    bool Open(const std::string& path, int width, int height, std::span<const Rgb> palette);
    // Opens an 8-bit grey image (0 black, 255 white). A height of 0 leaves
    // it open-ended: the image gets as many rows as are written.
    bool OpenGrey(const std::string& path, int width, int height);
    // One row of Width() palette indices or grey levels.
    bool WriteRow(std::span<const std::uint8_t> row);
    // Ends the image; false when any write failed or rows are missing.
    bool Close();

    bool IsOpen() const { return file_ != nullptr; }
    int Width() const { return width_; }
    int RowsWritten() const { return rowsWritten_; }
    const std::string& Error() const { return error_; }

private:
    bool Start(const std::string& path, int width, int height, bool openEnded,
               std::uint8_t colourType, std::span<const Rgb> palette);
    std::vector<std::uint8_t> HeaderData(int height) const;
    bool RewriteHeader();
    bool Fail(std::string reason);
    bool WriteChunk(const char type[4], std::span<const std::uint8_t> data);
    bool Deflate(std::span<const std::uint8_t> bytes, bool finish);

    std::FILE* file_ = nullptr;
    // The image is written under a temporary name beside its own and renamed
    // once complete, so the real name only ever holds a whole image (or what
    // it held before).
    std::string path_;
    std::string temporaryPath_;
    void* stream_ = nullptr;  // z_stream, kept out of this header
    int width_ = 0;
    int height_ = 0;
    bool openEnded_ = false;
    std::uint8_t colourType_ = 0;
    int rowsWritten_ = 0;
    std::vector<std::uint8_t> out_;
    std::vector<std::uint8_t> row_;  // filter byte and one row
    std::string error_;
};

}  // namespace kavrel
