#pragma once
// A wire tap between the program and the simulated sensor: the program opens
// a pseudo-terminal of the tap's own, and the tap relays every byte both ways
// to the simulator's sonar link, noting what passed, which way and when. It
// sees the link as a cable would, independent of what either side reports.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavrel::e2e {

struct TapChunk {
    std::chrono::steady_clock::time_point at;
    bool fromProgram = false;
    std::string bytes;
};

// One "$PTLX ... CR LF" sentence seen on the wire and when its end passed.
struct WireSentence {
    std::chrono::steady_clock::time_point at;
    std::string text;
};

class PtyTap {
public:
    PtyTap() = default;
    PtyTap(const PtyTap&) = delete;
    PtyTap& operator=(const PtyTap&) = delete;
    ~PtyTap() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : {master_, sensor_}) {
            if (fd >= 0) ::close(fd);
        }
    }

    // Makes the program's pseudo-terminal; the sensor link at `sensorPath` is
    // opened only once the program has opened its side, because a sensor
    // powers up when its port opens and bytes sent before the program
    // listens would be lost.
    bool Open(const std::string& sensorPath) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
        const char* name = ::ptsname(master_);
        if (name == nullptr) return false;
        programSide_ = name;
        const int slave = ::open(programSide_.c_str(), O_RDWR | O_NOCTTY);
        if (slave < 0) return false;
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
        sensorPath_ = sensorPath;
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    const std::string& ProgramSide() const { return programSide_; }

    std::vector<TapChunk> Chunks() const {
        std::lock_guard lock(mutex_);
        return chunks_;
    }

    // The complete sentences that went one way, in order.
    std::vector<WireSentence> Sentences(bool fromProgram) const {
        std::vector<WireSentence> out;
        std::string pending;
        for (const TapChunk& c : Chunks()) {
            if (c.fromProgram != fromProgram) continue;
            pending += c.bytes;
            for (;;) {
                const std::size_t start = pending.find("$PTLX");
                if (start == std::string::npos) {
                    pending.erase(0, pending.size() > 4 ? pending.size() - 4 : 0);
                    break;
                }
                const std::size_t end = pending.find("\r\n", start);
                if (end == std::string::npos) {
                    pending.erase(0, start);
                    break;
                }
                out.push_back({c.at, pending.substr(start, end + 2 - start)});
                pending.erase(0, end + 2);
            }
        }
        return out;
    }

private:
    static bool WriteAll(int fd, const char* data, std::size_t size,
                         const std::atomic<bool>& stop) {
        while (size > 0 && !stop) {
            const ssize_t n = ::write(fd, data, size);
            if (n > 0) {
                data += n;
                size -= static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
        return size == 0;
    }

    void Note(bool fromProgram, const char* data, std::size_t size) {
        std::lock_guard lock(mutex_);
        chunks_.push_back({std::chrono::steady_clock::now(), fromProgram, std::string(data, size)});
    }

    void Run() {
        // The master reports a hang-up until the program opens its side.
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP) == 0) break;
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 10);
        }
        if (stop_) return;
        sensor_ = ::open(sensorPath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (sensor_ < 0) return;
        termios tio{};
        ::tcgetattr(sensor_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(sensor_, TCSANOW, &tio);
        std::vector<char> buf(1 << 16);
        while (!stop_) {
            pollfd fds[2] = {{master_, POLLIN, 0}, {sensor_, POLLIN, 0}};
            if (::poll(fds, 2, 20) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if ((fds[i].revents & POLLIN) == 0) continue;
                const bool fromProgram = i == 0;
                const ssize_t n = ::read(fds[i].fd, buf.data(), buf.size());
                if (n <= 0) continue;
                Note(fromProgram, buf.data(), static_cast<std::size_t>(n));
                WriteAll(fromProgram ? sensor_ : master_, buf.data(), static_cast<std::size_t>(n),
                         stop_);
            }
            // Nobody on a side (the program closed it, the sensor hung up):
            // wait without spinning.
            if ((fds[0].revents | fds[1].revents) & POLLHUP) {
                pollfd none{-1, 0, 0};
                ::poll(&none, 0, 10);
            }
        }
    }

    int master_ = -1;
    int sensor_ = -1;
    std::string programSide_;
    std::string sensorPath_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<TapChunk> chunks_;
    std::thread thread_;
};

}  // namespace kavrel::e2e
