// kavrel-sim over real pseudo-terminals, seen by a plain termios client.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/protocol/sentence.h"
#include "sim_control.h"

namespace kavrel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Default limit for every wait in this file: reads on a port, the simulator's exit in TearDown and
// the retries in ControlUntilOk.
constexpr auto kTimeout = std::chrono::seconds(5);

// Reads from `fd` into `buffer` until `done(buffer)` or the time is up.
bool ReadUntil(int fd, std::string& buffer, const std::function<bool(std::string&)>& done,
               Clock::duration timeout = kTimeout) {
    // `done` is checked before each read, so bytes already in `buffer` can end the wait without
    // touching the fd. Each poll waits only for the time still left, and a poll that times out or
    // fails simply loops back to the deadline check.
    const auto end = Clock::now() + timeout;
    while (!done(buffer)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            buffer.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return done(buffer);  // the other side hung up
        }
    }
    return true;
}

// Takes the complete "$PTLX ... CR LF" sentences out of `buffer`.
std::vector<std::string> TakeSentences(std::string& buffer) {
    std::vector<std::string> out;
    for (;;) {
        const std::size_t start = buffer.find("$PTLX");
        // The end is searched only from the start marker, so a CR LF belonging to earlier noise
        // cannot close a sentence.
        const std::size_t end = buffer.find("\r\n", start == std::string::npos ? 0 : start);
        if (start == std::string::npos || end == std::string::npos) break;
        out.push_back(buffer.substr(start, end + 2 - start));
        buffer.erase(0, end + 2);
    }
    return out;
}

