#pragma once
// The simulator's control socket (DIR/control) as the tests use it: one
// command line out, one reply line back ("ok" or "error: ...").

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

namespace kavrel {

class SimControl {
public:
    SimControl() = default;
    SimControl(const SimControl&) = delete;
    SimControl& operator=(const SimControl&) = delete;
    ~SimControl() { Close(); }

    // Sends `line` to the simulator whose links are in `dir` (connecting on
    // first use) and returns its reply without the line end; empty when no
    // reply came within 5 s.
    std::string Send(const std::string& dir, const std::string& line) {
        if (fd_ < 0) {
            fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const std::string path = dir + "/control";
            std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
            EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        }
        const std::string out = line + "\n";
        EXPECT_EQ(::send(fd_, out.data(), out.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(out.size()));
        std::string reply;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (reply.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[512];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            reply.append(buf, static_cast<std::size_t>(n));
        }
        return reply.substr(0, reply.find('\n'));
    }

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

}  // namespace kavrel
