// A headless survey whose recording disk fills up: recording stops with the
// file whole, acquisition goes on, the low-space alarm and the failure are
// printed, the summary says what failed and the exit status is 3.
// It needs a small file system of its own, so it runs as root in a private
// mount namespace (the mount is gone with the namespace, whatever happens).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "child_process.h"

namespace kavrel::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kMountRefused = 99;

TEST(FullDiskE2eTest, RecordingStopsWholeAndTheRunSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    std::string tmpl = (fs::temp_directory_path() / "kavrel-full-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string root = tmpl;
    for (const char* d : {"disk", "saved"}) fs::create_directories(root + "/" + d);
    // An alarm threshold far above what the little disk has.
    std::ofstream(root + "/kavrel.ini")
        << "[Configuration]\nMinimum%20Disk%20Space%20Alarm%20Threshold%20(MB)=100\n";

    const std::string script =
        "mount -t tmpfs -o size=16k tmpfs '" + root + "/disk' || exit " +
        std::to_string(kMountRefused) + "\n'" + KAVREL_BINARY +
        "' --headless --simulate --sim-program '" + KAVREL_SIM_BINARY + "' --settings '" + root +
        "/kavrel.ini' --start-pinging --record --record-dir '" + root +
        "/disk' --duration 10 >'" + root + "/out' 2>'" + root + "/err'\nrc=$?\ncp -a '" + root +
        "/disk/.' '" + root + "/saved/'\nexit $rc\n";
    ChildProcess run;
    ASSERT_TRUE(run.Start({"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c",
                           script},
                          {}, root + "/sh.out", root + "/sh.err"));
    const std::optional<int> status = run.WaitExit(40s);
    if (status == kMountRefused) {
        fs::remove_all(root);
        GTEST_SKIP() << "this machine refuses the mount: " << run.Err();
    }
    const std::string out = ReadWholeFile(root + "/out");
    const std::string err = ReadWholeFile(root + "/err");
    EXPECT_EQ(status, 3) << err << run.Err();
    EXPECT_NE(err.find("Low disk space"), std::string::npos) << err;
    EXPECT_NE(err.find("Recording stopped"), std::string::npos) << err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("\"recordingError\":\"([^\"]+)\""))) << out;

    // The file holds whole sentences only, and pinging went on after it
    // stopped: the sensor sent more pings than the file has.
    int pingsOnDisk = 0;
    for (const auto& f : fs::directory_iterator(root + "/saved")) {
        const std::string bytes = ReadWholeFile(f.path());
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << f.path();
        for (std::size_t at = 0; (at = bytes.find("$PTLX,111,", at)) != std::string::npos; ++at) {
            ++pingsOnDisk;
        }
    }
    ASSERT_TRUE(std::regex_search(out, m, std::regex("\"count111\":([0-9]+)"))) << out;
    EXPECT_GT(std::stoi(m[1].str()), pingsOnDisk);
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
}  // namespace kavrel::e2e