// Opens a port raw, non-blocking and at 57600 baud, the way a plain serial client would; a
// negative result is the failed open's descriptor.
int OpenRaw(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return fd;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    cfsetspeed(&tio, B57600);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// Expects one write call to take the whole string; a short write is a fatal failure.
void WriteAll(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Starts kavrel-sim in a directory of its own and talks to its control socket.
class SimE2eTest : public ::testing::Test {
protected:
    // Arguments in `extra` go after the fixed seed and GPS rate. The call returns once the
    // simulator prints "ready" on its stdout, or fails after kTimeout.
    void Start(std::vector<std::string> extra = {}) {
        std::string tmpl = (fs::temp_directory_path() / "kavrel-sim-e2e-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        dir = root + "/run";
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        std::vector<std::string> args = {KAVREL_SIM_BINARY, "--dir", dir, "--seed", "3",
                                         "--gps-rate",      "5"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid = ::fork();
        ASSERT_GE(pid, 0);
        // Child: stdout goes into the pipe read by the parent and stdin comes from /dev/null.
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, STDIN_FILENO);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            // Reached only if execv failed; _Exit leaves without running the copied test process's
            // exit handlers.
            std::_Exit(127);
        }
        ::close(out[1]);
        // The read end stays open until TearDown so the simulator's later stdout writes still have
        // a reader.
        stdoutFd = out[0];
        std::string text;
        ASSERT_TRUE(ReadUntil(stdoutFd, text, [](std::string& b) {
            return b.find("ready\n") != std::string::npos;
        })) << text;
    }

    // Ends the simulator with SIGTERM and waits up to kTimeout for it, expecting exit status 0.
    void TearDown() override {
        if (pid > 0) {
            if (::kill(pid, SIGTERM) == 0) {
                int status = 0;
                const auto end = Clock::now() + kTimeout;
                while (::waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < end) {
                    pollfd none{-1, 0, 0};
                    ::poll(&none, 0, 10);
                }
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
            // The links and the socket are gone after a clean exit.
            for (const char* name : {"sonar", "gps", "events", "control"}) {
                // symlink_status also reports a link whose target is gone, so a dangling link left
                // behind would still fail the check.
                EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/" + name))) << name;
            }
        }
        if (stdoutFd >= 0) ::close(stdoutFd);
        control.Close();
        // `root` is empty when Start never ran, and then there is nothing to delete.
        if (!root.empty()) fs::remove_all(root);
    }

    std::string Control(const std::string& line) { return control.Send(dir, line); }

    // Repeats a control command until it succeeds (a port's client is
    // noticed within a few tens of milliseconds).
    bool ControlUntilOk(const std::string& line) {
        const auto end = Clock::now() + kTimeout;
        while (Clock::now() < end) {
            // rfind at position 0 tests that the reply begins with "ok".
            if (Control(line).rfind("ok", 0) == 0) return true;
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 10);
        }
        return false;
    }

    std::string root, dir;
    pid_t pid = -1;
    int stdoutFd = -1;
    SimControl control;
};

// Waits for the next sentence with `id`; the sentences before it are dropped.
std::string NextWithId(int fd, std::string& buffer, int id, Clock::duration timeout = kTimeout) {
    std::string found;
    ReadUntil(
        fd, buffer,
        [&](std::string& b) {
            for (const auto& s : TakeSentences(b)) {
                // Only the first match is kept, but every sentence taken from the buffer is
                // consumed, so any that follow the match in the same read are lost too. An empty
                // result means the timeout passed.
                if (found.empty() && ExtractMessageId(s) == id) found = s;
            }
            return !found.empty();
        },
        timeout);
    return found;
}

TEST_F(SimE2eTest, SensorAnnouncesAnswersPingsAndStops) {
    Start();
    const int fd = OpenRaw(dir + "/sonar");
    ASSERT_GE(fd, 0);
    std::string in;
    const std::string hello = NextWithId(fd, in, 101);
    ASSERT_FALSE(hello.empty());
    EXPECT_EQ(SentenceField(hello, 2), "!");

    struct Case {
        const char* body;
        int reply;
    };
    // Each command with id N must be answered by id N+1, echoing the command's second field.
    for (const Case& c : {Case{"$PTLX,100,B,", 101}, Case{"$PTLX,102,C,0,0,1,0,0,10,A,", 103},
                          Case{"$PTLX,104,D,0,50,0,35,10,B,", 105}, Case{"$PTLX,106,E,1,", 107}}) {
        WriteAll(fd, CompleteSentence(c.body));
        const std::string reply = NextWithId(fd, in, c.reply);
        ASSERT_FALSE(reply.empty()) << c.body;
        EXPECT_EQ(SentenceField(reply, 2), SentenceField(c.body, 2));
        EXPECT_TRUE(ReceivedChecksumOk(reply));
    }

    // A corrupted command gets no reply; the next good one does.
    std::string bad = CompleteSentence("$PTLX,100,F,");
    // Flipping the low bit of the byte just before CR LF makes the sentence no longer match what
    // CompleteSentence produced.
    bad[bad.size() - 3] ^= 0x01;
    WriteAll(fd, bad);
    EXPECT_TRUE(NextWithId(fd, in, 101, std::chrono::milliseconds(500)).empty());

    WriteAll(fd, CompleteSentence("$PTLX,108,G,10,"));
    ASSERT_FALSE(NextWithId(fd, in, 109).empty());
    int pings = 0;
    const auto t0 = Clock::now();
    // Counts sentences with id 111 until 20 arrive; over the elapsed time that must be 10 per
    // second within 2.5, i.e. 7.5 to 12.5.
    ReadUntil(fd, in, [&](std::string& b) {
        for (const auto& s : TakeSentences(b)) {
            if (ExtractMessageId(s) == 111) {
                EXPECT_TRUE(ReceivedChecksumOk(s));
                ++pings;
            }
        }
        return pings >= 20;
    });
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    EXPECT_EQ(pings, 20);
    EXPECT_NEAR(pings / seconds, 10.0, 2.5);

    WriteAll(fd, CompleteSentence("$PTLX,108,H,0,"));
    ASSERT_FALSE(NextWithId(fd, in, 109).empty());
    // Sentences read before the 109 reply were dropped by NextWithId, so a 111 seen here came
    // after the stop was confirmed.
    EXPECT_TRUE(NextWithId(fd, in, 111, std::chrono::milliseconds(400)).empty());
    ::close(fd);
}

TEST_F(SimE2eTest, HangupAndReconnectKeepTheLinkPath) {
    Start();
    int fd = OpenRaw(dir + "/sonar");
    ASSERT_GE(fd, 0);
    std::string in;
    ASSERT_FALSE(NextWithId(fd, in, 101).empty());
    EXPECT_EQ(Control("hangup"), "ok");
    // The client sees the cable go: end of file or an error, not silence.
    bool hungUp = false;
    // The callback ignores the buffer and polls the fd with no wait; `hungUp` holds only when
    // POLLHUP or POLLERR is set.
    ReadUntil(fd, in, [&](std::string&) {
        pollfd p{fd, POLLIN, 0};
        hungUp = ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR));
        return hungUp;
    });
    EXPECT_TRUE(hungUp);
    ::close(fd);
    EXPECT_EQ(Control("reconnect").rfind("ok", 0), 0u);
    EXPECT_TRUE(fs::exists(dir + "/sonar"));  // the same path leads to the new device
    fd = OpenRaw(dir + "/sonar");
    ASSERT_GE(fd, 0);
    // Bytes from the old device must not count toward the new device's announcement.
    in.clear();
    EXPECT_FALSE(NextWithId(fd, in, 101).empty());
    ::close(fd);
}

