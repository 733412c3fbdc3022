// A firmware file as found on a disk: whatever its bytes, it is refused with
// a reason or taken as lines that cover the file exactly, each short enough
// to be sent again whole.

#include <cstdint>
#include <string>

#include "core/link/firmware_hex_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel;
    const std::string bytes(fuzz::AsBytes(data, size));
    FirmwareHexFile file;
    const std::string error = file.Load(bytes);
    if (!error.empty()) {
        FUZZ_CHECK(file.Lines().empty());
        return 0;
    }
    FUZZ_CHECK(file.Bytes() == bytes);
    FUZZ_CHECK(!file.Lines().empty());
    std::size_t next = 0;
    for (std::size_t i = 0; i < file.Lines().size(); ++i) {
        const FirmwareHexFile::Line& line = file.Lines()[i];
        FUZZ_CHECK(line.begin == next && line.end > line.begin && line.end <= bytes.size());
        FUZZ_CHECK(line.end - line.begin <= FirmwareHexFile::kMaxLineChars);
        FUZZ_CHECK(file.LineText(i).size() == line.end - line.begin);
        next = line.end;
    }
    return 0;
}
