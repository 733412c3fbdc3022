#pragma once
// The time a record file says a sentence was made: position records (151)
// carry date, time and hundredths, text records (152) date and whole
// seconds. Replay paces itself by these to show a survey at the speed it was
// run. The file does not say whether its times are local or UTC; they are
// read as they stand, and only their differences matter for pacing.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kavrel {

// Milliseconds since 1970-01-01 00:00 of the record's own clock, or nothing
// when the sentence is not a 151 or 152 or its date or time is not a real
// one. Two-digit years are read as 1970..2069.
std::optional<std::int64_t> RecordTimeMs(std::string_view sentence);

// Days since 1970-01-01 of a proleptic Gregorian date (no range checks).
std::int64_t DaysFromCivil(int year, int month, int day);

}  // namespace kavrel
