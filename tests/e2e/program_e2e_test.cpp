// The real program, headless, against kavrel-sim over pseudo-terminals: the
// start-up handshake, pinging, retries, damaged and bunched input, a cable
// pulled and put back, recording and replay, and a port full of rubbish.
// Each test has its own folder, settings file and simulator, and every
// program gets a hard time-out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "pty_tap.h"
#include "sim_control.h"

namespace kavrel::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

// Splits text into lines without their line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (std::size_t nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1) {
        out.push_back(text.substr(pos, nl - pos));
    }
    return out;
}

// The lines the program printed for sensor state changes.
std::vector<std::string> StateLines(const std::string& out) {
    std::vector<std::string> states;
    for (const std::string& l : Lines(out)) {
        if (l.rfind("Sensor", 0) == 0) states.push_back(l);
    }
    return states;
}

// A whole-number field of the {"summary": {...}} line; -1 when missing.
long long SummaryValue(const std::string& out, const std::string& key) {
    const std::size_t at = out.find("{\"summary\":");
    if (at == std::string::npos) return -1;
    std::smatch m;
    const std::string summary = out.substr(at);
    if (!std::regex_search(summary, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
    return std::stoll(m[1].str());
}

// The record files listed in the summary.
std::vector<std::string> SummaryRecordFiles(const std::string& out) {
    std::vector<std::string> files;
    std::smatch m;
    const std::string summary = out.substr(std::min(out.size(), out.find("{\"summary\":")));
    if (!std::regex_search(summary, m, std::regex("\"recordFiles\":\\[([^\\]]*)\\]"))) return files;
    const std::string list = m[1].str();
    const std::regex item("\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), item);
         it != std::sregex_iterator(); ++it) {
        files.push_back((*it)[1].str());
    }
    return files;
}

// The "$PTLX ... CR LF" sentences of a record file, in order.
std::vector<std::string> FileSentences(const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t pos = 0;;) {
        const std::size_t start = bytes.find("$PTLX", pos);
        if (start == std::string::npos) break;
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) break;
        out.push_back(bytes.substr(start, end + 2 - start));
        pos = end + 2;
    }
    return out;
}

int CountId(const std::vector<WireSentence>& sentences, int id) {
    return static_cast<int>(std::count_if(sentences.begin(), sentences.end(), [id](const auto& s) {
        return ExtractMessageId(s.text) == id;
    }));
}

class ProgramE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kavrel-e2e-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        for (const char* d : {"config", "data", "run", "rec"})
            fs::create_directories(root + "/" + d);
        ::chmod((root + "/run").c_str(), 0700);
        settingsFile = root + "/kavrel.ini";
        // Recording goes into this test's folder; the sonar port is the one
        // given on the command line, or none.
        std::ofstream(settingsFile) << "[Configuration]\nData%20Logging%20Path=" << root
                                    << "/rec/\n[Sonar%20IO]\nEnable%20Serial%20IO=0\n";
    }

    void TearDown() override {
        tap.reset();
        program.Kill();
        control.Close();
        simulator.Kill();
        if (!root.empty() && !HasFailure()) fs::remove_all(root);
        if (HasFailure()) {
            std::cerr << "kept " << root << "\nstdout:\n"
                      << program.Out() << "stderr:\n"
                      << program.Err();
        }
    }

    void StartSimulator(std::vector<std::string> extra = {}) {
        simDir = root + "/sim";
        std::vector<std::string> args = {KAVREL_SIM_BINARY, "--dir", simDir, "--seed", "5",
                                         "--gps-rate",      "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(simulator.Start(args, {}, root + "/sim.out", root + "/sim.err"));
        ASSERT_TRUE(
            WaitFor([&] { return simulator.Out().find("ready\n") != std::string::npos; }, 5s))
            << simulator.Err();
    }

    // Starts a tap between the program's port and the simulator's sonar link.
    void StartTap() {
        tap = std::make_unique<PtyTap>();
        ASSERT_TRUE(tap->Open(simDir + "/sonar"));
    }

    void StartProgram(std::vector<std::string> extra) {
        std::vector<std::string> args = {KAVREL_BINARY, "--headless", "--settings", settingsFile};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(
            program.Start(args,
                          {"HOME=" + root, "XDG_CONFIG_HOME=" + root + "/config",
                           "XDG_DATA_HOME=" + root + "/data", "XDG_RUNTIME_DIR=" + root + "/run"},
                          root + "/kavrel.out", root + "/kavrel.err"));
    }

    // Runs the program to its end; fails the test when it hangs or fails.
    std::string RunProgramToEnd(std::vector<std::string> extra, SteadyClock::duration limit) {
        StartProgram(std::move(extra));
        const auto status = program.WaitExit(limit);
        EXPECT_TRUE(status.has_value()) << "the program did not finish in time";
        EXPECT_EQ(status.value_or(-1), 0) << program.Err();
        return program.Out();
    }

    std::string Control(const std::string& line) { return control.Send(simDir, line); }

    bool OutputHas(const std::string& text) const {
        return program.Out().find(text) != std::string::npos;
    }
    bool ErrorsHave(const std::string& text) const {
        return program.Err().find(text) != std::string::npos;
    }

    std::string root, simDir, settingsFile;
    ChildProcess simulator, program;
    std::unique_ptr<PtyTap> tap;
    SimControl control;
};

