// The floor under port_latency: how long the kernel takes to hand a line
// written to a pseudo-terminal to a plain poll()/read() loop, with no Qt and
// no program code. A writer thread sends 270-byte lines at 10 per second.
//
//   pty_baseline [--count N]

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using Steady = std::chrono::steady_clock;

int main(int argc, char** argv) {
    int count = 300;
    // Only the exact form "--count N" is read, and N is raised to at least 10, so a typo or a zero
    // still leaves samples after the five skipped below.
    if (argc == 3 && std::strcmp(argv[1], "--count") == 0) count = std::max(10, std::atoi(argv[2]));
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("posix_openpt");
        return 1;
    }
    // The reader uses the slave end directly, with no Qt serial port in between.
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(slave, &tio);
    // Raw mode turns off echo, line buffering and CR translation, so the reader sees the bytes
    // exactly as the writer sent them.
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);

    std::vector<Steady::time_point> sent(static_cast<std::size_t>(count));
    std::vector<Steady::time_point> got(static_cast<std::size_t>(count));
    std::thread writer([&] {
        const std::string line = std::string(268, 'x') + "\r\n";
        auto next = Steady::now();
        for (int i = 0; i < count; ++i) {
            // The CR LF is written apart, as in port_latency, so the timestamp marks a complete
            // line.
            if (write(master, line.data(), line.size() - 2) < 0 || write(master, "\r\n", 2) < 0)
                break;
            sent[static_cast<std::size_t>(i)] = Steady::now();
            // The next wake time is stepped from a fixed schedule, not from when the thread
            // actually woke, so the rate stays at 10 lines per second without drift.
            next += std::chrono::milliseconds(100);
            std::this_thread::sleep_until(next);
        }
    });
    int n = 0;
    char buffer[4096];
    while (n < count) {
        pollfd p{slave, POLLIN, 0};
        // A 5 s silence or a poll error ends reading early; n then counts only the lines that
        // arrived.
        if (poll(&p, 1, 5000) <= 0) break;
        const ssize_t r = read(slave, buffer, sizeof buffer);
        for (ssize_t i = 0; i < r && n < count; ++i) {
            // Each LF closes one line; a single read may hold several lines or part of one.
            if (buffer[i] == '\n') got[static_cast<std::size_t>(n++)] = Steady::now();
        }
    }
    writer.join();
    std::vector<double> us;
    // The first five lines are skipped as warm-up, as in port_latency.
    for (int i = 5; i < n; ++i) {
        us.push_back(std::chrono::duration<double, std::micro>(got[static_cast<std::size_t>(i)] -
                                                               sent[static_cast<std::size_t>(i)])
                         .count());
    }
    // With fewer than six lines received there are no samples, so the run reports failure.
    if (us.empty()) return 1;
    std::sort(us.begin(), us.end());
    auto pct = [&](double p) {
        // The index is p times the count, capped at the last entry: with 295 samples, p = 0.99
        // gives index 292.
        return us[std::min(us.size() - 1, static_cast<std::size_t>(p * us.size()))];
    };
    std::printf(
        "pty alone, us: p50 %.0f  p90 %.0f  p99 %.0f  max %.0f  (%ld over 1 ms of %zu)\n", pct(0.5),
        pct(0.9), pct(0.99), us.back(),
        static_cast<long>(std::count_if(us.begin(), us.end(), [](double v) { return v > 1000; })),
        us.size());
    close(slave);
    close(master);
    return 0;
}