TEST_F(SimE2eTest, GpsSentencesAndEventFrames) {
    Start();
    const int gps = OpenRaw(dir + "/gps");
    ASSERT_GE(gps, 0);
    std::string nmea;
    // Waits until a VTG after an RMC has ended in CR LF, so at least one whole RMC-to-VTG run is
    // in `nmea`.
    ASSERT_TRUE(ReadUntil(gps, nmea, [](std::string& b) {
        const std::size_t vtg = b.find("VTG", b.find("RMC"));
        return vtg != std::string::npos && b.find("\r\n", vtg) != std::string::npos;
    }));
    std::size_t lines = 0;
    for (std::size_t pos = nmea.find('$'), end;
         pos != std::string::npos && (end = nmea.find("\r\n", pos)) != std::string::npos;
         pos = nmea.find('$', end)) {
        const std::string line = nmea.substr(pos, end - pos);
        const std::size_t star = line.find('*');
        ASSERT_NE(star, std::string::npos) << line;
        // The hex digits after '*' must equal the checksum SentenceChecksum computes for the line.
        EXPECT_EQ(SentenceChecksum(line), std::strtoul(line.substr(star + 1).c_str(), nullptr, 16))
            << line;
        ++lines;
    }
    EXPECT_GE(lines, 6u);
    ::close(gps);

    const int events = OpenRaw(dir + "/events");
    ASSERT_GE(events, 0);
    // Retried because the simulator needs a short time to notice the new client on the events
    // port.
    ASSERT_TRUE(ControlUntilOk("event LINE 7"));
    ASSERT_EQ(Control("event-blank"), "ok");
    std::string bytes;
    EXPECT_TRUE(ReadUntil(events, bytes, [](std::string& b) { return b.size() >= 10; }));
    EXPECT_EQ(bytes, std::string("\x06\x01LINE 7\x04\x06"));
    ::close(events);
}

TEST_F(SimE2eTest, BootLoaderTakesAnImage) {
    Start({"--boot"});
    const int fd = OpenRaw(dir + "/sonar");
    ASSERT_GE(fd, 0);
    std::string in;
    ASSERT_TRUE(
        ReadUntil(fd, in, [](std::string& b) { return b.find("$FISH") != std::string::npos; }));
    in.clear();
    WriteAll(fd, "$FISH");
    // Waits for three bytes of reply; only the first, a NUL, is checked.
    ASSERT_TRUE(ReadUntil(fd, in, [](std::string& b) { return b.size() >= 3; }));
    EXPECT_EQ(in[0], '\0');
    in.clear();
    WriteAll(fd, "PM");
    ASSERT_TRUE(ReadUntil(fd, in, [](std::string& b) { return !b.empty(); }));
    EXPECT_EQ(in, "0");
    in.clear();
    // An Intel HEX data record with a byte count of 3, matching the "image-bytes=3" that status
    // must report.
    WriteAll(fd, ":0300300002337A1E\r\n");
    ASSERT_TRUE(ReadUntil(fd, in, [](std::string& b) { return !b.empty(); }));
    EXPECT_EQ(in, "0");
    in.clear();
    // The Intel HEX end-of-file record, which should set "image-eof=1".
    WriteAll(fd, ":00000001FF\r\n");
    ASSERT_TRUE(ReadUntil(fd, in, [](std::string& b) { return !b.empty(); }));
    EXPECT_EQ(in.substr(0, 1), "0");
    EXPECT_NE(Control("status").find("image-bytes=3 image-eof=1"), std::string::npos);
    // The new firmware starts and announces itself.
    const std::string hello = NextWithId(fd, in, 101);
    EXPECT_EQ(SentenceField(hello, 2), "!");
    ::close(fd);
}

}  // namespace
}  // namespace kavrel
