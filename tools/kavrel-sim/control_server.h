#pragma once
// The control channel over a local socket (DIR/control, user-only access):
// one command per line, one reply line ("ok ..." or "error: reason") each.

#include <poll.h>

#include <functional>
#include <string>
#include <vector>

namespace kavrel::sim {

class ControlServer {
public:
    ControlServer() = default;
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Empty on success, else the reason.
    std::string Listen(const std::string& path);
    void Close();

    // Adds the listening socket and the clients to `fds`; Service() then
    // takes the same vector starting at `first`.
    void AddPollFds(std::vector<pollfd>& fds) const;
    // Runs `handle` for every complete line and sends its reply.
    void Service(const std::vector<pollfd>& fds, std::size_t first,
                 const std::function<std::string(const std::string&)>& handle);

private:
    struct Client {
        int fd;
        std::string buffer;
    };
    std::string path_;
    int listenFd_ = -1;
    std::vector<Client> clients_;
};

}  // namespace kavrel::sim
