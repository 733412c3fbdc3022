#include "core/export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace kavrel {

OutputFile::~OutputFile() {
    if (!published_) Discard();
}

bool OutputFile::Open(const std::string& finalPath, BlockWriter* blocks) {
    Discard();
    blocks_ = blocks != nullptr ? blocks : &direct_;
    finalPath_ = finalPath;
    error_.clear();
    closed_ = false;
    published_ = false;
    written_ = 0;
    // A hidden name in the same folder, so the final rename never crosses
    // file systems and a reader of the folder does not take it for output.
    const std::size_t slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    std::string pattern = folder + "." + base + ".part-XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) return Fail("cannot create a file in the output folder", errno);
    ::fchmod(fd_, 0644);
    tempPath_ = pattern;
    buffer_.clear();
    buffer_.reserve(kBufferBytes);
    return true;
}

bool OutputFile::Write(std::string_view bytes) {
    char* room = Reserve(bytes.size());
    if (room == nullptr) return false;
    std::copy(bytes.begin(), bytes.end(), room);
    return true;
}

char* OutputFile::Reserve(std::size_t size) {
    if (fd_ < 0 || !error_.empty()) return nullptr;
    if (buffer_.size() + size > kBufferBytes && !Flush()) return nullptr;
    const std::size_t at = buffer_.size();
    buffer_.resize(at + size);
    return buffer_.data() + at;
}

bool OutputFile::Flush() {
    if (buffer_.empty()) return true;
    written_ += buffer_.size();
    if (const int error = blocks_->Submit(fd_, buffer_); error != 0) {
        return Fail("cannot write", error);
    }
    buffer_.reserve(kBufferBytes);
    return true;
}

bool OutputFile::Close() {
    if (fd_ < 0) return closed_ && error_.empty();
    if (!error_.empty()) return false;
    if (!Flush()) return false;
    if (const int error = blocks_->Drain(); error != 0) return Fail("cannot write", error);
    // The data must be on disk before the rename makes the file visible,
    // or a power loss could leave a complete-looking name with no content.
    if (::fdatasync(fd_) != 0 && errno != EINVAL) return Fail("cannot write", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail("cannot write", errno);
    closed_ = true;
    std::vector<char>().swap(buffer_);
    return true;
}

bool OutputFile::Publish() {
    if (!closed_ || !error_.empty()) return false;
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        return Fail("cannot rename the finished file into place", errno);
    }
    published_ = true;
    return true;
}

void OutputFile::Discard() {
    if (fd_ >= 0) {
        blocks_->Drain();  // no block may still be on its way to this descriptor
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty() && !published_) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    closed_ = false;
    std::vector<char>().swap(buffer_);
}

bool OutputFile::Fail(std::string_view what, int error) {
    if (error_.empty()) {
        error_ = finalPath_ + ": " + std::string(what) + " (" +
                 std::generic_category().message(error) + ")";
    }
    return false;
}

}  // namespace kavrel
