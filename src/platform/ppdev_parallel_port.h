#pragma once
// A parallel port reached through the Linux ppdev driver (/dev/parportN):
// the port is claimed for this program on open, and each register access is
// one ioctl. The values go to the registers as they are: the recorder's
// protocol is written in raw register bits.

#include <string>

#include "core/printer/parallel_port.h"

namespace kavrel {

// The system calls the port makes; tests replace them with a fake register
// file.
struct PpdevCalls {
    int (*open)(const char* path, int flags);
    int (*ioctl)(int fd, unsigned long request, unsigned char* value);
    int (*close)(int fd);
};
const PpdevCalls& SystemPpdevCalls();

class PpdevParallelPort final : public ParallelPort {
public:
    explicit PpdevParallelPort(std::string device, const PpdevCalls& calls = SystemPpdevCalls());
    ~PpdevParallelPort() override;
    PpdevParallelPort(const PpdevParallelPort&) = delete;
    PpdevParallelPort& operator=(const PpdevParallelPort&) = delete;

    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    void WriteData(std::uint8_t value) override;
    void WriteControl(std::uint8_t value) override;
    bool ReadStatus(std::uint8_t& value) override;

    const std::string& Device() const { return device_; }

private:
    std::string device_;
    const PpdevCalls& calls_;
    int fd_ = -1;
};

}  // namespace kavrel
