/*
 * Decodes one Intel HEX line into address, record type and data. It tells a line with bad
 * characters or a bad length apart from one whose bytes are well formed but do not sum to zero.
 */
#include "sim/intel_hex_record.h"

namespace kavrel::sim {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

HexLineStatus ParseIntelHexLine(std::string_view line, IntelHexRecord& record) {
    // Shortest record: ':' + count, address, type, checksum = 11 characters.
    if (line.size() < 11 || line[0] != ':' || (line.size() - 1) % 2 != 0) {
        return HexLineStatus::kMalformed;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve((line.size() - 1) / 2);
    // The length test made the digit count even, so stepping in pairs reads every digit and never
    // indexes past the view.
    for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
        const int hi = HexDigit(line[i]);
        const int lo = HexDigit(line[i + 1]);
        if (hi < 0 || lo < 0) {
            return HexLineStatus::kMalformed;
        }
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    // At least five bytes exist here, since 11 characters give five pairs. A count of 2 needs
    // exactly 7 bytes.
    const std::size_t count = bytes[0];
    if (bytes.size() != count + 5) {
        return HexLineStatus::kMalformed;
    }
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes) {
        sum = static_cast<std::uint8_t>(sum + b);
    }
    if (sum != 0) {
        return HexLineStatus::kBadChecksum;
    }
    record.address = static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]);
    record.type = bytes[3];
    // The data skips the count, the two address bytes and the type at the front, and the checksum
    // at the end.
    record.data.assign(bytes.begin() + 4, bytes.end() - 1);
    return HexLineStatus::kOk;
}

}  // namespace kavrel::sim
