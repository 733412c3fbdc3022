// A shutdown, Ctrl+C or a closed terminal ends the program as its own end of
// run does, and the simulator started for the run never outlives it.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace kavrel::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
            out.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return out;
}

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0; }

class SignalE2eTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kavrel-signal-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        fs::create_directories(root + "/rec");
    }
    void TearDown() override {
        program.Kill();
        if (!HasFailure()) fs::remove_all(root);
        else std::cerr << "kept " << root << "\n" << program.Out() << program.Err();
    }

    // A simulated survey, pinging and recording with no end of its own.
    void StartSurvey() {
        ASSERT_TRUE(program.Start({KAVREL_BINARY, "--headless", "--simulate", "--sim-program",
                                   KAVREL_SIM_BINARY, "--settings", root + "/kavrel.ini",
                                   "--start-pinging", "--record", "--record-dir", root + "/rec"},
                                  {}, root + "/out", root + "/err"));
        ASSERT_TRUE(WaitFor([&] { return program.Out().find("Sensor: Pinging") != std::string::npos; },
                            15s))
            << program.Err();
        simulators = ChildrenOf(program.Pid());
        ASSERT_EQ(simulators.size(), 1u) << "the simulator was not found";
    }

    std::string root;
    ChildProcess program;
    std::vector<pid_t> simulators;
};

TEST_P(SignalE2eTest, EndsCleanlyWithItsSummaryAndTakesTheSimulatorAlong) {
    StartSurvey();
    if (HasFatalFailure()) return;
    program.Signal(GetParam());
    ASSERT_EQ(program.WaitExit(10s), 0) << program.Err();
    const std::string out = program.Out();
    EXPECT_NE(out.find("{\"summary\":"), std::string::npos) << out;
    // Pinging was stopped: the sensor confirmed it and went idle.
    EXPECT_NE(out.find("Sensor: Idle"), std::string::npos) << out;
    // The record file ends on a whole sentence and the settings are saved.
    bool anyFile = false;
    for (const auto& f : fs::directory_iterator(root + "/rec")) {
        anyFile = true;
        const std::string bytes = ReadWholeFile(f.path());
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    }
    EXPECT_TRUE(anyFile);
    EXPECT_TRUE(fs::exists(root + "/kavrel.ini"));
    EXPECT_TRUE(WaitFor([&] { return !Alive(simulators[0]); }, 5s));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalE2eTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST_F(SignalE2eTest, TheSimulatorEndsWhenTheProgramIsKilledOutright) {
    StartSurvey();
    if (HasFatalFailure()) return;
    program.Kill();
    EXPECT_TRUE(WaitFor([&] { return !Alive(simulators[0]); }, 5s)) << "simulator outlived kill -9";
}

}  // namespace
}  // namespace kavrel::e2e
