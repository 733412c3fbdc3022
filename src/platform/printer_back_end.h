#pragma once
// The recorder's back end named by "Thermal Printer Device": the paper roll
// ("roll", the default, so printing works on any machine) or a parallel port
// such as /dev/parport0 driven through ppdev.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/printer/thermal_printer.h"

namespace kavrel {

// "<folder><base>-roll-N.png": `folder` ends in a separator (or is empty),
// `base` is the record name or the start time. A name already taken moves
// on to the next N, so a restart never writes over an earlier roll.
std::string RollFilePath(const std::string& folder, const std::string& base, int rollIndex);

// What the paper roll needs to name its files, asked on the worker thread
// when a roll starts: the data logging folder, and the record name or the
// start time.
struct RollNaming {
    std::function<std::string()> folder;
    std::function<std::string()> baseName;
};

// The parallel ports this machine has (/dev/parport0, ...), sorted.
std::vector<std::string> ParallelPortDevices();

// True for the devices that are parallel ports, false for the paper roll.
bool IsParallelPortDevice(const std::string& device);

// The back end keeps its own copy of "Thermal Printer Relax Busy Line
// Monitor": it runs on the worker thread, away from the settings.
std::unique_ptr<ThermalPrinter> MakePrinterBackEnd(const std::string& device,
                                                   bool relaxBusyLineMonitor, RollNaming naming);

}  // namespace kavrel