// The sensor announces itself, the program initialises it, configures it one
// command at a time, pings, and stops it at the end of the run.
TEST_F(ProgramE2eTest, StartUpHandshakePingingAndStop) {
    StartSimulator();
    StartTap();
    constexpr double kRunSeconds = 4;
    const std::string out = RunProgramToEnd(
        {"--sonar-port", tap->ProgramSide(), "--start-pinging", "--duration", "4"}, 30s);

    EXPECT_EQ(StateLines(out),
              (std::vector<std::string>{"Sensor: Power-up", "Sensor: Initializing", "Sensor: Idle",
                                        "Sensor: Pinging", "Sensor: Idle"}));

    // On the wire: Diagnostic after the announcement, then Configuration,
    // Mode, start and stop, each only after the reply to the one before.
    const auto sent = tap->Sentences(true);
    const auto received = tap->Sentences(false);
    std::vector<int> ids;
    for (const auto& s : sent) ids.push_back(ExtractMessageId(s.text));
    ASSERT_EQ(ids, (std::vector<int>{106, 104, 102, 108, 108}));
    EXPECT_NE(SentenceField(sent[3].text, 3), "0");  // start: a ping rate
    EXPECT_EQ(SentenceField(sent[4].text, 3), "0");  // stop
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(ExtractMessageId(received[0].text), 101);
    EXPECT_EQ(SentenceField(received[0].text, 2), "!");
    const int replyTo[] = {107, 105, 103, 109};
    for (std::size_t i = 0; i + 1 < sent.size(); ++i) {
        // The reply to command i, carrying its sequence letter, came before
        // command i + 1 left.
        const auto reply = std::find_if(received.begin(), received.end(), [&](const auto& r) {
            return ExtractMessageId(r.text) == replyTo[i] &&
                   SentenceField(r.text, 2) == SentenceField(sent[i].text, 2);
        });
        ASSERT_NE(reply, received.end()) << sent[i].text;
        EXPECT_LE(reply->at, sent[i + 1].at) << sent[i + 1].text << " left before the reply";
    }

    // Every ping on the wire was counted, and about 10 a second were sent.
    const int pings = CountId(received, 111);
    EXPECT_EQ(SummaryValue(out, "count111"), pings);
    EXPECT_GE(pings, 10 * (kRunSeconds - 2));
    EXPECT_LE(pings, 10 * kRunSeconds + 2);
    EXPECT_EQ(SummaryValue(out, "count101"), 1);
    EXPECT_EQ(SummaryValue(out, "count109"), 2);
    EXPECT_EQ(SummaryValue(out, "commandsAcknowledged"), 5);
    EXPECT_EQ(SummaryValue(out, "commandErrors"), 0);
    EXPECT_EQ(SummaryValue(out, "queueLength"), 0);
    EXPECT_EQ(SummaryValue(out, "checksumErrors"), 0);
    EXPECT_EQ(SummaryValue(out, "sensorState"), 3);
}

