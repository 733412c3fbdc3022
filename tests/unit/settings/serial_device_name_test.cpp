/*
 * Checks SerialDeviceName in one table: a non-empty name is used as given whatever the index. With
 * no name, index n becomes /dev/ttyS n on Linux or COM n+1 on Windows (15 gives COM16), and index
 * -1 gives an empty name.
 */
#include "core/settings/serial_device_name.h"

#include <gtest/gtest.h>

namespace kavrel {
namespace {

TEST(SerialDeviceName, NameWinsOverIndexAndIndexMapsPerPlatform) {
    struct Case {
        const char* name;
        int index;
        PortNaming naming;
        const char* expected;
    };
    const Case cases[] = {
        {"/dev/ttyUSB0", 3, PortNaming::kLinux, "/dev/ttyUSB0"},
        {"COM7", -1, PortNaming::kWindows, "COM7"},
        {"", 0, PortNaming::kLinux, "/dev/ttyS0"},
        {"", 3, PortNaming::kLinux, "/dev/ttyS3"},
        {"", 0, PortNaming::kWindows, "COM1"},
        {"", 15, PortNaming::kWindows, "COM16"},
        {"", -1, PortNaming::kLinux, ""},  // no port configured
        {"", -1, PortNaming::kWindows, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SerialDeviceName(c.name, c.index, c.naming), c.expected)
            << "name \"" << c.name << "\" index " << c.index;
    }
}

}  // namespace
}  // namespace kavrel
