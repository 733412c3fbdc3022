#pragma once
// The kavrel-sim program proper: three pseudo-terminal ports, the sensor
// engine, the GPS, the event source and the control channel, driven by one
// poll() loop. The engine gets a millisecond tick from a steady clock; the
// wall clock is read only for GPS time.

#include <chrono>
#include <cstdint>
#include <string>

#include "control_server.h"
#include "pty_port.h"
#include "sim/gps_source.h"
#include "sim/sensor_engine.h"
#include "sim_options.h"

namespace kavrel::sim {

class Simulator {
public:
    explicit Simulator(const SimOptions& options);

    // Creates the ports, links and control socket and prints their paths.
    // Empty on success, else the reason.
    std::string Start();
    // Runs until quit or a signal (signalFd becomes readable). Removes the
    // links and the socket before it returns.
    void Run(int signalFd);

    // One control command; returns the reply line.
    std::string HandleCommand(const std::string& line);

private:
    std::int64_t NowMs() const;
    void Shutdown();
    void SendGps(std::int64_t now);
    std::string Status() const;

    SimOptions options_;
    SensorEngine engine_;
    GpsSource gps_;
    PtyPort sonar_;
    PtyPort gpsPort_;
    PtyPort events_;
    ControlServer control_;
    std::chrono::steady_clock::time_point start_;
    std::int64_t nextGpsMs_ = 0;
    bool quit_ = false;
    bool stdinOpen_ = true;
    std::string stdinBuffer_;
};

}  // namespace kavrel::sim