// A sensor that neither announces itself nor answers: the program starts
// pinging anyway after 3 s, sends its first command every 3 s, gives it up
// after five retransmissions and goes on with the next, which is answered.
TEST_F(ProgramE2eTest, UnansweredCommandIsRetriedEvery3sThenDropped) {
    StartSimulator();
    // The announcement and the six transmissions of the first command.
    ASSERT_EQ(Control("fault drop-replies 7"), "ok");
    StartTap();
    const std::string out = RunProgramToEnd(
        {"--sonar-port", tap->ProgramSide(), "--start-pinging", "--duration", "20"}, 45s);

    const auto sent = tap->Sentences(true);
    std::vector<WireSentence> config;
    for (const auto& s : sent) {
        if (ExtractMessageId(s.text) == 104) config.push_back(s);
    }
    ASSERT_EQ(config.size(), 6u) << "sent once and retransmitted five times";
    // The relay stamps each sentence when it reads it, so one read late on a
    // loaded machine shortens the gap before it and lengthens the one after:
    // single gaps get some slack, the five together must hold 15 s.
    for (std::size_t i = 1; i < config.size(); ++i) {
        const double gap = Seconds(config[i].at - config[i - 1].at).count();
        EXPECT_GE(gap, 2.75) << "retry " << i;
        EXPECT_LE(gap, 3.8) << "retry " << i;
    }
    EXPECT_GE(Seconds(config.back().at - config.front().at).count(), 5 * 2.95);
    // The next command leaves at the next service tick after the drop.
    const auto mode = std::find_if(sent.begin(), sent.end(),
                                   [](const auto& s) { return ExtractMessageId(s.text) == 102; });
    ASSERT_NE(mode, sent.end());
    EXPECT_LT(Seconds(mode->at - config.back().at).count(), 1.0);

    EXPECT_EQ(SummaryValue(out, "commandErrors"), 1);
    EXPECT_EQ(SummaryValue(out, "commandsAcknowledged"), 3);  // mode, start, stop
    EXPECT_EQ(SummaryValue(out, "queueLength"), 0);
    EXPECT_GT(SummaryValue(out, "count111"), 0);
    EXPECT_EQ(SummaryValue(out, "sensorState"), 3);
}

// Sentences with a wrong checksum are counted and dropped; pinging goes on
// and every good ping is still taken.
TEST_F(ProgramE2eTest, CorruptedSentencesAreCountedWhilePingingGoesOn) {
    StartSimulator();
    StartTap();
    StartProgram({"--sonar-port", tap->ProgramSide(), "--start-pinging", "--duration", "5"});
    ASSERT_TRUE(WaitFor([&] { return OutputHas("Sensor: Pinging"); }, 10s));
    ASSERT_EQ(Control("fault checksum 0.4"), "ok");
    auto corrupted = [&] {
        int n = 0;
        for (const auto& s : tap->Sentences(false)) n += ReceivedChecksumOk(s.text) ? 0 : 1;
        return n;
    };
    // Enough damage seen; the stop at the end must get through undamaged.
    ASSERT_TRUE(WaitFor([&] { return corrupted() >= 5; }, 10s));
    ASSERT_EQ(Control("fault checksum 0"), "ok");
    const int bad = corrupted();
    int goodPingsAfterDamage = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            goodPingsAfterDamage = 0;
            int seenBad = 0;
            for (const auto& s : tap->Sentences(false)) {
                if (!ReceivedChecksumOk(s.text))
                    ++seenBad;
                else if (seenBad == bad && ExtractMessageId(s.text) == 111)
                    ++goodPingsAfterDamage;
            }
            return goodPingsAfterDamage >= 3;
        },
        10s));
    const auto status = program.WaitExit(30s);
    ASSERT_EQ(status.value_or(-1), 0) << program.Err();
    const std::string out = program.Out();

    const auto received = tap->Sentences(false);
    int goodPings = 0;
    for (const auto& s : received) {
        goodPings += ReceivedChecksumOk(s.text) && ExtractMessageId(s.text) == 111 ? 1 : 0;
    }
    EXPECT_EQ(SummaryValue(out, "checksumErrors"), bad);
    EXPECT_EQ(SummaryValue(out, "count111"), goodPings);
    EXPECT_EQ(SummaryValue(out, "queueLength"), 0);
    EXPECT_EQ(SummaryValue(out, "sensorState"), 3);
}

