#include "core/record/playback_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/record/open_regular_file.h"

namespace kavrel {
namespace {
constexpr std::size_t kChunkBytes = 64 * 1024;
}

PlaybackReader::~PlaybackReader() {
    Close();
}

bool PlaybackReader::Open(const std::string& path) {
    Close();
    path_ = path;
    error_.clear();
    std::string reason;
    const int fd = OpenRegularFile(path, reason);
    if (fd < 0) {
        error_ = path + ": " + reason;
        return false;
    }
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
        error_ = path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    bytesRead_ = 0;
    streamBase_ = 0;
    position_ = 0;
    struct stat st {};
    fileSize_ =
        ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    buffer_.resize(kChunkBytes);
    scanner_ = SentenceScanner();
    ready_.clear();
    eof_ = false;
    played_ = 0;
    playedThisPass_ = 0;
    return true;
}

void PlaybackReader::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    ready_.clear();
}

void PlaybackReader::OnSentence(const ScannedSentence& s) {
    // Only sentences closed by their CR LF are played, as they always were.
    if (!s.terminated || s.bytes.size() < kMinPlayedSentenceBytes) return;
    ready_.push_back({streamBase_ + s.offset + s.bytes.size(),
                      std::string(s.bytes.substr(0, kMaxPlayedSentenceBytes))});
}

bool PlaybackReader::Fill() {
    if (file_ == nullptr || eof_) return false;
    const std::size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (n > 0) scanner_.Feed(std::string_view(buffer_.data(), n), *this);
    bytesRead_ += n;
    if (n < buffer_.size()) {
        if (std::ferror(file_)) {
            // Not the end of the file: the replay is incomplete, and says
            // where it broke off.
            error_ = path_ + ": read failed at byte " + std::to_string(bytesRead_) + ": " +
                     std::strerror(errno);
            return false;
        }
        eof_ = true;
        scanner_.Finish(*this);
    }
    return true;
}

bool PlaybackReader::Rewind() {
    if (file_ == nullptr) return false;
    std::rewind(file_);
    bytesRead_ = 0;
    streamBase_ = 0;
    position_ = 0;
    scanner_ = SentenceScanner();
    ready_.clear();
    eof_ = false;
    played_ = 0;
    playedThisPass_ = 0;
    return true;
}

bool PlaybackReader::Seek(std::uint64_t offset) {
    if (file_ == nullptr || offset > fileSize_) return false;
    if (::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    // A fresh scanner searches for "$PTLX" from the offset on: the rest of a
    // sentence the offset cut is stray bytes to it, and is skipped.
    scanner_ = SentenceScanner();
    streamBase_ = offset;
    bytesRead_ = offset;
    position_ = offset;
    ready_.clear();
    eof_ = false;
    return true;
}

PlaybackReader::Step PlaybackReader::Next(std::string& sentence, bool loop) {
    if (file_ == nullptr) return Step::kEnd;
    while (ready_.empty()) {
        if (!eof_) {
            if (!Fill()) return error_.empty() ? Step::kEnd : Step::kError;
            continue;
        }
        // End of the file. Loop only when the pass played something, so a
        // file without a single sentence cannot spin forever.
        if (loop && playedThisPass_ > 0 && Rewind()) return Step::kLooped;
        return Step::kEnd;
    }
    sentence = std::move(ready_.front().bytes);
    position_ = ready_.front().end;
    ready_.pop_front();
    ++played_;
    ++playedThisPass_;
    return Step::kSentence;
}

}  // namespace kavrel
