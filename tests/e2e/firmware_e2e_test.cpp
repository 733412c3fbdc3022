// `kavrel --headless --upload-firmware` against kavrel-sim's boot loader over
// pseudo-terminals, with a wire tap between them: a clean upload, and every
// way the boot loader can refuse or stay silent.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "pty_tap.h"
#include "sim_control.h"

namespace kavrel::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One Intel HEX record with its checksum.
std::string Record(int type, int address, const std::vector<int>& data) {
    int sum = static_cast<int>(data.size()) + (address >> 8) + (address & 0xFF) + type;
    char head[16];
    std::snprintf(head, sizeof head, ":%02X%04X%02X", static_cast<int>(data.size()), address, type);
    std::string line = head;
    for (int b : data) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
        sum += b;
    }
    char cs[3];
    std::snprintf(cs, sizeof cs, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + cs + "\r\n";
}

const std::string kEndRecord = ":00000001FF\r\n";

// An address record, `lines` data records of 16 bytes each, then (unless
// left off) the end-of-file record.
std::string Image(int lines, bool endRecord = true) {
    std::string image = Record(4, 0, {0x00, 0x01});
    for (int i = 0; i < lines; ++i) {
        std::vector<int> data;
        for (int b = 0; b < 16; ++b) data.push_back((i * 16 + b) & 0xFF);
        image += Record(0, i * 16, data);
    }
    return endRecord ? image + kEndRecord : image;
}

// A whole-number field of the summary's "firmware" object; -99 when missing.
long long FirmwareValue(const std::string& out, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("\"firmware\":\\{[^}]*\"" + key + "\":(-?[0-9]+)")))
        return -99;
    return std::stoll(m[1].str());
}

class FirmwareE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kavrel-fw-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        for (const char* d : {"config", "data", "run"}) fs::create_directories(root + "/" + d);
        ::chmod((root + "/run").c_str(), 0700);
        settingsFile = root + "/kavrel.ini";
        std::ofstream(settingsFile) << "[Sonar%20IO]\nEnable%20Serial%20IO=0\n";
        hexFile = root + "/image.hex";
    }

    void TearDown() override {
        if (HasFailure() && tap) {
            // What passed on the wire, one chunk a line: > from the program.
            std::ofstream wire(root + "/wire.txt", std::ios::binary);
            for (const TapChunk& c : tap->Chunks()) {
                wire << (c.fromProgram ? "> " : "< ");
                for (char ch : c.bytes) {
                    if (ch >= 0x20 && ch < 0x7F) {
                        wire << ch;
                    } else {
                        wire << "\\x" << std::hex << (static_cast<int>(ch) & 0xFF) << std::dec;
                    }
                }
                wire << "\n";
            }
        }
        tap.reset();
        program.Kill();
        control.Close();
        simulator.Kill();
        if (HasFailure()) {
            std::cerr << "kept " << root << "\nstdout:\n"
                      << program.Out() << "stderr:\n"
                      << program.Err();
        } else if (!root.empty()) {
            fs::remove_all(root);
        }
    }

    void WriteImage(const std::string& bytes) { std::ofstream(hexFile, std::ios::binary) << bytes; }

    // The simulator in its boot loader (or not), with `faults` set, and a tap
    // in front of its sonar link.
    void StartSimulator(bool boot, const std::vector<std::string>& faults) {
        simDir = root + "/sim";
        std::vector<std::string> args = {KAVREL_SIM_BINARY, "--dir", simDir, "--gps-rate", "0"};
        if (boot) args.push_back("--boot");
        ASSERT_TRUE(simulator.Start(args, {}, root + "/sim.out", root + "/sim.err"));
        ASSERT_TRUE(
            WaitFor([&] { return simulator.Out().find("ready\n") != std::string::npos; }, 5s));
        for (const std::string& f : faults) ASSERT_EQ(control.Send(simDir, "fault " + f), "ok");
        tap = std::make_unique<PtyTap>();
        ASSERT_TRUE(tap->Open(simDir + "/sonar"));
    }

    // Starts the upload on `port` (the tap's side by default).
    void StartUpload(std::vector<std::string> extra = {}, std::string port = {}) {
        if (port.empty()) port = tap ? tap->ProgramSide() : root + "/no-such-port";
        std::vector<std::string> args = {KAVREL_BINARY,       "--headless",   "--settings",
                                         settingsFile,        "--sonar-port", port,
                                         "--upload-firmware", hexFile};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_TRUE(
            program.Start(args,
                          {"HOME=" + root, "XDG_CONFIG_HOME=" + root + "/config",
                           "XDG_DATA_HOME=" + root + "/data", "XDG_RUNTIME_DIR=" + root + "/run"},
                          root + "/kavrel.out", root + "/kavrel.err"));
    }

    // Runs the upload to its end and returns the exit status.
    int Upload(std::vector<std::string> extra = {}) {
        StartUpload(std::move(extra));
        const auto status = program.WaitExit(60s);
        EXPECT_TRUE(status.has_value()) << "the program did not finish in time";
        return status.value_or(-1);
    }

    // Everything the program wrote on the wire.
    std::string SentByProgram() const {
        std::string all;
        for (const TapChunk& c : tap->Chunks()) {
            if (c.fromProgram) all += c.bytes;
        }
        return all;
    }

    std::string SimStatus() { return control.Send(simDir, "status"); }

    std::string root, simDir, settingsFile, hexFile;
    ChildProcess simulator, program;
    std::unique_ptr<PtyTap> tap;
    SimControl control;
};