// Several sentences in one write are all delivered, not one per read.
TEST_F(ProgramE2eTest, SentencesBunchedInOneWriteAreAllDelivered) {
    StartSimulator();
    // Up to 8 sentences a write; the simulator sends a bunch at least every
    // 250 ms, so at 10 pings a second a write carries two or three pings.
    ASSERT_EQ(Control("fault burst 8"), "ok");
    StartTap();
    const std::string out = RunProgramToEnd(
        {"--sonar-port", tap->ProgramSide(), "--start-pinging", "--duration", "4"}, 30s);

    // The simulator really bunched them: some read carried several pings.
    std::size_t most = 0;
    for (const TapChunk& c : tap->Chunks()) {
        if (c.fromProgram) continue;
        std::size_t n = 0;
        for (std::size_t at = c.bytes.find("$PTLX,111"); at != std::string::npos;
             at = c.bytes.find("$PTLX,111", at + 1)) {
            ++n;
        }
        most = std::max(most, n);
    }
    EXPECT_GE(most, 2u);
    const auto received = tap->Sentences(false);
    EXPECT_GT(CountId(received, 111), 10);
    EXPECT_EQ(SummaryValue(out, "count111"), CountId(received, 111));
    EXPECT_EQ(SummaryValue(out, "sentencesDelivered"), static_cast<long long>(received.size()));
    EXPECT_EQ(SummaryValue(out, "queueLength"), 0);
}

// The sensor's cable is pulled and put back: the program says so, reopens
// the port by itself, and initialises the sensor that powered up again. It
// does not restart pinging on its own: the operator starts it again.
TEST_F(ProgramE2eTest, PortComesBackAfterHangupAndSensorIsInitialisedAgain) {
    StartSimulator();
    StartProgram({"--sonar-port", simDir + "/sonar", "--start-pinging", "--duration", "9"});
    ASSERT_TRUE(WaitFor([&] { return OutputHas("Sensor: Pinging"); }, 10s)) << program.Err();
    const std::size_t linesBefore = StateLines(program.Out()).size();
    ASSERT_EQ(Control("hangup"), "ok");
    ASSERT_TRUE(WaitFor([&] { return ErrorsHave("kavrel: Sonar port lost"); }, 5s));
    // A lost sensor is not left showing "Pinging".
    ASSERT_TRUE(WaitFor([&] { return StateLines(program.Out()).size() > linesBefore; }, 2s));
    EXPECT_EQ(StateLines(program.Out())[linesBefore], "Sensor State Unknown");
    ASSERT_EQ(Control("reconnect").rfind("ok", 0), 0u);
    const auto back = SteadyClock::now();
    ASSERT_TRUE(WaitFor([&] { return ErrorsHave("is back"); }, 5s));
    EXPECT_LT(Seconds(SteadyClock::now() - back).count(), 3.0);
    // The sensor was pinging when the link went: once it is idle again it
    // is configured and started as Start Pinging does.
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto states = StateLines(program.Out());
            return states.size() >= linesBefore + 5 && states.back() == "Sensor: Pinging";
        },
        8s))
        << program.Out();
    const auto states = StateLines(program.Out());
    EXPECT_EQ(states[linesBefore + 1], "Sensor: Power-up");
    EXPECT_EQ(states[linesBefore + 2], "Sensor: Initializing");
    EXPECT_EQ(states[linesBefore + 3], "Sensor: Idle");
    EXPECT_TRUE(ErrorsHave("pinging resumed"));
    EXPECT_NE(Control("status").find("sonar-client=1"), std::string::npos);
    EXPECT_NE(Control("status").find("pinging=1"), std::string::npos);

    const auto status = program.WaitExit(30s);
    ASSERT_EQ(status.value_or(-1), 0) << program.Err();
    const std::string out = program.Out();
    EXPECT_EQ(SummaryValue(out, "count101"), 2);
    EXPECT_EQ(SummaryValue(out, "commandErrors"), 0);
    EXPECT_EQ(SummaryValue(out, "queueLength"), 0);
    EXPECT_EQ(SummaryValue(out, "sensorState"), 3);
}

