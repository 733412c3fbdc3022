#pragma once
// Splits an NMEA line at its commas into fields, over a copy of its own, so
// the fields stay valid after the caller's line buffer is reused. Empty
// fields are kept: n commas give n + 1 fields. Field 1 is the address
// ("$GPRMC"), field 2 the first data field; the last field runs to the end of
// what was given (a checksum is the caller's business).
//
// Nothing is allocated per line: the copy and the field table are fixed
// arrays. A line longer than kMaxLineLength or with more than kMaxFields
// fields is not an NMEA sentence (those are at most 82 characters); Split
// refuses it whole and leaves no fields, rather than parsing a part of it.

#include <array>
#include <cstddef>
#include <string_view>

namespace kavrel {

class FieldSplitter {
public:
    static constexpr std::size_t kMaxLineLength = 255;
    static constexpr int kMaxFields = 64;

    // Returns false (and Count() 0) when the line is refused.
    bool Split(std::string_view line);

    int Count() const { return count_; }

    // Field n (1..Count()); outside that an empty view, and false from the
    // second form.
    std::string_view Field(int n) const;
    bool Field(int n, std::string_view& field) const;

private:
    std::array<char, kMaxLineLength> text_{};
    // Field n spans text_[starts_[n - 1], ends_[n - 1]).
    std::array<unsigned char, kMaxFields> starts_{};
    std::array<unsigned char, kMaxFields> ends_{};
    int count_ = 0;
};

}  // namespace kavrel