TEST_F(FirmwareE2eTest, CleanUploadArrivesExactlyAsStored) {
    const std::string image = Image(60);
    WriteImage(image);
    StartSimulator(true, {});
    ASSERT_EQ(Upload(), 0) << program.Err();
    const std::string out = program.Out();
    EXPECT_NE(out.find("Waiting for Sensor..\n"), std::string::npos);
    EXPECT_NE(out.find("Uploading New Firmware.. Percent Complete: 100\nUpdate Successful!\n"),
              std::string::npos);
    EXPECT_EQ(FirmwareValue(out, "result"), 0);
    EXPECT_EQ(FirmwareValue(out, "lines"), 62);
    EXPECT_EQ(FirmwareValue(out, "resends"), 0);
    // The claim, "PM", then the file byte for byte.
    EXPECT_EQ(SentByProgram(), "$FISHPM" + image);
    const std::string status = SimStatus();
    EXPECT_NE(status.find("image-bytes=960 image-eof=1"), std::string::npos) << status;
    EXPECT_NE(status.find("boot=0"), std::string::npos) << status;  // the new firmware runs
    EXPECT_TRUE(fs::exists(hexFile));  // a file named on the command line is kept
}

struct FaultCase {
    const char* name;
    std::vector<std::string> faults;
    std::string image;
    int exitCode;
    int result;
    int lines;
    int resends;
    std::string message;  // on stdout for success, stderr otherwise
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FirmwareFaultTest : public FirmwareE2eTest,
                          public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FirmwareFaultTest, ReportsTheOutcome) {
    const FaultCase& c = GetParam();
    WriteImage(c.image);
    StartSimulator(true, c.faults);
    EXPECT_EQ(Upload(), c.exitCode);
    const std::string out = program.Out();
    EXPECT_EQ(FirmwareValue(out, "result"), c.result);
    EXPECT_EQ(FirmwareValue(out, "lines"), c.lines);
    EXPECT_EQ(FirmwareValue(out, "resends"), c.resends);
    const std::string where = c.exitCode == 0 ? out : program.Err();
    EXPECT_NE(where.find(c.message), std::string::npos);
}

const std::string kBadLine = ":0300300002337A1F\r\n";  // wrong checksum
const std::string kAfterEnd = Record(0, 0x100, {1, 2, 3, 4});

