/*
 * Serves the simulator's control socket inside the caller's poll loop. Listen() binds a
 * non-blocking Unix stream socket with user-only permissions. Each round, AddPollFds() appends the
 * listening socket and then one slot per client, and Service() must get that same vector and start
 * index before the client list changes. Service() reads each ready client, passes every complete
 * line to the handler and sends back its reply plus a line feed. It drops clients that close, fail
 * to read or send, or send too much without a line feed, and only then accepts one new client.
 */
#include "control_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kavrel::sim {

namespace {
// An unterminated buffer larger than this closes the client.
constexpr std::size_t kMaxLine = 4096;
}

ControlServer::~ControlServer() {
    Close();
}

std::string ControlServer::Listen(const std::string& path) {
    sockaddr_un addr{};
    // sun_path must hold the path and its closing NUL, so a path that fills it exactly is refused.
    if (path.size() >= sizeof addr.sun_path) {
        return "control socket path too long: " + path;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::string("socket: ") + std::strerror(errno);
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());  // a stale socket of a killed run
    // Binding under umask 0077 gives the socket file user-only permissions; the old mask is
    // restored at once.
    const mode_t old = ::umask(0077);
    const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::umask(old);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        // errno is saved before close() can change it.
        const std::string why = std::strerror(errno);
        ::close(fd);
        return "cannot listen on " + path + ": " + why;
    }
    path_ = path;
    listenFd_ = fd;
    return {};
}

void ControlServer::Close() {
    for (const Client& c : clients_) ::close(c.fd);
    clients_.clear();
    // The socket file is removed only while listening, so a second Close() does nothing.
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(path_.c_str());
        listenFd_ = -1;
    }
}

void ControlServer::AddPollFds(std::vector<pollfd>& fds) const {
    // The listening slot is always added, with no events when closed, so client i stays at first +
    // 1 + i.
    fds.push_back({listenFd_, static_cast<short>(listenFd_ >= 0 ? POLLIN : 0), 0});
    for (const Client& c : clients_) fds.push_back({c.fd, POLLIN, 0});
}

void ControlServer::Service(const std::vector<pollfd>& fds, std::size_t first,
                            const std::function<std::string(const std::string&)>& handle) {
    // Clients first: their slots in `fds` follow the listening socket's.
    std::vector<Client> kept;
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        Client& c = clients_[i];
        // A slot beyond the vector counts as no events.
        const short rev = first + 1 + i < fds.size() ? fds[first + 1 + i].revents : 0;
        bool alive = true;
        if (rev & (POLLIN | POLLHUP | POLLERR)) {
            char buf[1024];
            // At most 1024 bytes are read per client in each round.
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n <= 0) {
                // A return of 0 is a closed peer and drops the client; only EAGAIN or EINTR keeps
                // it.
                alive = n < 0 && (errno == EAGAIN || errno == EINTR);
            } else {
                c.buffer.append(buf, static_cast<std::size_t>(n));
            }
        }
        // Lines left in the buffer from earlier rounds are also handled, even without a new read.
        for (std::size_t nl; alive && (nl = c.buffer.find('\n')) != std::string::npos;) {
            std::string line = c.buffer.substr(0, nl);
            c.buffer.erase(0, nl + 1);
            // Dropping a trailing CR lets clients that end lines with CR LF work too.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string reply = handle(line) + "\n";
            // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a short send
            // drops the client.
            alive = ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL) ==
                    static_cast<ssize_t>(reply.size());
        }
        if (alive && c.buffer.size() > kMaxLine) {
            alive = false;  // not a line-based client
        }
        if (alive) {
            kept.push_back(std::move(c));
        } else {
            ::close(c.fd);
        }
    }
    // From here on, `fds` no longer lines up with the client list.
    clients_ = std::move(kept);
    // Accepting after the client loop keeps the new client out of this round's slots; at most one
    // connection is accepted per round.
    if (first < fds.size() && (fds[first].revents & POLLIN)) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            clients_.push_back({fd, {}});  // blocking: replies are short
        }
    }
}

}  // namespace kavrel::sim
