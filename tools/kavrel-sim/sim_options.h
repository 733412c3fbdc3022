#pragma once
// Command line of kavrel-sim.

#include <cstdint>
#include <string>

#include "sim/gps_source.h"

namespace kavrel::sim {

struct SimOptions {
    std::string dir;  // where the links and the control socket live; empty: a fresh one
    std::uint64_t seed = 1;
    bool boot = false;      // start in the boot loader
    double gpsRate = 1.0;   // fixes per second; 0: GPS silent
    bool rateLimit = true;  // false: ping as fast as the port takes them
    GpsTalkers talkers;
    std::string writeSample;  // --write-sample FILE: no ports, just the file
    int sampleSeconds = 60;
    bool help = false;
    // Started by the program for one run: end with it, however it ends, and
    // take the folder along.
    bool exitWithParent = false;
};

extern const char* const kSimUsage;

// Empty on success, else a one-line reason.
std::string ParseSimOptions(int argc, char** argv, SimOptions& options);

// $XDG_RUNTIME_DIR/kavrel-sim; empty when there is no runtime folder, and
// the simulator then makes a fresh private folder of its own.
std::string DefaultSimDir();

}  // namespace kavrel::sim
