#pragma once
// Record file names: "<folder>YYYYMMDDhhmmss.znt" from the local start time,
// and "<plain minus .znt>-N.znt" for the files of a split series.

#include <string>
#include <string_view>

#include "core/util/clock.h"

namespace kavrel {

inline constexpr std::string_view kRecordExtension = ".znt";

// `folder` already ends with the path separator.
std::string RecordFileName(std::string_view folder, const WallTime& localStart);
std::string NumberedRecordFileName(std::string_view plainName, int number);

}  // namespace kavrel
