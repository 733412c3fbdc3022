/*
 * Tests the diagnostic log's timestamp text, line formats, file handling, thread safety and
 * default path. A ManualClock supplies fixed local and UTC times, so every stamped line has a
 * known prefix.
 */
#include "core/util/diagnostic_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace kavrel {
namespace {

TEST(LogTimestamp, DayOfYearAndUtcTime) {
    ManualClock clock;
    // The local time differs from UTC, so a stamp taken from the wrong one would fail the checks.
    clock.local = WallTime{2004, 10, 12, 12, 30, 5, 987};  // never used
    struct Case {
        WallTime utc;
        const char* text;
    };
    // The day of the year is three digits counted from 001, and a leap year reaches 366.
    const Case cases[] = {
        {{2004, 10, 12, 10, 30, 5, 987}, "286 10:30:05.987 "},
        {{2005, 1, 1, 0, 0, 0, 0}, "001 00:00:00.000 "},
        {{2004, 12, 31, 23, 59, 59, 999}, "366 23:59:59.999 "},  // leap year
        {{2005, 12, 31, 1, 2, 3, 4}, "365 01:02:03.004 "},
    };
    for (const Case& c : cases) {
        clock.utc = c.utc;
        EXPECT_EQ(LogTimestamp(0, clock), c.text);
        // A zero or negative time makes the stamp use the clock's UTC time.
        EXPECT_EQ(LogTimestamp(-5, clock), c.text);
    }
    // A given time (seconds since the epoch) is shown in UTC with 0 ms.
    EXPECT_EQ(LogTimestamp(1104537598, clock), "366 23:59:58.000 ");
    // One second after the epoch falls on day 001.
    EXPECT_EQ(LogTimestamp(1, clock), "001 00:00:01.000 ");
}

class DiagnosticLogTest : public ::testing::Test {
protected:
    // Fixing UTC here makes every stamped line start "286 10:30:05.250 ".
    DiagnosticLogTest() { clock.utc = WallTime{2004, 10, 12, 10, 30, 5, 250}; }
    std::filesystem::path file() const { return dir.path() / "kavrel.log"; }

    TempDir dir;
    ManualClock clock;
    DiagnosticLog log{clock};
};

TEST_F(DiagnosticLogTest, OffByDefaultAndCreatesNoFile) {
    EXPECT_FALSE(log.IsEnabled());
    log.Write("RX: something");
    log.Write("", false);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(DiagnosticLogTest, LineFormats) {
    log.Enable(file());
    EXPECT_TRUE(log.IsEnabled());
    // A stamped line gets the stamp and ": "; a line feed is added only when the text lacks one,
    // and an empty text still makes a line.
    log.Write("Sending: $PTLX,100,B,*4F\r\n");  // already ends in a line feed
    log.Write("");                              // still a line
    log.Write("plain", false);
    log.Write("done\n", false);
    log.Write("", false);
    EXPECT_EQ(TempDir::Read(file()),
              "286 10:30:05.250 : Sending: $PTLX,100,B,*4F\r\n"
              "286 10:30:05.250 : \n"
              "plain\n"
              "done\n"
              "\n");
}

TEST_F(DiagnosticLogTest, AppendsToAnExistingFileAndHoldsNothingOpen) {
    { std::ofstream(file()) << "earlier run\n"; }
    log.Enable(file());
    log.Write("one", false);
    // The log appends to the file that is already there.
    EXPECT_EQ(TempDir::Read(file()), "earlier run\none\n");
    // Removed between lines (say, by the operator): the next line starts a new file.
    std::filesystem::remove(file());
    // The file is opened again for each write, so a removed file is made anew.
    log.Write("two", false);
    EXPECT_EQ(TempDir::Read(file()), "two\n");
    // A file that cannot be opened loses the line silently.
    log.Enable(dir.path() / "missing-folder" / "x.log");
    log.Write("lost");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing-folder"));
}

TEST_F(DiagnosticLogTest, LinesFromSeveralThreadsNeverInterleave) {
    log.Enable(file());
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i) {
                log.Write("thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                          std::string(100, static_cast<char>('a' + t)));
            }
        });
    }
    for (auto& th : threads) th.join();

    std::istringstream in(TempDir::Read(file()));
    // The whole line must match, and \2{99} needs 99 more copies of the first filler letter, so a
    // line mixed from two threads fails.
    const std::regex whole(R"(286 10:30:05\.250 : thread (\d) line \d+ ([a-d])\2{99})");
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
        // The filler letter must belong to the thread number in the same line.
        EXPECT_EQ(m[2].str()[0], 'a' + std::stoi(m[1].str()));
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

TEST(DefaultLogPath, BesideTheProgramWhenWritableElseInTheUserDataFolder) {
    TempDir dir;
    EXPECT_EQ(DefaultLogPath(dir.path() / "kavrel"), dir.path() / "kavrel.log");
    // The program's extension is dropped and ".log" is put beside it.
    EXPECT_EQ(DefaultLogPath(dir.path() / "kavrel.exe"), dir.path() / "kavrel.log");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "kavrel.log"));  // the probe leaves nothing

    // XDG_DATA_HOME is saved and restored, so the variable is left as it was found.
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
    // The program's folder does not exist, so the path falls back to the user data folder.
    const auto path = DefaultLogPath(dir.path() / "no-such-folder" / "kavrel");
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(path, dir.path() / "data" / "Kavrel" / "kavrel.log");
    // The fallback folder is created.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data" / "Kavrel"));
}

}  // namespace
}  // namespace kavrel
