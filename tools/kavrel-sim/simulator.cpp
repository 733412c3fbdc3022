/*
 * Runs the simulator: three pseudo-terminal ports for sonar, GPS and events, plus a control socket
 * and the console, all served by one poll loop. Each pass notes which ports a program has opened,
 * advances the sensor engine to the current steady-clock millisecond, queues its output on the
 * sonar port and sends any due GPS fix. It then sleeps in poll until the next engine event, GPS
 * fix, client check or input. Afterwards the ports are serviced and sonar input goes to the
 * engine, while console lines and socket lines both go through HandleCommand. The loop ends on
 * quit, a signal or a poll failure, and Shutdown then closes the ports and removes their links and
 * the socket.
 */
#include "simulator.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/util/clock.h"
#include "sim/event_frame.h"

namespace kavrel::sim {

namespace {

// While unlimited pinging, new pings are made only while less than this
// waits for the port, so the queue never grows without bound.
constexpr std::size_t kUnlimitedLowWater = 64 * 1024;
// How often a port without a program is checked for one opening it.
constexpr std::int64_t kClientCheckMs = 20;

}  // namespace

// The engine options are built by a lambda that is called at once, since engine_ must be made in
// the initializer list; start_ fixes the zero of NowMs.
Simulator::Simulator(const SimOptions& options)
    : options_(options),
      engine_([&] {
          SensorOptions o;
          o.seed = options.seed;
          o.rateLimit = options.rateLimit;
          return o;
      }()),
      gps_(options.talkers),
      sonar_(options.dir + "/sonar"),
      gpsPort_(options.dir + "/gps"),
      events_(options.dir + "/events"),
      start_(std::chrono::steady_clock::now()) {}

// Milliseconds since construction on the steady clock, so changes to the wall clock never move the
// engine's time.
std::int64_t Simulator::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

std::string Simulator::Start() {
    // The first port that fails to open stops Start with its reason; ports already opened are not
    // closed here.
    for (PtyPort* p : {&sonar_, &gpsPort_, &events_}) {
        if (std::string e = p->Open(); !e.empty()) return e;
    }
    if (std::string e = control_.Listen(options_.dir + "/control"); !e.empty()) return e;
    // Boot mode is entered only after the ports exist, on the same time base the loop uses.
    if (options_.boot) {
        engine_.EnterBootLoader(NowMs());
    }
    // The paths and the final ready line go to stdout and are flushed at once, so a parent reading
    // a pipe sees them without delay.
    std::printf("sonar: %s -> %s\n", sonar_.LinkPath().c_str(), sonar_.DevicePath().c_str());
    std::printf("gps: %s -> %s\n", gpsPort_.LinkPath().c_str(), gpsPort_.DevicePath().c_str());
    std::printf("events: %s -> %s\n", events_.LinkPath().c_str(), events_.DevicePath().c_str());
    std::printf("control: %s/control\nready\n", options_.dir.c_str());
    std::fflush(stdout);
    return {};
}

void Simulator::SendGps(std::int64_t now) {
    // nextGpsMs_ starts at 0, so the first fix is due on the first pass.
    if (options_.gpsRate <= 0 || now < nextGpsMs_) return;
    const double period = 1000.0 / options_.gpsRate;
    // The next fix is due one period after the previous due time, but never earlier than now, so
    // after a stall the schedule restarts from now instead of replaying every missed period.
    // Example: at 1 Hz with the fix due at 1000 and the call at 3500, the next is due at max(2000,
    // 3500) = 3500.
    nextGpsMs_ = std::max<std::int64_t>(nextGpsMs_ + std::llround(period), now);
    // The schedule advances even when no program has the GPS port open, so fixes are not saved up
    // for a later client.
    if (!gpsPort_.ClientConnected()) return;
    const SystemClock clock;
    // The position comes from the track at the engine time now, and the time stamp from the wall
    // clock, which is read only here.
    for (std::string& s : gps_.Sentences(engine_.Track().At(now), clock.UtcNow())) {
        gpsPort_.Queue(std::move(s));
    }
}

// One reply line of key=value pairs; the bools print as 0 or 1, because boolalpha is not set.
std::string Simulator::Status() const {
    std::ostringstream s;
    s << "ok sonar-client=" << sonar_.ClientConnected() << " sonar-open=" << sonar_.IsOpen()
      << " gps-client=" << gpsPort_.ClientConnected()
      << " events-client=" << events_.ClientConnected() << " pinging=" << engine_.Pinging()
      << " rate=" << engine_.PingRate() << " pings=" << engine_.PingsSent()
      << " boot=" << engine_.InBootLoader() << " image-bytes=" << engine_.Boot().ImageSize()
      << " image-eof=" << engine_.Boot().EndOfFileSeen()
      << " dropped-writes=" << sonar_.DroppedWrites();
    return s.str();
}

std::string Simulator::HandleCommand(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    // Taken once, so every command below acts at the same engine time.
    const std::int64_t now = NowMs();
    if (cmd.empty()) return "error: empty command";
    if (cmd == "quit") {
        quit_ = true;
        return "ok";
    }
    if (cmd == "status") return Status();
    if (cmd == "power-cycle") {
        engine_.PowerCycle(now);
        return "ok";
    }
    if (cmd == "boot") {
        engine_.EnterBootLoader(now);
        return "ok";
    }
    if (cmd == "hangup") {
        // Closing the master makes the program see its device hang up; the link stays so that
        // reconnect can re-point it.
        if (!sonar_.IsOpen()) return "error: the sonar port is already hung up";
        sonar_.Close();
        return "ok";
    }
    if (cmd == "reconnect") {
        if (sonar_.IsOpen()) return "error: the sonar port is not hung up";
        // Open makes a new pseudo-terminal whose device path can differ, so the path is returned
        // in the reply.
        const std::string e = sonar_.Open();
        return e.empty() ? "ok " + sonar_.DevicePath() : "error: " + e;
    }
    if (cmd == "depth") {
        std::string arg;
        in >> arg;
        if (arg == "off") {
            engine_.SetFixedDepth(std::nullopt);
            return "ok";
        }
        char* end = nullptr;
        const double m = std::strtod(arg.c_str(), &end);
        // The negated range test also refuses NaN, since every comparison with NaN is false; *end
        // != '\0' refuses trailing text.
        if (arg.empty() || *end != '\0' || !(m >= 1 && m <= 1000)) {
            return "error: depth needs metres between 1 and 1000, or off";
        }
        engine_.SetFixedDepth(m);
        return "ok";
    }
    if (cmd == "event" || cmd == "event-blank") {
        std::optional<std::string> frame;
        if (cmd == "event") {
            // The text is everything after "event" and one separating character, so inner spaces
            // are kept: "event Buoy 3" gives "Buoy 3", and "event" alone gives an empty text.
            const std::size_t at = line.find("event") + 5;
            std::string text = at < line.size() ? line.substr(at + 1) : std::string();
            frame = EventFrame(text);
            if (!frame) return "error: event text must be at most 255 bytes without control bytes";
        } else {
            frame = BlankEventFrame();
        }
        // Checked only after the frame is built, so a malformed text is reported even when no
        // program is listening.
        if (!events_.ClientConnected()) return "error: no program has the events port open";
        events_.Queue(std::move(*frame));  // one write: the receiver needs 0x06 0x01 together
        return "ok";
    }
    if (cmd == "fault") {
        std::string name, valueText;
        in >> name >> valueText;
        char* end = nullptr;
        // The value must be a complete number; what it means, and its range, are left to the
        // engine's SetFault.
        const double value = std::strtod(valueText.c_str(), &end);
        if (name.empty() || valueText.empty() || *end != '\0') {
            return "error: fault needs NAME VALUE";
        }
        const std::string e = engine_.SetFault(name, value);
        return e.empty() ? "ok" : "error: " + e;
    }
    return "error: unknown command " + cmd;
}

void Simulator::Run(int signalFd) {
    // Reused on each pass. Its order is the signal fd, stdin, the three ports, then the control
    // server's entries from controlFirst on.
    std::vector<pollfd> fds;
    while (!quit_) {
        const std::int64_t now = NowMs();
        PtyPort* ports[] = {&sonar_, &gpsPort_, &events_};
        bool waiting = false;
        for (PtyPort* p : ports) {
            // Only the sonar port's opening matters to the engine; the GPS and event ports only
            // start or stop being served.
            if (p->CheckClient() == PtyPort::ClientChange::kOpened && p == &sonar_) {
                engine_.PortOpened(now);
            }
            // waiting marks any open port that still has no program, which caps the poll timeout
            // at 20 ms.
            waiting |= p->IsOpen() && !p->ClientConnected();
        }
        // In unlimited pinging the engine is advanced only while the sonar program keeps the queue
        // under the low-water mark, so pings are made as fast as they are read.
        const bool unlimited = !options_.rateLimit && engine_.Pinging();
        if (!unlimited ||
            (sonar_.ClientConnected() && sonar_.PendingBytes() < kUnlimitedLowWater)) {
            engine_.Advance(now);
        }
        // Queue drops these writes while no program has the sonar port open.
        for (std::string& w : engine_.TakeWrites()) sonar_.Queue(std::move(w));
        SendGps(now);

        // The poll timeout is the smallest of one second, the time to the next engine event, the
        // time to the next GPS fix and the 20 ms client check. Example: with an event due in 150
        // ms, GPS due in 40 ms and a port still waiting for a program, wait becomes 20.
        std::int64_t wait = 1000;
        const std::int64_t due = engine_.NextEventMs();
        if (unlimited) {
            // With room in the queue, poll returns at once so more pings are made; otherwise it
            // waits for POLLOUT on the sonar master, or at most 20 ms.
            wait = sonar_.ClientConnected() && sonar_.PendingBytes() < kUnlimitedLowWater
                       ? 0
                       : kClientCheckMs;
        } else if (due != INT64_MAX) {
            // INT64_MAX means no event is due; a due time already past clamps to 0.
            wait = std::clamp<std::int64_t>(due - now, 0, wait);
        }
        if (options_.gpsRate > 0) wait = std::clamp<std::int64_t>(nextGpsMs_ - now, 0, wait);
        if (waiting) wait = std::min(wait, kClientCheckMs);

        fds.clear();
        fds.push_back({signalFd, POLLIN, 0});
        // poll ignores a negative fd, so stdin keeps its slot after it closes and the port slots
        // stay at 2 to 4.
        fds.push_back({stdinOpen_ ? STDIN_FILENO : -1, POLLIN, 0});
        // A master nobody has opened reports POLLHUP whatever it is asked
        // for, which would make poll return at once, forever: leave such a
        // port out (a negative fd) and look for its client every 20 ms.
        for (PtyPort* p : ports) {
            fds.push_back({p->ClientConnected() ? p->Fd() : -1, p->WantedEvents(), 0});
        }
        const std::size_t controlFirst = fds.size();
        control_.AddPollFds(fds);
        // An EINTR only ends this poll early; the pass continues with revents as poll left them.
        if (::poll(fds.data(), fds.size(), static_cast<int>(wait)) < 0 && errno != EINTR) {
            std::perror("kavrel-sim: poll");
            break;
        }
        if (fds[0].revents & POLLIN) break;  // SIGINT or SIGTERM

        // Input is stamped with the time poll returned, not the time the pass started.
        const std::int64_t after = NowMs();
        for (std::size_t i = 0; i < 3; ++i) {
            std::string input;
            // Port i sits at slot 2 + i, because the signal fd and stdin come first.
            const auto change = ports[i]->Service(fds[2 + i].revents, input);
            if (ports[i] == &sonar_ && !input.empty()) engine_.Receive(input, after);
            (void)change;  // the GPS and event ports ignore what the program sends
        }
        // POLLHUP counts as well, so an ended stdin is read once, returns 0 and is left out of
        // later polls.
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[1024];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) {
                stdinOpen_ = false;  // no console: the socket still works
            } else {
                stdinBuffer_.append(buf, static_cast<std::size_t>(n));
                // Each complete line is handled and its reply printed; a partial line waits in the
                // buffer for the rest.
                for (std::size_t nl; (nl = stdinBuffer_.find('\n')) != std::string::npos;) {
                    const std::string cmdLine = stdinBuffer_.substr(0, nl);
                    stdinBuffer_.erase(0, nl + 1);
                    std::printf("%s\n", HandleCommand(cmdLine).c_str());
                    std::fflush(stdout);
                }
                // Limits a line that never ends: once more than 4096 bytes arrive without a
                // newline, the unfinished text is thrown away.
                if (stdinBuffer_.size() > 4096) stdinBuffer_.clear();
            }
        }
        control_.Service(fds, controlFirst,
                         [this](const std::string& l) { return HandleCommand(l); });
    }
    Shutdown();
}

void Simulator::Shutdown() {
    for (PtyPort* p : {&sonar_, &gpsPort_, &events_}) {
        p->Close();
        p->RemoveLink();
    }
    control_.Close();
}

}  // namespace kavrel::sim
