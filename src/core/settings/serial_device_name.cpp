#include "core/settings/serial_device_name.h"

namespace kavrel {

std::string SerialDeviceName(const std::string& portName, int portIndex, PortNaming naming) {
    if (!portName.empty()) {
        return portName;
    }
    if (portIndex < 0) {
        return {};
    }
    if (naming == PortNaming::kWindows) {
        // COM numbers count from 1; the stored index from 0.
        return "COM" + std::to_string(static_cast<long long>(portIndex) + 1);
    }
    return "/dev/ttyS" + std::to_string(portIndex);
}

}  // namespace kavrel
