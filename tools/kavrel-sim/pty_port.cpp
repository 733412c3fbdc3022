/*
 * Runs one pseudo-terminal master per simulated serial port and keeps a symlink pointing at its
 * slave device. Open makes the terminal, sets the slave to raw mode at 57600 baud and re-points
 * the link. CheckClient then polls the master with a zero timeout until the HUP clears, and marks
 * a program as connected. From then on, the owner's poll loop asks WantedEvents and hands the
 * revents to Service, which reads input, notices the hang-up and drains the output queue. Queue
 * appends whole writes to that queue and tries to flush at once; Close and a client hang-up both
 * empty the queue, so no output carries over to a later program.
 */
#include "pty_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kavrel::sim {

PtyPort::~PtyPort() {
    // Closing the master lets the program on the slave see a hang-up; the link is left in place,
    // since only RemoveLink deletes it.
    Close();
}

std::string PtyPort::Open() {
    // Drops any earlier master and its queue first, so Open can be called again after a hangup.
    Close();
    // O_NONBLOCK keeps the read loop in Service and the writes in Flush from stalling the poll
    // loop: both return -1 with EAGAIN instead of waiting.
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return std::string("posix_openpt: ") + std::strerror(errno);
    }
    const char* name = nullptr;
    // grantpt, unlockpt and ptsname must succeed in this order before the slave can be opened;
    // errno is copied before close can overwrite it.
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || (name = ptsname(fd)) == nullptr) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return "cannot prepare the pseudo-terminal: " + why;
    }
    devicePath_ = name;
    // Open the slave once: to put it in raw mode (no echo, no CR/LF
    // translation: the payloads are binary), and so that the master reports
    // HUP until a program opens it.
    const int slave = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return "cannot open " + devicePath_ + ": " + why;
    }
    termios tio{};
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        // Both directions are set to 57600 baud, the speed a program querying the device will
        // find.
        cfsetispeed(&tio, B57600);
        cfsetospeed(&tio, B57600);
        tcsetattr(slave, TCSANOW, &tio);
    }
    ::close(slave);
    master_ = fd;
    // connected_ stays false until CheckClient sees the HUP clear, so Queue drops anything written
    // before a program opens the device.
    connected_ = false;

    // Re-point the link atomically, so a program never finds it missing.
    const std::string tmp = linkPath_ + ".new";
    ::unlink(tmp.c_str());
    // The link is made under a temporary name and then renamed over linkPath_, because rename
    // replaces an existing link in one step. On failure the new master is closed again and the
    // port is left not open.
    if (::symlink(devicePath_.c_str(), tmp.c_str()) != 0 ||
        ::rename(tmp.c_str(), linkPath_.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        Close();
        return "cannot link " + linkPath_ + ": " + why;
    }
    return {};
}

void PtyPort::Close() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    connected_ = false;
    // Queued output belonged to the program that was reading; a later program starts with an empty
    // queue and a zero front offset.
    pending_.clear();
    pendingBytes_ = 0;
    frontOffset_ = 0;
}

void PtyPort::RemoveLink() {
    ::unlink(linkPath_.c_str());
}

PtyPort::ClientChange PtyPort::CheckClient() {
    // Once a program is connected, its hang-up is reported through Service, not here.
    if (master_ < 0 || connected_) {
        return ClientChange::kNone;
    }
    pollfd p{master_, POLLIN, 0};
    // The zero timeout makes this a check that never waits: no POLLHUP in revents means some
    // program holds the slave open.
    if (::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP) == 0) {
        connected_ = true;
        return ClientChange::kOpened;
    }
    return ClientChange::kNone;
}

short PtyPort::WantedEvents() const {
    if (master_ < 0 || !connected_) {
        return 0;
    }
    // POLLOUT is asked for only while output waits; on an idle, writable master it would wake poll
    // at once on every pass.
    return static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT));
}

PtyPort::ClientChange PtyPort::Service(short revents, std::string& input) {
    if (master_ < 0 || !connected_) {
        return ClientChange::kNone;
    }
    if (revents & POLLIN) {
        char buf[4096];
        for (;;) {
            // Reads until the non-blocking master returns 0 or -1 (EAGAIN once empty), so one
            // POLLIN drains everything buffered.
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            input.append(buf, static_cast<std::size_t>(n));
        }
    }
    // Input read above still reaches the caller along with kClosed, so bytes sent just before a
    // hang-up are not lost.
    if (revents & (POLLHUP | POLLERR)) {
        connected_ = false;
        pending_.clear();
        pendingBytes_ = 0;
        frontOffset_ = 0;
        return ClientChange::kClosed;
    }
    if (revents & POLLOUT) {
        Flush();
    }
    return ClientChange::kNone;
}

void PtyPort::Queue(std::string bytes) {
    // With no program reading, writes would only pile up; empty writes are skipped as well.
    if (master_ < 0 || !connected_ || bytes.empty()) {
        return;
    }
    pendingBytes_ += bytes.size();
    pending_.push_back(std::move(bytes));
    // Drops whole writes from the front until the unwritten total fits kMaxPending, always keeping
    // the newest. Example: the front write is 3 MiB with 1 MiB already sent, so 2 MiB is pending;
    // adding a 3 MiB write makes 5 MiB, which exceeds 4 MiB, so the front's 2 MiB is dropped,
    // leaving 3 MiB, and dropped_ becomes 1.
    while (pendingBytes_ > kMaxPending && pending_.size() > 1) {
        pendingBytes_ -= pending_.front().size() - frontOffset_;
        frontOffset_ = 0;
        pending_.pop_front();
        ++dropped_;
    }
    Flush();
}

void PtyPort::Flush() {
    while (!pending_.empty()) {
        const std::string& front = pending_.front();
        const ssize_t n =
            ::write(master_, front.data() + frontOffset_, front.size() - frontOffset_);
        if (n <= 0) {
            return;  // full (EAGAIN) or gone; poll tells which
        }
        frontOffset_ += static_cast<std::size_t>(n);
        pendingBytes_ -= static_cast<std::size_t>(n);
        // A write is finished only when its last byte is out; the next write then starts from
        // offset 0.
        if (frontOffset_ == front.size()) {
            pending_.pop_front();
            frontOffset_ = 0;
        }
    }
}

}  // namespace kavrel::sim
