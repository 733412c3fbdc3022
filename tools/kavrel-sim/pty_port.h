#pragma once
// One simulated serial port: a pseudo-terminal whose slave side is reached
// through a stable link (DIR/sonar, ...). Bytes written while no program has
// the slave open would be lost, so the port watches for a program opening
// it: the master reports POLLHUP while no slave descriptor is open (after
// the slave was opened once, which Open does itself), and the HUP goes away
// as soon as a program opens the device.

#include <cstdint>
#include <deque>
#include <string>

namespace kavrel::sim {

class PtyPort {
public:
    enum class ClientChange { kNone, kOpened, kClosed };
    // Queued output above this is dropped, oldest first (a client that stopped reading).
    static constexpr std::size_t kMaxPending = 4u << 20;

    explicit PtyPort(std::string linkPath) : linkPath_(std::move(linkPath)) {}
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    // A new pseudo-terminal in raw mode, the link pointed at it. Empty on
    // success, else the reason.
    std::string Open();
    // Closes the master: the program sees its device hang up. The link stays.
    void Close();
    void RemoveLink();

    bool IsOpen() const { return master_ >= 0; }
    bool ClientConnected() const { return connected_; }
    int Fd() const { return master_; }
    const std::string& LinkPath() const { return linkPath_; }
    const std::string& DevicePath() const { return devicePath_; }

    // Notices a program opening the port (call while not connected).
    ClientChange CheckClient();
    // After poll(): reads input into `input`, writes pending output, notices
    // the program closing the port.
    ClientChange Service(short revents, std::string& input);
    short WantedEvents() const;

    // Queues one write; dropped when no program has the port open.
    void Queue(std::string bytes);
    std::size_t PendingBytes() const { return pendingBytes_; }
    std::uint64_t DroppedWrites() const { return dropped_; }

private:
    void Flush();

    std::string linkPath_;
    std::string devicePath_;
    int master_ = -1;
    bool connected_ = false;
    std::deque<std::string> pending_;
    std::size_t frontOffset_ = 0;
    std::size_t pendingBytes_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace kavrel::sim