// A sensor whose power is cut and restored while pinging is started again.
TEST_F(ProgramE2eTest, ASensorPowerCycledWhilePingingIsStartedAgain) {
    StartSimulator();
    StartProgram({"--sonar-port", simDir + "/sonar", "--start-pinging", "--duration", "12"});
    ASSERT_TRUE(WaitFor([&] { return OutputHas("Sensor: Pinging"); }, 10s)) << program.Err();
    const std::size_t linesBefore = StateLines(program.Out()).size();
    ASSERT_EQ(Control("power-cycle").rfind("ok", 0), 0u);
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto states = StateLines(program.Out());
            return states.size() > linesBefore + 1 && states.back() == "Sensor: Pinging";
        },
        10s))
        << program.Out();
    EXPECT_TRUE(ErrorsHave("pinging resumed")) << program.Err();
    EXPECT_NE(Control("status").find("pinging=1"), std::string::npos);
}

// A recording holds exactly what came over the wire, in order, with a
// position record after every ping; replaying it plays every sentence.
TEST_F(ProgramE2eTest, RecordingHoldsTheWireAndReplaysWhole) {
    StartSimulator();
    StartTap();
    const std::string out = RunProgramToEnd({"--sonar-port", tap->ProgramSide(), "--start-pinging",
                                             "--duration", "3", "--record-dir", root + "/rec"},
                                            30s);
    const auto files = SummaryRecordFiles(out);
    ASSERT_EQ(files.size(), 1u) << out;
    const std::vector<std::string> recorded = FileSentences(ReadWholeFile(files[0]));

    std::vector<std::string> withoutPositions;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        const int id = ExtractMessageId(recorded[i]);
        if (id == 151) continue;
        withoutPositions.push_back(recorded[i]);
        if (id == 111) {
            ASSERT_LT(i + 1, recorded.size());
            EXPECT_EQ(ExtractMessageId(recorded[i + 1]), 151) << "after ping " << i;
        }
    }
    std::vector<std::string> wire;
    for (const auto& s : tap->Sentences(false)) wire.push_back(s.text);
    ASSERT_GT(wire.size(), 10u);
    EXPECT_TRUE(withoutPositions == wire) << "the recording differs from what the sensor sent";

    // The record file tool reads the file the same way.
    ChildProcess znt;
    ASSERT_TRUE(znt.Start({KAVREL_ZNT_BINARY, "info", "--json", files[0]}, {}, root + "/znt.out",
                          root + "/znt.err"));
    ASSERT_EQ(znt.WaitExit(10s).value_or(-1), 0) << znt.Err();
    std::smatch m;
    const std::string info = znt.Out();
    ASSERT_TRUE(std::regex_search(info, m, std::regex("\"sentences\":([0-9]+)"))) << info;
    EXPECT_EQ(std::stoul(m[1].str()), recorded.size());

    // Replay it, fast, with no sonar port at all: every sentence is played,
    // the last short one included.
    const std::string played = RunProgramToEnd({"--play", files[0], "--fast"}, 30s);
    EXPECT_EQ(SummaryValue(played, "sentencesPlayed"), static_cast<long long>(recorded.size()));
    // The dispatcher saw the file's sentences byte for byte, in order: the
    // program's digest of what it replayed equals the digest of the file's
    // sentences, and none failed its checksum.
    std::uint64_t digest = 14695981039346656037ull;
    for (const auto& sentence : recorded) {
        for (const char c : sentence)
            digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    std::smatch d;
    ASSERT_TRUE(std::regex_search(played, d, std::regex("\"playedDigest\":\"([0-9a-f]+)\"")))
        << played;
    EXPECT_EQ(std::stoull(d[1].str(), nullptr, 16), digest);
    EXPECT_EQ(SummaryValue(played, "playedChecksumErrors"), 0);
    const auto states = StateLines(played);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), "Sensor: Playback");
}

