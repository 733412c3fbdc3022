/*
 * Splits a firmware file's bytes into line spans and refuses files that are too large, have a line
 * the uploader cannot resend whole, or hold no ":" at all. LineText maps a line index back to its
 * text.
 */
#include "core/link/firmware_hex_file.h"

namespace kavrel {

std::string FirmwareHexFile::Load(std::string bytes) {
    // Cleared first so that any refusal leaves the object holding nothing.
    bytes_.clear();
    lines_.clear();
    if (bytes.size() > kMaxFileBytes) return "The file is too large to be a firmware image";
    std::vector<Line> lines;
    bool anyRecord = false;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t lf = bytes.find('\n', pos);
        Line line;
        line.begin = pos;
        // For "ab\ncd" this gives [0,3) with its LF, then [3,5) without one.
        line.end = lf == std::string::npos ? bytes.size() : lf + 1;
        line.endsWithLf = lf != std::string::npos;
        if (line.end - line.begin > kMaxLineChars) {
            return "Line " + std::to_string(lines.size() + 1) + " is too long for the boot loader";
        }
        // A ":" found beyond this line, or none (npos), fails the comparison.
        if (bytes.find(':', pos) < line.end) anyRecord = true;
        lines.push_back(line);
        pos = line.end;
    }
    // "PM" erases the sensor's flash: an image without a single record would
    // leave the sensor with no firmware at all.
    if (!anyRecord) return "The file holds no Intel HEX records";
    bytes_ = std::move(bytes);
    lines_ = std::move(lines);
    return {};
}

std::string_view FirmwareHexFile::LineText(std::size_t index) const {
    // An index past the last line yields an empty view.
    if (index >= lines_.size()) return {};
    const Line& l = lines_[index];
    return std::string_view(bytes_).substr(l.begin, l.end - l.begin);
}

}  // namespace kavrel
