#pragma once
// A program started for an end-to-end test: its standard output and error go
// to files in the test's folder, so the test can wait for a line without a
// pipe that could fill up and stall the program. The destructor kills a
// program that is still running, so no test can leave one behind.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kavrel::e2e {

using SteadyClock = std::chrono::steady_clock;

// Waits until `done()` holds, looking every 20 ms; false when `timeout`
// passed first.
inline bool WaitFor(const std::function<bool()>& done, SteadyClock::duration timeout) {
    const auto end = SteadyClock::now() + timeout;
    while (!done()) {
        if (SteadyClock::now() >= end) return false;
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 20);
    }
    return true;
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Kill(); }

    // Starts `args[0]` with `args`, the extra environment `env` ("NAME=value")
    // and its output in `outFile` and `errFile`. False when fork failed.
    bool Start(std::vector<std::string> args, const std::vector<std::string>& env,
               const std::string& outFile, const std::string& errFile) {
        outFile_ = outFile;
        errFile_ = errFile;
        // Everything the child needs is made before the fork: the test
        // process has threads, and after a fork only the calling one runs.
        std::vector<std::string> envText = env;
        for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0 || err < 0) std::_Exit(126);
            ::dup2(in, STDIN_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            std::_Exit(127);
        }
        return true;
    }

    pid_t Pid() const { return pid_; }
    bool Running() {
        Reap(false);
        return pid_ > 0;
    }
    std::string Out() const { return ReadWholeFile(outFile_); }
    std::string Err() const { return ReadWholeFile(errFile_); }

    // The exit status once the program ended by itself within `timeout`;
    // otherwise it is killed and nullopt returned.
    std::optional<int> WaitExit(SteadyClock::duration timeout) {
        if (!WaitFor([this] { return !Running(); }, timeout)) {
            Kill();
            return std::nullopt;
        }
        return exitStatus_;
    }

    // Peak resident memory (VmHWM) in kilobytes, or -1 when unknown.
    long PeakMemoryKb() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
        }
        return -1;
    }

    void Signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }

    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        Reap(true);
    }

private:
    void Reap(bool block) {
        if (pid_ <= 0) return;
        int status = 0;
        if (::waitpid(pid_, &status, block ? 0 : WNOHANG) == pid_) {
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
    std::string outFile_, errFile_;
};

}  // namespace kavrel::e2e