// Rubbish on the sonar port: line noise, binary garbage, an endless sentence
// and a flood faster than it is read. The program takes the valid sentences
// that follow, keeps its memory, and ends normally.
TEST_F(ProgramE2eTest, RubbishOnTheSonarPortNeitherCrashesNorGrowsMemory) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    {
        const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios tio{};
        ::tcgetattr(fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
        ::close(fd);
    }
    constexpr std::size_t kFloodBytes = 20u << 20;
    StartProgram({"--sonar-port", slave, "--duration", "6"});
    ASSERT_TRUE(WaitFor(
        [&] {
            pollfd p{master, POLLIN, 0};
            return ::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP) == 0;
        },
        10s));

    // Writes as fast as the program reads; false when it stops reading.
    const auto giveUp = SteadyClock::now() + 40s;
    auto send = [&](const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return false;
            } else if (SteadyClock::now() > giveUp) {
                return false;
            } else {
                pollfd p{master, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
        return true;
    };
    std::mt19937 random(7);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
    for (std::size_t at = 0; (at = garbage.find("$PTLX", at)) != std::string::npos;) {
        garbage[at] = 'x';  // no accidental sentence starts
    }
    const auto floodStart = SteadyClock::now();
    ASSERT_TRUE(send("+++ATH0\r\nNO CARRIER\r\n~~~\x01\x02\x7f\xff\r\r\n\n"));
    ASSERT_TRUE(send(garbage));
    ASSERT_TRUE(send("$PTLX,111," + std::string(10 * 1024, '7') + "*00\r\n"));
    // The flood: garbage with sentence starts that never end.
    std::string chunk = garbage;
    for (std::size_t at = 0; at + 5 < chunk.size(); at += 7000) chunk.replace(at, 5, "$PTLX");
    for (std::size_t sent = 0; sent < kFloodBytes; sent += chunk.size()) ASSERT_TRUE(send(chunk));
    const double floodSeconds = Seconds(SteadyClock::now() - floodStart).count();
    ASSERT_TRUE(send("\r\n" + CompleteSentence("$PTLX,101,A,KSB-2 rev C,3.07,") +
                     CompleteSentence("$PTLX,107,B,0,") + CompleteSentence("$PTLX,109,C,0,")));
    ASSERT_TRUE(program.Running()) << "the program ended during the flood";
    const long peakKb = program.PeakMemoryKb();
    const auto status = program.WaitExit(30s);
    ::close(master);
    ASSERT_EQ(status.value_or(-1), 0) << program.Err();
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 100 * 1024) << "peak resident memory in kB";

    const std::string out = program.Out();
    EXPECT_EQ(SummaryValue(out, "count101"), 1);
    EXPECT_EQ(SummaryValue(out, "count109"), 1);
    EXPECT_EQ(SummaryValue(out, "sensorState"), 3) << "the 107 was taken";
    EXPECT_GE(SummaryValue(out, "noiseBytes"), static_cast<long long>(garbage.size()));
    EXPECT_GE(SummaryValue(out, "overlongSentences"), 1);
    const long long purged = SummaryValue(out, "purgedBytes");
    EXPECT_GE(purged, 0);
    std::cout << "flood of " << (kFloodBytes >> 20) << " MiB in " << floodSeconds
              << " s; peak memory " << peakKb << " kB; noiseBytes "
              << SummaryValue(out, "noiseBytes") << ", overlongSentences "
              << SummaryValue(out, "overlongSentences") << ", cutSentences "
              << SummaryValue(out, "cutSentences") << ", purgedBytes " << purged << "\n";
}

}  // namespace
}  // namespace kavrel::e2e

