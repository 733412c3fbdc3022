#pragma once
// A nameless scratch file for one section of an export that must be written
// after sections still to come (the track of a GPX file follows its
// waypoints, a KML track lists all its times before its coordinates). It
// keeps memory constant however long the recording; the system removes it
// when it is closed, whatever happens.

#include <cstdio>
#include <string_view>

namespace kavrel {

class OutputFile;

class SpoolFile {
public:
    SpoolFile();
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    bool Ok() const { return file_ != nullptr && ok_; }
    bool Write(std::string_view bytes);
    bool Empty() const { return bytes_ == 0; }
    // Appends everything written so far to `out`; false on a read or write
    // failure.
    bool CopyInto(OutputFile& out);

private:
    std::FILE* file_ = nullptr;
    bool ok_ = true;
    std::uint64_t bytes_ = 0;
};

}  // namespace kavrel
