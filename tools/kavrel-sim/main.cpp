// kavrel-sim: a simulated sensor, boot loader, GPS and event source on
// pseudo-terminals, for trying the program without hardware and for tests.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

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

    Simulator simulator(options);
    if (const std::string error = simulator.Start(); !error.empty()) {
        std::fprintf(stderr, "kavrel-sim: %s\n", error.c_str());
        return 1;
    }
    simulator.Run(signalPipe[0]);
    return 0;
}
