#pragma once
// The sensor port as core sees it. The platform layer adapts a real serial
// port; tests use a fake that records what was written.

#include <string_view>

namespace kavrel {

class SerialLink {
public:
    virtual ~SerialLink() = default;
    // True while the port is open.
    virtual bool IsOpen() const = 0;
    // Writes all bytes in one call; returns the number written or a negative
    // port error code.
    virtual int Write(std::string_view bytes) = 0;
};

}  // namespace kavrel