namespace kavrel::e2e {
namespace {

// The text records (152) of the record files in `folder`, in file order.
std::vector<std::string> TextRecordTexts(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(folder)) files.push_back(f.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> texts;
    for (const auto& f : files) {
        for (const std::string& s : FileSentences(ReadWholeFile(f))) {
            if (ExtractMessageId(s) == 152) texts.push_back(std::string(SentenceField(s, 4)));
        }
    }
    return texts;
}

// A mark from the external event port and one asked for by another program
// (`kavrel --event-mark`) both land in a headless recording as text records.
TEST_F(ProgramE2eTest, EventPortAndOtherProgramsMarkAHeadlessRecording) {
    std::ofstream(settingsFile, std::ios::app)
        << "[Eventing]\nEventNumber=1\nEventLine=1\nEventTime=0\nEventFilename=0\n"
           "EventPosition=0\nEventSpeed=0\nEventHeading=0\n";
    StartSimulator();
    StartProgram({"--sonar-port", simDir + "/sonar", "--event-port", simDir + "/events",
                  "--start-pinging", "--record", "--duration", "8"});
    ASSERT_TRUE(WaitFor([&] { return OutputHas("Sensor: Pinging"); }, 15s)) << program.Err();
    ASSERT_TRUE(WaitFor([&] { return Control("status").find("events-client=1") != std::string::npos; },
                        5s));
    EXPECT_EQ(Control("event LINE 7, start"), "ok");

    // A mark within 2 s of the program's start (or of another mark) is
    // dropped by design, so the client asks until its mark is on disk.
    int clients = 0;
    const bool marked = WaitFor(
        [&] {
            ChildProcess client;
            const std::string n = std::to_string(++clients);
            EXPECT_TRUE(client.Start({KAVREL_BINARY, "--event-mark"},
                                     {"XDG_RUNTIME_DIR=" + root + "/run"},
                                     root + "/client" + n + ".out", root + "/client" + n + ".err"));
            EXPECT_EQ(client.WaitExit(10s), 0) << client.Err();
            return TextRecordTexts(root + "/rec").size() >= 2;
        },
        10s);
    EXPECT_TRUE(marked);
    ASSERT_EQ(program.WaitExit(30s), 0) << program.Err();
    const std::vector<std::string> texts = TextRecordTexts(root + "/rec");
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "LINE 7  start");  // the comma became a blank
    EXPECT_TRUE(std::regex_match(texts[1], std::regex(" RNG: [0-9]+ Depth: [0-9]+\\.[0-9]{2}")))
        << texts[1];

    // With no program running the client says so and fails.
    program.Kill();
    ChildProcess lonely;
    ASSERT_TRUE(lonely.Start({KAVREL_BINARY, "--event-mark"}, {"XDG_RUNTIME_DIR=" + root + "/run"},
                             root + "/lonely.out", root + "/lonely.err"));
    EXPECT_EQ(lonely.WaitExit(10s), 1);
    EXPECT_NE(lonely.Err().find("No running Kavrel program"), std::string::npos) << lonely.Err();
}

}  // namespace
}  // namespace kavrel::e2e

