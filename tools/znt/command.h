#pragma once
// The znt command table: each command lives in its own file and is listed in
// main.cpp. A command receives its parsed options and returns the exit status.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavrel::znt {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFaults = 1;  // verify found faults
inline constexpr int kExitUsage = 2;   // bad usage, or a file that cannot be read

struct Options {
    std::vector<std::string> flags;  // the flags given, as typed ("--json")
    std::vector<std::pair<std::string, std::string>> values;  // ("--position", "gga")
    std::vector<std::string> files;

    bool Has(std::string_view flag) const;
    // The value given last to an option that takes one, or `fallback`.
    std::string_view Value(std::string_view option, std::string_view fallback) const;
};

struct Command {
    std::string_view name;
    std::string_view summary;               // one line for "znt --help"
    std::string_view help;                  // the whole text for "znt <name> --help"
    std::array<std::string_view, 6> flags;  // flags the command accepts (empty entries unused)
    std::size_t minFiles;
    std::size_t maxFiles;
    int (*run)(const Options& options);
    std::array<std::string_view, 4> valueOptions{};  // options followed by a value
};

extern const Command kInfoCommand;
extern const Command kDumpCommand;
extern const Command kVerifyCommand;
extern const Command kMarksCommand;
extern const Command kNmeaCommand;
extern const Command kExportCommand;
extern const Command kPrintCommand;

}  // namespace kavrel::znt
