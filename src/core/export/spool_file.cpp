/*
 * Holds an export section in an unnamed tmpfile with a 1 MiB full stdio buffer, then streams it
 * into an OutputFile in blocks of that size. ok_ is sticky: after a failed write or copy Ok()
 * stays false.
 */
#include "core/export/spool_file.h"

#include <vector>

#include "core/export/output_file.h"

namespace kavrel {
namespace {
constexpr std::size_t kSpoolBufferBytes = 1024 * 1024;
}  // namespace

SpoolFile::SpoolFile() : file_(std::tmpfile()) {
    if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOFBF, kSpoolBufferBytes);
}

SpoolFile::~SpoolFile() {
    if (file_ != nullptr) std::fclose(file_);
}

bool SpoolFile::Write(std::string_view bytes) {
    if (!Ok()) return false;
    ok_ = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    bytes_ += bytes.size();
    return ok_;
}

bool SpoolFile::CopyInto(OutputFile& out) {
    // Flushing and rewinding first makes the read start at byte 0 and see every buffered write.
    if (!Ok() || std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
    std::vector<char> block(kSpoolBufferBytes);
    while (true) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file_);
        if (got > 0 && !out.Write(std::string_view(block.data(), got))) return false;
        // A short read ends the loop; ferror below tells an end of file from a read error.
        if (got < block.size()) break;
    }
    ok_ = std::ferror(file_) == 0;
    return ok_;
}

}  // namespace kavrel
