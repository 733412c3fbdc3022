#include "platform/printer_back_end.h"

#include <algorithm>
#include <filesystem>

#include "core/printer/paper_roll_channel.h"
#include "core/printer/trc_thermal_printer.h"
#include "core/settings/settings.h"
#include "platform/ppdev_parallel_port.h"

namespace kavrel {
namespace {

// The port lives beside the protocol that drives it.
struct PortHolder {
    PortHolder(const std::string& device, bool relaxBusyLine)
        : port(device), relax(relaxBusyLine) {}
    PpdevParallelPort port;
    bool relax;
};

class PpdevRecorder final : private PortHolder, public TrcThermalPrinter {
public:
    PpdevRecorder(const std::string& device, bool relaxBusyLine)
        : PortHolder(device, relaxBusyLine), TrcThermalPrinter(port, relax) {}
};

}  // namespace

std::string RollFilePath(const std::string& folder, const std::string& base, int rollIndex) {
    // Bounded: a folder full of rolls of one name still gets a fresh one.
    for (int n = rollIndex; n < rollIndex + 10000; ++n) {
        std::string path = folder + base + "-roll-" + std::to_string(n) + ".png";
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return path;
    }
    return folder + base + "-roll-" + std::to_string(rollIndex) + ".png";
}

std::vector<std::string> ParallelPortDevices() {
    std::vector<std::string> devices;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 7 && name.compare(0, 7, "parport") == 0 &&
            name.find_first_not_of("0123456789", 7) == std::string::npos) {
            devices.push_back(entry.path().string());
        }
    }
    std::sort(devices.begin(), devices.end());
    return devices;
}

bool IsParallelPortDevice(const std::string& device) {
    return !device.empty() && device != kPaperRollDevice;
}

std::unique_ptr<ThermalPrinter> MakePrinterBackEnd(const std::string& device,
                                                   bool relaxBusyLineMonitor, RollNaming naming) {
    if (IsParallelPortDevice(device)) {
        return std::make_unique<PpdevRecorder>(device, relaxBusyLineMonitor);
    }
    // The roll's base name is fixed when its first file starts and numbered
    // on from there; every start of printing asks again.
    auto base = std::make_shared<std::string>();
    auto folder = std::make_shared<std::string>();
    auto last = std::make_shared<int>(0);
    return std::make_unique<PaperRollChannel>([naming, base, folder, last](int rollIndex) {
        if (rollIndex == 1) {
            *folder = naming.folder ? naming.folder() : std::string();
            *base = naming.baseName ? naming.baseName() : std::string("printer");
            *last = 0;
        }
        const std::string path = RollFilePath(*folder, *base, std::max(rollIndex, *last + 1));
        // Remember which number this file took, so the next one follows it.
        const auto dash = path.rfind("-roll-");
        *last = std::stoi(path.substr(dash + 6));
        return path;
    });
}

}  // namespace kavrel
