#pragma once
// The firmware-update side of the sensor port: before an upload the program
// waits for the boot loader's "$FISH" announcement, echoes it to claim the
// boot loader, and from then on leaves the port to the upload. Everything
// else on the line is ignored. The owner starts the upload about 100 ms after
// Feed reports the claim.

#include <string>
#include <string_view>

#include "core/link/serial_link.h"

namespace kavrel {

class FirmwareAnnouncementWatcher {
public:
    static constexpr std::string_view kBootAnnouncement = "$FISH";

    explicit FirmwareAnnouncementWatcher(SerialLink& port) : port_(port) {}

    // True on the chunk that completes the first announcement; later chunks
    // are ignored and give false.
    bool Feed(std::string_view bytes);
    bool Claimed() const { return claimed_; }

private:
    SerialLink& port_;
    // The last bytes of the previous chunk: an announcement may be split.
    std::string tail_;
    bool claimed_ = false;
};

}  // namespace kavrel
