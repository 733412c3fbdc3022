#pragma once
// A firmware image as the boot loader takes it: an Intel HEX file, sent line
// by line exactly as stored (CR LF included). The PC does not interpret the
// records; checking and programming are the boot loader's work. What the PC
// must check is that every line can be resent whole after a "C" verdict: the
// uploader keeps at most kMaxLineChars of a line (CR LF included), so a file
// with a longer line is refused before anything is sent.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavrel {

class FirmwareHexFile {
public:
    // The longest line the uploader can resend, its line end included.
    static constexpr std::size_t kMaxLineChars = 78;
    // Firmware images are a few hundred kilobytes; anything this large is
    // not one, and is not read into memory.
    static constexpr std::size_t kMaxFileBytes = 16u * 1024 * 1024;

    // One line of the file: [begin, end) in the file's bytes, the LF included
    // when there is one (only the last line may lack it).
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool endsWithLf = false;
    };

    // Takes the file's bytes. Empty result on success; otherwise the reason
    // the file cannot be uploaded, and the object holds nothing.
    std::string Load(std::string bytes);

    const std::string& Bytes() const { return bytes_; }
    const std::vector<Line>& Lines() const { return lines_; }
    std::string_view LineText(std::size_t index) const;

private:
    std::string bytes_;
    std::vector<Line> lines_;
};

}  // namespace kavrel
