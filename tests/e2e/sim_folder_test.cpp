// kavrel-sim's folder: it holds links to the ports and the control socket,
// so it must be the user's alone; and a simulator started for one run of the
// program ends with that run, however it ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "child_process.h"

namespace kavrel::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SimFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kavrel-simdir-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
    }
    void TearDown() override {
        sim.Kill();
        fs::remove_all(root);
    }

    bool StartSim(std::vector<std::string> args) {
        return sim.Start(std::move(args), {}, root + "/out", root + "/err");
    }

    std::string root;
    ChildProcess sim;
};

TEST_F(SimFolderTest, RefusesAFolderOthersCouldChange) {
    const std::string open = root + "/open";
    fs::create_directory(open);
    ::chmod(open.c_str(), 0755);
    const std::string mine = root + "/mine";
    fs::create_directory(mine);
    ::chmod(mine.c_str(), 0700);
    const std::string link = root + "/link";
    fs::create_directory_symlink(mine, link);

    const struct {
        std::string dir;
        std::string reason;
    } cases[] = {{open, "open to other users"}, {link, "is a link"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(StartSim({KAVREL_SIM_BINARY, "--dir", c.dir}));
        EXPECT_EQ(sim.WaitExit(5s), 1) << c.dir;
        EXPECT_NE(sim.Err().find(c.reason), std::string::npos) << sim.Err();
        EXPECT_FALSE(fs::exists(fs::symlink_status(mine + "/sonar"))) << c.dir;
        EXPECT_FALSE(fs::exists(fs::symlink_status(open + "/sonar"))) << c.dir;
    }
}

TEST_F(SimFolderTest, WithoutARuntimeFolderMakesAFreshPrivateOneAndRemovesIt) {
    // TMPDIR points into the test's folder, so the new folder is easy to find.
    ASSERT_TRUE(StartSim({"/usr/bin/env", "-u", "XDG_RUNTIME_DIR", "TMPDIR=" + root,
                          KAVREL_SIM_BINARY, "--gps-rate", "0"}));
    ASSERT_TRUE(WaitFor([&] { return sim.Out().find("ready\n") != std::string::npos; }, 5s))
        << sim.Err();
    std::smatch m;
    const std::string out = sim.Out();
    ASSERT_TRUE(std::regex_search(out, m, std::regex("control: (.*)/control\n"))) << out;
    const std::string dir = m[1].str();
    EXPECT_EQ(fs::path(dir).parent_path(), fs::path(root));
    struct stat st {};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());

    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.WaitExit(5s), 0);
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(SimFolderTest, EndsWithAParentKilledOutright) {
    // A shell stands in for the program: it starts the simulator, says its
    // process id, and is then killed with SIGKILL.
    const std::string dir = root + "/sim";
    const std::string script = std::string("'") + KAVREL_SIM_BINARY + "' --dir '" + dir +
                               "' --gps-rate 0 --exit-with-parent >/dev/null & echo $!; wait";
    ASSERT_TRUE(StartSim({"/bin/sh", "-c", script}));
    // The shell may say the process id after the simulator is already up.
    ASSERT_TRUE(WaitFor(
        [&] {
            return fs::exists(fs::symlink_status(dir + "/control")) &&
                   sim.Out().find('\n') != std::string::npos;
        },
        5s));
    const pid_t simPid = static_cast<pid_t>(std::stol(sim.Out()));
    ASSERT_GT(simPid, 1);

    sim.Kill();
    EXPECT_TRUE(WaitFor([&] { return ::kill(simPid, 0) != 0; }, 5s)) << "simulator outlived it";
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(dir); }, 5s)) << "its folder stayed";
}

}  // namespace
}  // namespace kavrel::e2e
