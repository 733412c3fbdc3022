#pragma once
// The three registers of a PC parallel port, as the recorder's direct-port
// protocol drives them. The platform reaches them through the operating
// system (Linux: ppdev); tests use a fake that records every access.

#include <cstdint>

namespace kavrel {

class ParallelPort {
public:
    virtual ~ParallelPort() = default;
    // Opens and claims the port; false when it cannot be had.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void WriteData(std::uint8_t value) = 0;
    virtual void WriteControl(std::uint8_t value) = 0;
    // False when the status register cannot be read.
    virtual bool ReadStatus(std::uint8_t& value) = 0;
};

}  // namespace kavrel
