/*
 * Checks one named fault setting and stores it. The two fractions must lie in 0..1. Every other
 * name is looked up in a table that pairs it with an integer field and that field's own maximum.
 * An unknown name or a bad value leaves the settings untouched and returns the reason.
 */
#include "sim/fault_settings.h"

#include <cmath>

namespace kavrel::sim {

namespace {

bool IsCount(double v, double max) {
    // Only whole numbers in [0, max] pass: 2.5 fails the floor test, and NaN fails every
    // comparison.
    return v >= 0 && v <= max && std::floor(v) == v;
}

}  // namespace

std::string ApplyFault(FaultSettings& faults, std::string_view name, double value) {
    if (name == "checksum" || name == "truncate") {
        // The range is tested in negated form so that NaN, which fails both comparisons, is
        // refused as well.
        if (!(value >= 0 && value <= 1)) {
            return "a fraction between 0 and 1 is expected";
        }
        (name == "checksum" ? faults.checksum : faults.truncate) = value;
        return {};
    }
    struct CountFault {
        std::string_view name;
        int FaultSettings::*field;
        double max;
    };
    static constexpr CountFault kCounts[] = {
        {"drop-replies", &FaultSettings::dropReplies, 1e6},
        {"reply-delay", &FaultSettings::replyDelayMs, 600000},
        {"burst", &FaultSettings::burst, 1000},
        {"flash", &FaultSettings::flash, 1e6},
        {"erase", &FaultSettings::erase, 1},
        {"line-checksum", &FaultSettings::lineChecksum, 1e6},
        {"eof-lf", &FaultSettings::eofLf, 1},
    };
    for (const CountFault& f : kCounts) {
        if (name == f.name) {
            if (!IsCount(value, f.max)) {
                return "a whole number between 0 and " + std::to_string(static_cast<long>(f.max)) +
                       " is expected";
            }
            faults.*f.field = static_cast<int>(value);
            return {};
        }
    }
    return "unknown fault (checksum, drop-replies, reply-delay, truncate, burst, flash, erase, "
           "line-checksum, eof-lf)";
}

}  // namespace kavrel::sim
