#pragma once
// One line of an Intel HEX file, as the boot loader checks it:
//   :LLAAAATT<LL data bytes>CC
// LL byte count, AAAA address, TT record type, CC the two's complement of the
// sum of all the other bytes, so that all bytes of a good record sum to 0.

#include <cstdint>
#include <string_view>
#include <vector>

namespace kavrel::sim {

enum class HexLineStatus { kOk, kBadChecksum, kMalformed };

enum HexRecordType : int {
    kHexData = 0,
    kHexEndOfFile = 1,
    kHexExtendedSegmentAddress = 2,
    kHexStartSegmentAddress = 3,
    kHexExtendedLinearAddress = 4,
    kHexStartLinearAddress = 5,
};

struct IntelHexRecord {
    int type = 0;
    std::uint16_t address = 0;
    std::vector<std::uint8_t> data;
};

// `line` without its line end. Never reads outside the view.
HexLineStatus ParseIntelHexLine(std::string_view line, IntelHexRecord& record);

}  // namespace kavrel::sim
