#pragma once
// Which device a port setting means. A port is named by its device (such as
// /dev/ttyUSB0 or /dev/serial/by-id/...) when "Port Name" is set; otherwise
// the classic zero-based "Port Index" i stands for the i-th serial port.

#include <string>

namespace kavrel {

enum class PortNaming {
    kLinux,    // index i is /dev/ttyS<i>
    kWindows,  // index i is COM<i+1>
#ifdef _WIN32
    kNative = kWindows,
#else
    kNative = kLinux,
#endif
};

// The device to open; empty when neither a name nor an index (>= 0) is set.
std::string SerialDeviceName(const std::string& portName, int portIndex,
                             PortNaming naming = PortNaming::kNative);

}  // namespace kavrel
