#pragma once
// An export's output file that appears only when it is complete: bytes go to
// a temporary file beside the final name and are renamed onto it at the end,
// so a cancelled or failed export leaves no half file behind. Writes are
// gathered in a large buffer and handed to the system in big blocks.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/block_writer.h"

namespace kavrel {

class OutputFile {
public:
    static constexpr std::size_t kBufferBytes = 4 * 1024 * 1024;

    OutputFile() = default;
    ~OutputFile();  // a file neither published nor kept is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file in the folder of `finalPath`; false with
    // Error() set when that is not possible (a missing or read-only folder).
    // Full buffers go to `blocks` (which must outlive the file), or are
    // written at once when it is null.
    bool Open(const std::string& finalPath, BlockWriter* blocks = nullptr);

    // Buffered; false once any write has failed (the first error is kept).
    bool Write(std::string_view bytes);
    // Room for `size` bytes at the end of the buffer, to be filled in place
    // (nullptr after a failure). Saves a copy for large binary records.
    char* Reserve(std::size_t size);

    // Flushes, syncs and closes the temporary file; it keeps its temporary
    // name until Publish. False with Error() set on any failure.
    bool Close();
    // Renames the closed temporary file onto the final name.
    bool Publish();
    // Closes and removes the temporary file.
    void Discard();

    std::uint64_t BytesWritten() const { return written_ + buffer_.size(); }
    const std::string& FinalPath() const { return finalPath_; }
    const std::string& Error() const { return error_; }

private:
    bool Flush();
    bool Fail(std::string_view what, int error);

    DirectBlockWriter direct_;
    BlockWriter* blocks_ = &direct_;
    int fd_ = -1;
    bool closed_ = false;
    bool published_ = false;
    std::string finalPath_;
    std::string tempPath_;
    std::string error_;
    std::vector<char> buffer_;
    std::uint64_t written_ = 0;
};

}  // namespace kavrel
