#pragma once
// A settings store held in memory: for tests, and for runs that must not
// touch the user's profile.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/settings/settings_store.h"

namespace kavrel {

class MemorySettingsStore final : public SettingsStore {
public:
    using Key = std::pair<std::string, std::string>;  // section, key name

    std::optional<std::string> Read(std::string_view section, std::string_view key) const override {
        auto it = values_.find(Key{section, key});
        if (it == values_.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    void Write(std::string_view section, std::string_view key, std::string_view value) override {
        values_[Key{section, key}] = std::string(value);
    }

    const std::map<Key, std::string>& Values() const { return values_; }

private:
    std::map<Key, std::string> values_;
};

}  // namespace kavrel
