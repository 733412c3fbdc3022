#pragma once
// Record files are opened through here. Only a regular file is accepted: a
// FIFO or a character device would block the reader until someone writes
// to it (or feed it forever), and a directory cannot be read at all, which
// a reader would otherwise only find out at its first read.

#include <string>

namespace kavrel {

// A descriptor open for reading, or -1 with the reason in `error` ("Is a
// directory", "not a regular file", or the system's reason for a failed
// open). The caller closes the descriptor.
int OpenRegularFile(const std::string& path, std::string& error);

}  // namespace kavrel
