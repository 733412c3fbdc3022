/*
 * Split copies the line into a fixed buffer and records byte offsets for each comma-delimited
 * field. Field returns views into that copy, which stay valid until the next Split. A refused line
 * leaves Count() at 0.
 */
#include "core/nav/field_splitter.h"

#include <cstring>

namespace kavrel {

bool FieldSplitter::Split(std::string_view line) {
    // The count is reset first, so a refused line cannot leave the previous line's fields
    // readable.
    count_ = 0;
    if (line.size() > kMaxLineLength) return false;
    std::memcpy(text_.data(), line.data(), line.size());
    const char* const begin = text_.data();
    const char* const end = begin + line.size();
    const char* start = begin;
    int count = 0;
    for (;;) {
        // A trailing comma leaves a zero-length search that finds nothing, so the last field is
        // empty. "a,,b" gives three fields.
        const void* found = std::memchr(start, ',', static_cast<std::size_t>(end - start));
        const char* fieldEnd = found ? static_cast<const char*>(found) : end;
        // The limit is checked before the store, so the 65th field causes the whole line to be
        // refused.
        if (count == kMaxFields) return false;
        // Offsets fit a byte: the text is at most 255 bytes long.
        starts_[static_cast<std::size_t>(count)] = static_cast<unsigned char>(start - begin);
        ends_[static_cast<std::size_t>(count)] = static_cast<unsigned char>(fieldEnd - begin);
        ++count;
        if (!found) break;
        start = fieldEnd + 1;
    }
    count_ = count;
    return true;
}

bool FieldSplitter::Field(int n, std::string_view& field) const {
    if (n < 1 || n > count_) {
        field = {};
        return false;
    }
    // Fields are numbered from 1 and the tables from 0.
    const auto i = static_cast<std::size_t>(n - 1);
    field = std::string_view(text_.data() + starts_[i],
                             static_cast<std::size_t>(ends_[i] - starts_[i]));
    return true;
}

std::string_view FieldSplitter::Field(int n) const {
    std::string_view field;
    Field(n, field);
    return field;
}

}  // namespace kavrel