namespace kavrel::e2e {
namespace {

// The simulator's GPS feeds a headless recording: its position records
// carry the simulated track (which starts at 50.2..50.3 N, 4.2..4.1 W and
// moves), not zeros.
TEST_F(ProgramE2eTest, GpsPositionsReachThePositionRecords) {
    StartSimulator({"--gps-rate", "5"});
    const std::string out =
        RunProgramToEnd({"--sonar-port", simDir + "/sonar", "--nmea-port", simDir + "/gps",
                         "--start-pinging", "--record", "--duration", "5"},
                        30s);
    std::vector<PositionRecord> positions;
    for (const auto& f : fs::directory_iterator(root + "/rec")) {
        for (const std::string& s : FileSentences(ReadWholeFile(f.path()))) {
            PositionRecord p;
            if (ExtractMessageId(s) == 151 && DecodePositionRecord(s, p) == 0) positions.push_back(p);
        }
    }
    ASSERT_GE(positions.size(), 10u) << out;
    // The first pings may come before the first fix; after that every
    // record has the track.
    const auto first = std::find_if(positions.begin(), positions.end(),
                                     [](const PositionRecord& p) { return p.latitude != 0; });
    ASSERT_NE(first, positions.end());
    EXPECT_LE(first - positions.begin(), 5);
    for (auto p = first; p != positions.end(); ++p) {
        EXPECT_GT(p->latitude, 50.19);
        EXPECT_LT(p->latitude, 50.31);
        EXPECT_GT(p->longitude, -4.21);
        EXPECT_LT(p->longitude, -4.09);
    }
    EXPECT_NE(first->latitude, positions.back().latitude);  // the ship moved
    EXPECT_GT(SummaryValue(out, "nmeaAccepted"), 0) << out;
}

// The depth line after each ping, read back from the NMEA port in each of
// its formats.
TEST_F(ProgramE2eTest, DepthOutputGoesOutOnTheNmeaPortInEachFormat) {
    const struct {
        int choice;
        const char* pattern;
    } formats[] = {
        {1, R"(\$SDDPT,\s*[0-9]+\.[0-9],\s*0\.0\*[0-9A-F]{2}\r\n)"},
        {2, R"(\$SDDBT,\s*[0-9]+\.[0-9],f,\s*[0-9]+\.[0-9],M,\s*[0-9]+\.[0-9],F\*[0-9A-F]{2}\r\n)"},
        {3, R"([ FE]DT   [0-9]+\.[0-9] MT\r\n)"},
        {4, R"(\$SDZNT,[0-9]{2}:[0-9]{2}:[0-9]{2},[NS][0-9]{2}\.[0-9]{2}\.[0-9]{4},[EW][0-9]{3}\.[0-9]{2}\.[0-9]{4},[AB],[0-9]+\.[0-9],M,[AV]\r\n)"},
    };
    StartSimulator();
    for (const auto& f : formats) {
        SCOPED_TRACE(f.choice);
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        const std::string device = ::ptsname(master);
        std::ofstream(settingsFile) << "[Sonar%20IO]\nEnable%20Serial%20IO=0\n[Nav%20IO]\n"
                                       "NMEA%20Depth%20Out="
                                    << f.choice << "\n";
        StartProgram({"--sonar-port", simDir + "/sonar", "--nmea-port", device,
                      "--start-pinging", "--duration", "4"});
        std::string received;
        std::vector<std::string> lines;
        WaitFor(
            [&] {
                char buf[512];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0) received.append(buf, static_cast<std::size_t>(n));
                lines = Lines(received);
                return lines.size() >= 3;
            },
            20s);
        ASSERT_GE(lines.size(), 3u) << received << program.Err();
        for (const std::string& line : lines) {
            EXPECT_TRUE(std::regex_match(line + "\n", std::regex(f.pattern))) << line;
        }
        program.Kill();
        ::close(master);
    }
}

}  // namespace
}  // namespace kavrel::e2e

namespace kavrel::e2e {
namespace {

int SimPingsSent(const std::string& status) {
    std::smatch m;
    return std::regex_search(status, m, std::regex(" pings=([0-9]+)")) ? std::stoi(m[1].str()) : -1;
}

// kill -9 in the middle of a recording: every ping the program had received
// is on disk, each line whole but perhaps the very last.
TEST_F(ProgramE2eTest, KillNineWhileRecordingLosesNothingReceived) {
    StartSimulator();
    StartProgram({"--sonar-port", simDir + "/sonar", "--start-pinging", "--record"});
    ASSERT_TRUE(WaitFor([&] { return SimPingsSent(Control("status")) >= 30; }, 20s))
        << program.Err();
    program.Kill();
    const int sent = SimPingsSent(Control("status"));

    int pings = 0;
    int files = 0;
    for (const auto& f : fs::directory_iterator(root + "/rec")) {
        ++files;
        const std::string bytes = ReadWholeFile(f.path());
        const std::vector<std::string> sentences = FileSentences(bytes);
        for (const std::string& s : sentences) {
            EXPECT_TRUE(ReceivedChecksumOk(s)) << s;
            pings += ExtractMessageId(s) == 111;
        }
        // Only a last line cut by the kill may lack its CR LF.
        std::size_t whole = 0;
        for (const std::string& s : sentences) whole += s.size();
        const std::size_t tail = bytes.size() - bytes.rfind("\r\n") - 2;
        EXPECT_LE(bytes.size() - whole - tail, 0u);
    }
    EXPECT_EQ(files, 1);
    // A ping or two may still have been on its way through the port.
    EXPECT_GE(pings, sent - 2) << "sent " << sent;
    EXPECT_LE(pings, sent);
}

}  // namespace
}  // namespace kavrel::e2e
