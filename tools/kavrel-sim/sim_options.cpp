/*
 * Parses the simulator's command line into SimOptions and holds the usage text. Each option is
 * matched by its exact spelling. Options that take a value consume the next argument and check its
 * range, and the first bad or unknown option stops parsing with a one-line reason. Unset options
 * keep SimOptions' defaults, except the folder, which falls back to the runtime folder only after
 * all arguments are read.
 */
#include "sim_options.h"

#include <cstdlib>
#include <string_view>

namespace kavrel::sim {

// Printed for --help; the option list mirrors the branches of ParseSimOptions, and the command
// list mirrors Simulator::HandleCommand.
const char* const kSimUsage =
    "usage: kavrel-sim [options]\n"
    "Simulated sonar sensor, boot loader, GPS and event source on pseudo-terminals.\n"
    "  --dir DIR             links DIR/sonar, DIR/gps, DIR/events and socket DIR/control\n"
    "                        (default $XDG_RUNTIME_DIR/kavrel-sim, else a new private\n"
    "                        folder /tmp/kavrel-sim-XXXXXX, removed at exit); the folder\n"
    "                        must belong to this user and be closed to others (0700)\n"
    "  --seed N              seabed, noise and faults from this seed (default 1)\n"
    "  --boot                start in the boot loader\n"
    "  --exit-with-parent    end when the program that started the simulator ends,\n"
    "                        however it ends, and remove the folder\n"
    "  --gps-rate HZ         GPS fixes per second, 0 for none (default 1)\n"
    "  --rate-limit on|off   off: ping as fast as the sonar port takes it (default on)\n"
    "  --talker XX           talker of RMC, GGA, GLL, VTG (default GP)\n"
    "  --heading-talker XX   talker of HDT (default HE)\n"
    "  --water-talker XX     talker of VHW (default II)\n"
    "  --write-sample FILE   write a sample recording instead of opening ports\n"
    "  --seconds N           length of the sample recording (default 60)\n"
    "  --help                this text\n"
    "Control commands (standard input, or one per line on DIR/control):\n"
    "  power-cycle | hangup | reconnect | depth M | depth off | event TEXT | event-blank\n"
    "  boot | fault NAME VALUE | status | quit\n"
    "  faults: checksum P, drop-replies N, reply-delay MS, truncate P, burst N, flash N,\n"
    "          erase 0|1, line-checksum N, eof-lf 0|1\n";

namespace {

// Accepts text only when strtod consumes all of it, so "12x" and "" fail; forms such as "1e3"
// pass.
bool ParseNumber(std::string_view text, double& out) {
    // The copy gives strtod a NUL-terminated string, which a string_view need not be.
    const std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

// Exactly two letters A to Z; lower case letters and digits are refused.
bool ValidTalker(std::string_view t) {
    return t.size() == 2 &&
           t.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
}

}  // namespace

std::string DefaultSimDir() {
    // An unset variable and an empty one both count as missing.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        return std::string(runtime) + "/kavrel-sim";
    }
    // No private runtime folder: a fixed name under /tmp could be made
    // beforehand by another user, so the simulator makes a fresh one.
    return {};
}

std::string ParseSimOptions(int argc, char** argv, SimOptions& o) {
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as this option's value and moves i past it; returns false when
        // the option is the last argument.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        double number = 0;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--exit-with-parent") {
            o.exitWithParent = true;
        } else if (arg == "--boot") {
            o.boot = true;
        } else if (arg == "--dir") {
            if (!value(v) || v.empty()) return "--dir needs a directory";
            o.dir = v;
        } else if (arg == "--seed") {
            // The 1e18 bound keeps the value within std::uint64_t range for the cast, which drops
            // any fraction.
            if (!value(v) || !ParseNumber(v, number) || number < 0 || number > 1e18)
                return "--seed needs a whole number";
            o.seed = static_cast<std::uint64_t>(number);
        } else if (arg == "--gps-rate") {
            // 0 is allowed and makes SendGps send nothing.
            if (!value(v) || !ParseNumber(v, number) || number < 0 || number > 20)
                return "--gps-rate needs a number of fixes per second between 0 and 20";
            o.gpsRate = number;
        } else if (arg == "--rate-limit") {
            if (!value(v) || (v != "on" && v != "off")) return "--rate-limit needs on or off";
            // Anything but exactly on or off is refused, so the default no longer applies once the
            // flag is given.
            o.rateLimit = v == "on";
        } else if (arg == "--talker" || arg == "--heading-talker" || arg == "--water-talker") {
            // One branch serves all three talker options; the conditional below picks the target
            // field by the option's spelling and assigns the two letters to it.
            if (!value(v) || !ValidTalker(v))
                return std::string(arg) + " needs two capital letters";
            (arg == "--talker"           ? o.talkers.position
             : arg == "--heading-talker" ? o.talkers.heading
                                         : o.talkers.water) = v;
        } else if (arg == "--write-sample") {
            if (!value(v) || v.empty()) return "--write-sample needs a file name";
            o.writeSample = v;
        } else if (arg == "--seconds") {
            // The range is 1 to 3600 seconds; the cast cuts fractions, so 2.5 records 2 seconds.
            if (!value(v) || !ParseNumber(v, number) || number < 1 || number > 3600)
                return "--seconds needs a number between 1 and 3600";
            o.sampleSeconds = static_cast<int>(number);
        } else {
            // Unknown options, including stray non-option arguments, end parsing at once.
            return "unknown option " + std::string(arg) + " (see --help)";
        }
    }
    // The default applies only when --dir was not given. It can itself be empty, which leaves the
    // simulator to make a folder of its own.
    if (o.dir.empty()) {
        o.dir = DefaultSimDir();
    }
    return {};
}

}  // namespace kavrel::sim
