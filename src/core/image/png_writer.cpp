#include "core/image/png_writer.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace kavrel {
namespace {

// A new file beside `path` (`path`.XXXXXX: same folder, so the rename stays
// on one file system). mkstemp makes it private; it is given the permissions
// a file created directly would have.
std::FILE* CreateTemporaryBeside(const std::string& path, std::string& temporaryPath,
                                 std::string& error) {
    std::string name = path + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        ::close(fd);
        ::unlink(name.c_str());
        return nullptr;
    }
    temporaryPath = std::move(name);
    return file;
}

constexpr std::size_t kIdatBytes = 256 * 1024;
// Echo rows compress well even at zlib's fastest level, and the tool must
// keep up with recordings of hundreds of thousands of pings.
constexpr int kCompressionLevel = 1;
constexpr std::uint8_t kColourGrey = 0;
constexpr std::uint8_t kColourPalette = 3;
// The IHDR data starts after the signature and the chunk's length and type.
constexpr long kHeaderDataOffset = 16;

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

z_stream* Stream(void* p) {
    return static_cast<z_stream*>(p);
}

}  // namespace

PngWriter::~PngWriter() {
    if (stream_ != nullptr) {
        deflateEnd(Stream(stream_));
        delete Stream(stream_);
    }
    if (file_ != nullptr) std::fclose(file_);
    // Not closed successfully: the image is incomplete and must not stay.
    if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

bool PngWriter::Fail(std::string reason) {
    if (error_.empty()) error_ = std::move(reason);
    return false;
}

bool PngWriter::Open(const std::string& path, int width, int height, std::span<const Rgb> palette) {
    if (palette.empty() || palette.size() > 256) return Fail("invalid palette");
    return Start(path, width, height, false, kColourPalette, palette);
}

bool PngWriter::OpenGrey(const std::string& path, int width, int height) {
    return Start(path, width, height == 0 ? 1 : height, height == 0, kColourGrey, {});
}

std::vector<std::uint8_t> PngWriter::HeaderData(int height) const {
    std::vector<std::uint8_t> ihdr;
    PutBigEndian32(ihdr, static_cast<std::uint32_t>(width_));
    PutBigEndian32(ihdr, static_cast<std::uint32_t>(height));
    // 8 bits, the colour type, deflate, no filter, no interlace
    ihdr.insert(ihdr.end(), {8, colourType_, 0, 0, 0});
    return ihdr;
}

bool PngWriter::Start(const std::string& path, int width, int height, bool openEnded,
                      std::uint8_t colourType, std::span<const Rgb> palette) {
    // PNG allows 2^31 - 1 in each direction; a row here also needs its
    // filter byte to fit.
    if (width <= 0 || height <= 0 || width >= 0x7FFFFFFF) return Fail("invalid image size");
    if (file_ != nullptr) return Fail("already open");
    std::string error;
    file_ = CreateTemporaryBeside(path, temporaryPath_, error);
    if (file_ == nullptr) return Fail(error);
    path_ = path;
    width_ = width;
    height_ = height;
    openEnded_ = openEnded;
    colourType_ = colourType;
    rowsWritten_ = 0;

    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::fwrite(kSignature, 1, sizeof kSignature, file_) != sizeof kSignature) {
        return Fail(std::strerror(errno));
    }
    if (!WriteChunk("IHDR", HeaderData(height))) return false;
    if (colourType == kColourPalette) {
        std::vector<std::uint8_t> plte;
        for (const Rgb& c : palette) plte.insert(plte.end(), {c.r, c.g, c.b});
        if (!WriteChunk("PLTE", plte)) return false;
    }

    auto* z = new z_stream{};
    stream_ = z;
    // Recorder lines repeat each sample over two to four dots: run-length
    // matching finds those runs at a fraction of the cost of the full
    // search, which the paper roll's line rate needs.
    const int strategy = colourType == kColourGrey ? Z_RLE : Z_DEFAULT_STRATEGY;
    if (deflateInit2(z, kCompressionLevel, Z_DEFLATED, 15, 8, strategy) != Z_OK) {
        return Fail("compressor failed to start");
    }
    out_.resize(kIdatBytes);
    z->next_out = out_.data();
    z->avail_out = static_cast<uInt>(out_.size());
    return true;
}

