#pragma once
// Where settings live between runs. The program keeps every setting as text
// under a section and a key name; the store behind this interface is the
// per-user profile (an adapter over the platform's settings in the Qt layer)
// or, in tests, a map in memory.

#include <optional>
#include <string>
#include <string_view>

namespace kavrel {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or nothing when the key has never been written.
    virtual std::optional<std::string> Read(std::string_view section,
                                            std::string_view key) const = 0;
    virtual void Write(std::string_view section, std::string_view key, std::string_view value) = 0;
};

}  // namespace kavrel
