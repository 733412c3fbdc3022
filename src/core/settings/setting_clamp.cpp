/*
 * Clamps an integer setting to its bounds and writes one diagnostic line the first time a key's
 * value is changed; logged_ remembers the keys already reported.
 */
#include "core/settings/setting_clamp.h"

#include <algorithm>

namespace kavrel {

int SettingClamp::Clamp(std::string_view key, int value, int minimum, int maximum) {
    const int used = std::clamp(value, minimum, maximum);
    if (used != value && logged_.find(key) == logged_.end()) {
        logged_.emplace(key);
        log_.Write("Setting \"" + std::string(key) + "\" is " + std::to_string(value) +
                   "; used as " + std::to_string(used));
    }
    return used;
}

}  // namespace kavrel
