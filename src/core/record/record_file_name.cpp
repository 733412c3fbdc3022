#include "core/record/record_file_name.h"

#include <algorithm>
#include <cstdio>

namespace kavrel {

std::string RecordFileName(std::string_view folder, const WallTime& localStart) {
    char stamp[64];
    const int n = std::snprintf(stamp, sizeof stamp, "%4d%02d%02d%02d%02d%02d", localStart.year,
                                localStart.month, localStart.day, localStart.hour,
                                localStart.minute, localStart.second);
    std::string name(folder);
    if (n > 0) name.append(stamp, static_cast<std::size_t>(std::min<int>(n, sizeof stamp - 1)));
    name.append(kRecordExtension);
    return name;
}

std::string NumberedRecordFileName(std::string_view plainName, int number) {
    // The number goes in front of the last four characters (".znt"); a name
    // shorter than that gets the number at its end.
    const std::size_t cut = plainName.size() >= 4 ? plainName.size() - 4 : plainName.size();
    std::string name(plainName.substr(0, cut));
    name += '-';
    name += std::to_string(number);
    name.append(plainName.substr(cut));
    return name;
}

}  // namespace kavrel
