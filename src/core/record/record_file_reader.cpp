#include "core/record/record_file_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/record/open_regular_file.h"

namespace kavrel {
namespace {

// A multiple of every page size; small enough that the mapped part of the
// file never weighs on memory.
constexpr std::uint64_t kMapWindowBytes = 16 * 1024 * 1024;

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

// Closes the descriptor on every way out of Scan.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

RecordFileReader::RecordFileReader(std::size_t bufferBytes, std::size_t maxSentenceBytes)
    : buffer_(std::max<std::size_t>(bufferBytes, 1)), maxSentenceBytes_(maxSentenceBytes) {}

FileScanResult RecordFileReader::Scan(const std::string& path, ScannedSentenceSink& sink) {
    FileScanResult result;
    FileDescriptor file(OpenRegularFile(path, result.error));
    if (file.Get() < 0) return result;
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    SentenceScanner scanner(maxSentenceBytes_);
    // A regular file is scanned through a moving window mapped straight from
    // the page cache, which saves copying every byte once more; read() is
    // the fallback for anything that cannot be mapped.
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode)) {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        while (result.bytes < size) {
            const std::size_t length = static_cast<std::size_t>(
                std::min<std::uint64_t>(kMapWindowBytes, size - result.bytes));
            void* window = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                                  file.Get(), static_cast<off_t>(result.bytes));
            if (window == MAP_FAILED) break;
            scanner.Feed(std::string_view(static_cast<const char*>(window), length), sink);
            ::munmap(window, length);
            result.bytes += length;
        }
        if (::lseek(file.Get(), static_cast<off_t>(result.bytes), SEEK_SET) < 0) {
            result.error = ErrorText(errno);
            return result;
        }
    }
    while (true) {
        const ssize_t got = ::read(file.Get(), buffer_.data(), buffer_.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            result.error =
                "read failed at byte " + std::to_string(result.bytes) + ": " + ErrorText(errno);
            return result;
        }
        if (got == 0) break;
        scanner.Feed(std::string_view(buffer_.data(), static_cast<std::size_t>(got)), sink);
        result.bytes += static_cast<std::uint64_t>(got);
    }
    scanner.Finish(sink);
    result.ok = true;
    return result;
}

}  // namespace kavrel
