#include "core/record/open_regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kavrel {

int OpenRegularFile(const std::string& path, std::string& error) {
    // Non-blocking, so that opening a FIFO with no writer returns at once
    // and can be refused; a regular file reads the same either way, but the
    // flag is cleared again for the readers that follow.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::generic_category().message(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = std::generic_category().message(errno);
    } else if (S_ISDIR(info.st_mode)) {
        error = std::generic_category().message(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) return fd;
        error = std::generic_category().message(errno);
    }
    ::close(fd);
    return -1;
}

}  // namespace kavrel
