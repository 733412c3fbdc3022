#pragma once
// Bounds a stored setting where it is used. The profile keeps what it holds,
// also a value its dialog would never offer; a value that would do harm where
// it is used (as a count of decimals, a file size, a divisor) is brought to the
// nearest usable one there, and the first time that happens for a key the
// diagnostic log says so. Later uses of the same key clamp silently, so a
// value read on every ping does not fill the log.

#include <set>
#include <string>
#include <string_view>

#include "core/util/diagnostic_log.h"

namespace kavrel {

class SettingClamp {
public:
    explicit SettingClamp(DiagnosticLog& log) : log_(log) {}

    // value, or the nearer of minimum and maximum when it lies outside them.
    int Clamp(std::string_view key, int value, int minimum, int maximum);

private:
    DiagnosticLog& log_;
    std::set<std::string, std::less<>> logged_;
};

}  // namespace kavrel
