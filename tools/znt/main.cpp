// znt: look into record files (.znt) from the command line.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "render_command.h"

namespace kavrel::znt {
namespace {

// Every command of the tool; a new one is one more entry here.
const Command* const kCommands[] = {&kInfoCommand,  &kDumpCommand, &kVerifyCommand, &kRenderCommand,
                                    &kMarksCommand, &kNmeaCommand, &kExportCommand,
                                    &kPrintCommand};

// A string_view has no terminator, so it is printed with an explicit length through %.*s.
constexpr std::string_view kUsage = "usage: znt <command> [options] FILE...";

// Each command name is padded to 8 columns and followed by its summary, in the order of kCommands.
void PrintHelp() {
    std::printf(
        "%.*s\n\nLook into record files (.znt): sentences, checksums, pings, positions.\n\n"
        "Commands:\n",
        static_cast<int>(kUsage.size()), kUsage.data());
    for (const Command* c : kCommands) {
        std::printf("  %-8.*s %.*s\n", static_cast<int>(c->name.size()), c->name.data(),
                    static_cast<int>(c->summary.size()), c->summary.data());
    }
    std::printf(
        "\n'znt <command> --help' describes a command.\n"
        "Exit status: 0 success, 1 faults found (verify), 2 bad usage or unreadable file.\n");
}

// An empty command gives the tool-wide prefix; returning kExitUsage lets callers return the result
// directly.
int UsageError(std::string_view command, const std::string& reason) {
    if (command.empty()) {
        std::fprintf(stderr, "znt: %s (see znt --help)\n", reason.c_str());
    } else {
        std::fprintf(stderr, "znt %.*s: %s (see znt %.*s --help)\n",
                     static_cast<int>(command.size()), command.data(), reason.c_str(),
                     static_cast<int>(command.size()), command.data());
    }
    return kExitUsage;
}

// Splits the arguments into files, flags and option values, then checks the file count and runs
// the command.
int RunCommand(const Command& command, const std::vector<std::string>& args) {
    Options options;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An argument shorter than two characters, such as "-", is taken as a file.
        if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "--help" || arg == "-h") {
            std::printf("%.*s", static_cast<int>(command.help.size()), command.help.data());
            return kExitOk;
        } else if (std::find(command.flags.begin(), command.flags.end(), arg) !=
                   command.flags.end()) {
            options.flags.push_back(arg);
        } else if (std::find(command.valueOptions.begin(), command.valueOptions.end(), arg) !=
                   command.valueOptions.end()) {
            if (i + 1 == args.size())
                return UsageError(command.name, "'" + arg + "' needs a value");
            // The next argument is taken as the value even when it starts with '-': "-o -x" gives
            // the output "-x".
            options.values.emplace_back(arg, args[++i]);
        } else {
            return UsageError(command.name, "unknown option '" + arg + "'");
        }
    }
    // The file counts are checked only after every option has been parsed.
    if (options.files.size() < command.minFiles) return UsageError(command.name, "no FILE given");
    if (options.files.size() > command.maxFiles) {
        return UsageError(command.name, "takes one FILE only");
    }
    return command.run(options);
}

// The first argument picks the command; the rest go to that command without it.
int Main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return UsageError({}, "no command given");
    const std::string& name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        PrintHelp();
        return kExitOk;
    }
    for (const Command* c : kCommands) {
        // The render command takes its raw arguments and does not go through RunCommand.
        if (c == &kRenderCommand) {
            if (c->name == name) return RunRenderArguments({args.begin() + 1, args.end()});
        } else if (c->name == name) {
            return RunCommand(*c, {args.begin() + 1, args.end()});
        }
    }
    return UsageError({}, "unknown command '" + name + "'");
}

}  // namespace
}  // namespace kavrel::znt

// Hands the arguments to Main and returns its status as the exit status.
int main(int argc, char** argv) {
    return kavrel::znt::Main(argc, argv);
}
