// The settings reader over a hostile INI: sections, keys and values of any
// bytes. Whatever is read must be saved and read back to the same settings
// (load, save, load is stable), and saving those again must change nothing.

#include <cstdint>
#include <string>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings.h"
#include "fuzz_support.h"

namespace kavrel::fuzz {
namespace {

// A plain INI: "[section]" lines and "key=value" lines; everything else is
// ignored, as a lenient reader would.
MemorySettingsStore ParseIni(std::string_view text) {
    MemorySettingsStore store;
    std::string section;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with('[') && line.ends_with(']') && line.size() >= 2) {
            section = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        // Several key names hold '=' ("Time Reference (0=local, 1=UTC)"),
        // so the value starts after the last one.
        const std::size_t equals = line.rfind('=');
        if (equals == std::string_view::npos) continue;
        store.Write(section, line.substr(0, equals), line.substr(equals + 1));
    }
    return store;
}

}  // namespace
}  // namespace kavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel;
    using namespace kavrel::fuzz;
    const MemorySettingsStore ini = ParseIni(AsBytes(data, size));
    // No folder is looked at: every folder counts as writable.
    const DataLoggingEnvironment environment{"/program", "/home/user",
                                             [](const std::string&) { return true; }};

    const Settings first = LoadSettings(ini, environment);
    MemorySettingsStore saved;
    SaveSettings(first, saved);
    const Settings second = LoadSettings(saved, environment);
    FUZZ_CHECK(first == second);
    MemorySettingsStore savedAgain;
    SaveSettings(second, savedAgain);
    FUZZ_CHECK(saved.Values() == savedAgain.Values());
    return 0;
}
