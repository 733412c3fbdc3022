// kavrel-sim: a simulated sensor, boot loader, GPS and event source on
// pseudo-terminals, for trying the program without hardware and for tests.

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "private_dir.h"
#include "sample_writer.h"
#include "sim_options.h"
#include "simulator.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kavrel::sim;
    SimOptions options;
    if (const std::string error = ParseSimOptions(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "kavrel-sim: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kSimUsage, stdout);
        return 0;
    }
    if (!options.writeSample.empty()) {
        const std::string error =
            WriteSampleRecording(options.writeSample, options.seed, options.sampleSeconds);
        if (!error.empty()) {
            std::fprintf(stderr, "kavrel-sim: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("kavrel-sim: pipe");
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    if (options.exitWithParent) {
        // The kernel sends SIGTERM when the parent dies, even by kill -9; a
        // parent that died before this line has already left us to init.
        const pid_t parent = ::getppid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent || parent == 1) return 0;
    }

    const bool freshDir = options.dir.empty();
    const std::string dirError =
        freshDir ? MakeFreshPrivateDir(options.dir) : PreparePrivateDir(options.dir);
    if (!dirError.empty()) {
        std::fprintf(stderr, "kavrel-sim: %s\n", dirError.c_str());
        return 1;
    }
    int status = 0;
    {
        Simulator simulator(options);
        if (const std::string error = simulator.Start(); !error.empty()) {
            std::fprintf(stderr, "kavrel-sim: %s\n", error.c_str());
            status = 1;
        } else {
            simulator.Run(signalPipe[0]);
        }
    }
    // The links and the socket are gone with the simulator; a folder made
    // for this run goes too.
    if (freshDir || options.exitWithParent) ::rmdir(options.dir.c_str());
    return status;
}