INSTANTIATE_TEST_SUITE_P(
    BootLoaderFaults, FirmwareFaultTest,
    ::testing::Values(FaultCase{"ChecksumErrorOnceThenAccepted",
                                {"line-checksum 3"},
                                Image(5),
                                0,
                                0,
                                7,
                                1,
                                "Checksum Error\n"},
                      FaultCase{"ChecksumErrorsPersist",
                                {},
                                Image(2, false) + kBadLine + kEndRecord,
                                1,
                                -3,
                                3,
                                5,
                                "kavrel: Checksum errors persist\n"},
                      FaultCase{"FlashFailureAtReadiness",
                                {"erase 1"},
                                Image(5),
                                1,
                                -1,
                                0,
                                0,
                                "kavrel: Flash Write Failure\n"},
                      FaultCase{"FlashFailureMidFile",
                                {"flash 4"},
                                Image(5),
                                1,
                                -1,
                                3,
                                0,
                                "kavrel: Flash Write Failure\n"},
                      // The handshake reply and the "0" after "PM" never come.
                      FaultCase{"NoReadinessWithin5s",
                                {"drop-replies 2"},
                                Image(5),
                                1,
                                -2,
                                0,
                                0,
                                "kavrel: Sensor Timed Out\nAborting..\n"},
                      // The LF after the end record: done, the rest of the file is not sent.
                      FaultCase{"LfAfterTheEndRecordEndsTheUpload",
                                {"eof-lf 1"},
                                Image(3) + kAfterEnd,
                                0,
                                0,
                                5,
                                0,
                                "Update Successful!\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirmwareE2eTest, LfAfterTheEndRecordLeavesTheRestUnsent) {
    const std::string image = Image(3);
    WriteImage(image + kAfterEnd);
    StartSimulator(true, {"eof-lf 1"});
    ASSERT_EQ(Upload(), 0) << program.Err();
    EXPECT_EQ(SentByProgram(), "$FISHPM" + image);
}

TEST_F(FirmwareE2eTest, WaitingForTheBootLoaderEndsAfterTheTimeout) {
    WriteImage(Image(3));
    StartSimulator(false, {});  // the sensor runs its firmware and never announces a boot loader
    const auto start = SteadyClock::now();
    EXPECT_EQ(Upload({"--timeout", "1"}), 1);
    EXPECT_LT(SteadyClock::now() - start, 20s);
    EXPECT_EQ(FirmwareValue(program.Out(), "result"), -2);
    EXPECT_NE(program.Err().find("Sensor Timed Out"), std::string::npos);
    EXPECT_EQ(SentByProgram().find("PM"), std::string::npos);
}

// The sensor's port goes away in the middle of the upload (an adapter
// pulled): the upload ends with a time-out instead of retrying for ever.
TEST_F(FirmwareE2eTest, APortLostMidUploadEndsWithATimeOut) {
    WriteImage(Image(30));
    StartSimulator(true, {"reply-delay 200"});
    tap.reset();  // the program on the simulator's own link, which can hang up
    StartUpload({}, simDir + "/sonar");
    ASSERT_TRUE(WaitFor(
        [&] { return program.Out().find("Percent Complete: ") != std::string::npos; }, 20s));
    ASSERT_EQ(control.Send(simDir, "hangup"), "ok");
    const auto lost = SteadyClock::now();
    const auto status = program.WaitExit(30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    EXPECT_LT(SteadyClock::now() - lost, 10s);
    EXPECT_EQ(FirmwareValue(program.Out(), "result"), -2);
    EXPECT_NE(program.Err().find("kavrel: Sensor Timed Out"), std::string::npos);
}

TEST_F(FirmwareE2eTest, ALineTooLongIsRefusedBeforeAnythingIsSent) {
    WriteImage(Image(1, false) + Record(0, 0, std::vector<int>(33, 0xAA)) + kEndRecord);
    EXPECT_EQ(Upload(), 1);
    EXPECT_NE(program.Err().find("kavrel: Line 3 is too long for the boot loader"),
              std::string::npos)
        << program.Err();
}

}  // namespace
}  // namespace kavrel::e2e
