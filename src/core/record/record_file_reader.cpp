#include "core/record/record_file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/record/open_regular_file.h"

namespace kavrel {
namespace {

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
