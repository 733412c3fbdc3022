// Latency of the live path: from the moment the last byte (the CR LF) of a
// 111 ping is written to the sonar pseudo-terminal until the session's
// dispatcher has handled it, through QSerialPort's readyRead, the sentence
// assembly and OnSensorSentence -- the program's own path.
//
//   port_latency [--rate HZ|--flat-out] [--count N]
//
// A writer thread plays the sensor; the UI thread runs the program's side.
// Prints the 50th, 99th and 99.9th percentiles and the maximum.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/protocol/sentence.h"
#include "core/session/kavrel_session.h"
#include "platform/comm_port.h"

using namespace kavrel;
using Steady = std::chrono::steady_clock;

namespace {

class LatencySink final : public DisplaySink {
public:
    std::vector<Steady::time_point> handled;
    void AddMainPing(DisplayPing) override { handled.push_back(Steady::now()); }
};

std::string Ping(int n) {
    std::string payload(200, '\0');
    for (int i = 0; i < 200; ++i)
        payload[i] = static_cast<char>((n + i) % 251 == 13 ? 14 : (n + i) % 251);
    return CompleteRawSentence("$PTLX,111,A,0,234,B,50,35,0," + payload);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    double rate = 10;
    int count = 200;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--flat-out")
            rate = 0;
        else if (a == "--rate" && i + 1 < argc)
            rate = std::atof(argv[++i]);
        else if (a == "--count" && i + 1 < argc)
            count = std::atoi(argv[++i]);
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("posix_openpt");
        return 1;
    }
    const QString device = QString::fromLocal8Bit(ptsname(master));

    SystemClock clock;
    DiagnosticLog log(clock);
    Settings settings;
    CCommPort port;
    KavrelSession session(clock, log, port, settings);
    LatencySink sink;
    session.dispatcher().SetDisplaySink(sink);
    port.SetReader([&](std::string_view b) { session.OnSensorBytes(b); }, 4095);
    if (port.Open(device, PortSettings{57600, 0, 8, 0, 64000, 4096}) != CCommPort::kOk) {
        std::fprintf(stderr, "cannot open %s\n", device.toLocal8Bit().constData());
        return 1;
    }

    std::vector<Steady::time_point> sent(static_cast<std::size_t>(count));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        const auto period =
            rate > 0 ? std::chrono::duration<double>(1.0 / rate) : std::chrono::duration<double>(0);
        auto next = Steady::now();
        for (int n = 0; n < count; ++n) {
            const std::string s = Ping(n);
            // Everything but the line end first, then the CR LF on its own:
            // the clock starts when the sentence is complete.
            if (write(master, s.data(), s.size() - 2) < 0) break;
            if (write(master, "\r\n", 2) < 0) break;
            sent[static_cast<std::size_t>(n)] = Steady::now();
            if (rate > 0) {
                next += std::chrono::duration_cast<Steady::duration>(period);
                std::this_thread::sleep_until(next);
            } else {
                // Flat out, but never more than the port can hold unread.
                while (sink.handled.size() + 64 < static_cast<std::size_t>(n))
                    std::this_thread::yield();
            }
        }
        done = true;
    });

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (sink.handled.size() >= static_cast<std::size_t>(count) ||
            (done && sink.handled.size() > 0 &&
             Steady::now() - sent.back() > std::chrono::seconds(2))) {
            QCoreApplication::quit();
        }
    });
    watch.start(5);
    const auto started = Steady::now();
    QCoreApplication::exec();
    writer.join();
    const double seconds = std::chrono::duration<double>(Steady::now() - started).count();

    const std::size_t n = std::min(sink.handled.size(), sent.size());
    std::vector<double> us;
    // The first pings wait for the event loop to start: not part of the path.
    for (std::size_t i = std::min<std::size_t>(n, 5); i < n; ++i) {
        us.push_back(std::chrono::duration<double, std::micro>(sink.handled[i] - sent[i]).count());
    }
    std::sort(us.begin(), us.end());
    auto pct = [&](double p) {
        return us.empty() ? 0.0
                          : us[std::min(us.size() - 1, static_cast<std::size_t>(p * us.size()))];
    };
    std::printf("pings sent %d, handled %zu, checksum errors %d, %.0f pings/s\n", count,
                sink.handled.size(), session.sensor.checksumErrors, n / seconds);
    const auto over1ms = std::count_if(us.begin(), us.end(), [](double v) { return v > 1000; });
    std::printf("latency us: p50 %.0f  p90 %.0f  p99 %.0f  p99.9 %.0f  max %.0f  (%ld over 1 ms)\n",
                pct(0.5), pct(0.9), pct(0.99), pct(0.999), us.empty() ? 0.0 : us.back(),
                static_cast<long>(over1ms));
    port.Close();
    close(master);
    return sink.handled.size() == static_cast<std::size_t>(count) ? 0 : 1;
}
