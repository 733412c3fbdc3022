/*
 * Implements the ppdev parallel port over a table of function pointers, so every open, ioctl and
 * close goes through calls_. Open claims the port after opening it, and Close releases it before
 * closing. An fd_ of -1 marks the closed state, in which register calls do nothing.
 */
#include "platform/ppdev_parallel_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kavrel {
namespace {

int SystemOpen(const char* path, int flags) {
    return ::open(path, flags);
}
int SystemIoctl(int fd, unsigned long request, unsigned char* value) {
    return ::ioctl(fd, request, value);
}
int SystemClose(int fd) {
    return ::close(fd);
}

}  // namespace

const PpdevCalls& SystemPpdevCalls() {
    // A single static table whose lifetime outlasts every port holding a reference to it in
    // calls_.
    static const PpdevCalls calls{SystemOpen, SystemIoctl, SystemClose};
    return calls;
}

PpdevParallelPort::PpdevParallelPort(std::string device, const PpdevCalls& calls)
    : device_(std::move(device)), calls_(calls) {}

PpdevParallelPort::~PpdevParallelPort() {
    Close();
}

bool PpdevParallelPort::Open() {
    // Opening an open port is a no-op that reports success.
    if (fd_ >= 0) return true;
    // The name comes from the settings file: only a device node is opened
    // for writing, never whatever file a stray value names.
    if (device_.rfind("/dev/", 0) != 0 || device_.find("..") != std::string::npos) return false;
    // O_CLOEXEC keeps the descriptor from being inherited by programs this one starts.
    const int fd = calls_.open(device_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // Without the claim the kernel refuses every register access.
    if (calls_.ioctl(fd, PPCLAIM, nullptr) != 0) {
        // The descriptor is closed when the claim fails, so fd_ is set only for a claimed port.
        calls_.close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void PpdevParallelPort::Close() {
    if (fd_ < 0) return;
    // The claim is released before the descriptor is closed; the results are ignored, and fd_ is
    // reset either way.
    calls_.ioctl(fd_, PPRELEASE, nullptr);
    calls_.close(fd_);
    fd_ = -1;
}

void PpdevParallelPort::WriteData(std::uint8_t value) {
    // Writes to a closed port are dropped without any report.
    if (fd_ >= 0) calls_.ioctl(fd_, PPWDATA, &value);
}

void PpdevParallelPort::WriteControl(std::uint8_t value) {
    if (fd_ >= 0) calls_.ioctl(fd_, PPWCONTROL, &value);
}

bool PpdevParallelPort::ReadStatus(std::uint8_t& value) {
    if (fd_ < 0) return false;
    unsigned char status = 0;
    // value is left unchanged when the port is closed or the read fails.
    if (calls_.ioctl(fd_, PPRSTATUS, &status) != 0) return false;
    value = status;
    return true;
}

}  // namespace kavrel
