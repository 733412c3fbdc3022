/*
 * Writes each submitted block synchronously in the caller's thread, retrying until every byte is
 * out.
 */
#include "core/export/block_writer.h"

#include <unistd.h>

#include <cerrno>

namespace kavrel {

int WriteWhole(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            // An interrupted call is retried without counting bytes; a short write only advances
            // done.
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int DirectBlockWriter::Submit(int fd, std::vector<char>& block) {
    const int error = WriteWhole(fd, block.data(), block.size());
    // Cleared even when the write failed; clear keeps the capacity, so the caller refills without
    // reallocating.
    block.clear();
    return error;
}

}  // namespace kavrel
