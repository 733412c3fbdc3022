#pragma once
// The operator program's command line.

#include <optional>
#include <string>
#include <vector>

namespace kavrel {

struct AppOptions {
    bool help = false;
    bool version = false;
    bool debug = false;     // "-d" or "/d": the diagnostic log
    bool headless = false;  // no windows: acquisition, recording, playback
    bool simulate = false;  // start kavrel-sim and use its ports for this run
    bool eventMark = false;  // only ask the running program for an event mark
    std::string settingsFile;
    std::string sonarPort, nmeaPort, eventPort;
    bool startPinging = false;
    std::optional<double> duration;  // seconds
    bool record = false;
    std::string recordDir;
    std::string playFile;
    bool fast = false;
    bool loop = false;
    // --speed: steady, x1, x2, x4, x10 or fastest (empty: the steady pace).
    std::string speed;
    std::string screenshot;
    std::optional<double> quitAfter;  // seconds
    std::string simulatorPath;       // --sim-program: which kavrel-sim to start
    std::vector<std::string> files;  // a record file to open for playback
    // --upload-firmware: a HEX file for the sensor; --timeout: how long to
    // wait for its boot loader (seconds).
    std::string uploadFirmware;
    std::optional<double> timeout;
};

struct ParsedOptions {
    AppOptions options;
    std::string error;  // empty when the command line is good
};

ParsedOptions ParseAppOptions(const std::vector<std::string>& args);
std::string AppUsage();

}  // namespace kavrel
