#pragma once
// Where an output file's full buffers go. By default they are written at
// once, in the exporting thread; a program with a core to spare hands them to
// a writing thread of its own, so that composing the next block and the
// system's copying of the last one overlap (a SEG-Y export writes some six
// bytes for every byte it reads).

#include <vector>

namespace kavrel {

class BlockWriter {
public:
    virtual ~BlockWriter() = default;
    // Writes all of `block` to `fd`, now or later, and leaves `block` empty
    // (with room) to be filled again. Returns 0, or the errno of a write that
    // failed, this one or an earlier one.
    virtual int Submit(int fd, std::vector<char>& block) = 0;
    // Waits until every block submitted has been written; 0, or the errno of
    // the first write that failed.
    virtual int Drain() = 0;
};

// Writes each block at once, in the caller's thread.
class DirectBlockWriter final : public BlockWriter {
public:
    int Submit(int fd, std::vector<char>& block) override;
    int Drain() override { return 0; }
};

// Writes `size` bytes at `data` to `fd`, retrying short writes; 0 or errno.
int WriteWhole(int fd, const char* data, std::size_t size);

}  // namespace kavrel