bool PngWriter::RewriteHeader() {
    // The rows are known now: the header's height and its CRC are written
    // again in place.
    const std::vector<std::uint8_t> ihdr = HeaderData(height_);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>("IHDR"), 4);
    crc = crc32_z(crc, ihdr.data(), ihdr.size());
    std::vector<std::uint8_t> tail;
    PutBigEndian32(tail, static_cast<std::uint32_t>(crc));
    const bool ok = std::fseek(file_, kHeaderDataOffset, SEEK_SET) == 0 &&
                    std::fwrite(ihdr.data(), 1, ihdr.size(), file_) == ihdr.size() &&
                    std::fwrite(tail.data(), 1, tail.size(), file_) == tail.size();
    return ok ? true : Fail(std::strerror(errno));
}

bool PngWriter::WriteChunk(const char type[4], std::span<const std::uint8_t> data) {
    if (file_ == nullptr) return Fail("not open");
    std::vector<std::uint8_t> head;
    PutBigEndian32(head, static_cast<std::uint32_t>(data.size()));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(type), 4);
    // zlib reads a null buffer as a request for the initial value.
    if (!data.empty()) crc = crc32_z(crc, data.data(), data.size());
    std::vector<std::uint8_t> tail;
    PutBigEndian32(tail, static_cast<std::uint32_t>(crc));
    const bool ok =
        std::fwrite(head.data(), 1, head.size(), file_) == head.size() &&
        (data.empty() || std::fwrite(data.data(), 1, data.size(), file_) == data.size()) &&
        std::fwrite(tail.data(), 1, tail.size(), file_) == tail.size();
    return ok ? true : Fail(std::strerror(errno));
}

bool PngWriter::Deflate(std::span<const std::uint8_t> bytes, bool finish) {
    z_stream* z = Stream(stream_);
    z->next_in = const_cast<Bytef*>(bytes.data());
    z->avail_in = static_cast<uInt>(bytes.size());
    for (;;) {
        const int rc = deflate(z, finish ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) return Fail("compressor failed");
        if (z->avail_out == 0) {
            if (!WriteChunk("IDAT", out_)) return false;
            z->next_out = out_.data();
            z->avail_out = static_cast<uInt>(out_.size());
            continue;
        }
        if (finish ? rc == Z_STREAM_END : z->avail_in == 0) break;
    }
    return true;
}

bool PngWriter::WriteRow(std::span<const std::uint8_t> row) {
    if (stream_ == nullptr || !error_.empty()) return false;
    if (row.size() != static_cast<std::size_t>(width_) ||
        (!openEnded_ && rowsWritten_ >= height_) || rowsWritten_ == 0x7FFFFFFF) {
        return Fail("row does not fit the image");
    }
    // The filter byte (0, none) and the row go to zlib in one call: each
    // call has a cost of its own, which shows at the roll's line rate.
    row_.resize(row.size() + 1);
    row_[0] = 0;
    std::copy(row.begin(), row.end(), row_.begin() + 1);
    if (!Deflate(row_, false)) return false;
    ++rowsWritten_;
    return true;
}

bool PngWriter::Close() {
    if (stream_ == nullptr || !error_.empty()) return false;
    if (openEnded_) {
        if (rowsWritten_ == 0) return Fail("image rows missing");
        height_ = rowsWritten_;
    }
    if (rowsWritten_ != height_) return Fail("image rows missing");
    if (!Deflate({}, true)) return false;
    const std::size_t pending = out_.size() - Stream(stream_)->avail_out;
    if (pending > 0 && !WriteChunk("IDAT", std::span(out_).first(pending))) return false;
    if (!WriteChunk("IEND", {})) return false;
    if (openEnded_ && !RewriteHeader()) return false;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) return Fail(std::strerror(errno));
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) return Fail(std::strerror(errno));
    temporaryPath_.clear();
    return true;
}

}  // namespace kavrel
