/*
 * Exercises the file recorder against a real temporary folder with a manual clock, so every file
 * name comes from the fixed local time 2004-10-12 10:30:05, giving the base 20041012103005. Each
 * test starts a recording, writes records and stops, then reads the files back. The checks cover
 * names, suffixes for starts in the same second, splitting at a size limit, a write that fails
 * part-way, and a folder that cannot be created. The fixture gives each test its own empty folder
 * and deletes it afterwards.
 */
#include "core/record/recorder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kavrel {
namespace {

namespace fs = std::filesystem;

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep the folders of parallel runs and of different tests
        // apart; remove_all then clears anything an earlier crashed run left behind.
        dir = fs::temp_directory_path() /
              ("kavrel-recorder-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        clock.local = WallTime{2004, 10, 12, 10, 30, 5, 0};
        // The folder is given with a trailing slash, and the expected paths below join it with the
        // bare file name.
        settings.folder = dir.string() + "/";
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string Path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
    ManualClock clock;
    RecorderSettings settings;
};

TEST_F(RecorderTest, PlainFileCarriesHeaderRepliesThenRecords) {
    Recorder rec(clock);
    // The empty reply adds no bytes, so the 48 bytes checked below are three 16-byte sentences:
    // two replies and one record.
    ASSERT_EQ(rec.StartRecording(settings, {"$PTLX,101,A*00\r\n", "", "$PTLX,105,C*00\r\n"}), 0);
    EXPECT_EQ(rec.BaseName(), Path("20041012103005.znt"));
    EXPECT_TRUE(rec.WriteRecord("$PTLX,111,x*00\r\n"));
    EXPECT_EQ(rec.CurrentRecordFileSize(), 48u);
    EXPECT_TRUE(rec.StopRecording());
    EXPECT_FALSE(rec.IsRecording());
    // Once stopped, the size reads 0 and later records are refused with false.
    EXPECT_EQ(rec.CurrentRecordFileSize(), 0u);
    EXPECT_FALSE(rec.WriteRecord("late"));
    EXPECT_EQ(Slurp(Path("20041012103005.znt")),
              "$PTLX,101,A*00\r\n$PTLX,105,C*00\r\n$PTLX,111,x*00\r\n");
}

TEST_F(RecorderTest, SameSecondNeverTruncatesTheFirstRecording) {
    Recorder rec(clock);
    ASSERT_EQ(rec.StartRecording(settings, {}), 0);
    rec.WriteRecord("first\r\n");
    rec.StopRecording();
    ASSERT_EQ(rec.StartRecording(settings, {}), 0);
    rec.WriteRecord("second\r\n");
    rec.StopRecording();
    // With splitting on, the third start in the same second gets both the _3 suffix and the -1
    // part number.
    settings.autoSplit = true;  // a split series of the same second too
    ASSERT_EQ(rec.StartRecording(settings, {}), 0);
    rec.StopRecording();

    EXPECT_EQ(Slurp(Path("20041012103005.znt")), "first\r\n");
    EXPECT_EQ(Slurp(Path("20041012103005_2.znt")), "second\r\n");
    EXPECT_TRUE(fs::exists(Path("20041012103005_3-1.znt")));
    EXPECT_EQ(rec.FilesCreated().size(), 3u);
}

TEST_F(RecorderTest, SplitsAtTheLimitWithTheNextFileCreatedEarly) {
    settings.autoSplit = true;
    // 1 MB gives a limit of 1024 * 1024 bytes.
    settings.autoSizeMb = 1;
    std::vector<std::string> switched;
    Recorder rec(clock);
    rec.onFileSwitched = [&](const std::string& name) { switched.push_back(name); };
    ASSERT_EQ(rec.StartRecording(settings, {"HEADER\r\n"}), 0);
    const std::string file1 = Path("20041012103005-1.znt");
    const std::string file2 = Path("20041012103005-2.znt");
    EXPECT_EQ(rec.ActiveFileName(), file1);
    EXPECT_FALSE(fs::exists(Path("20041012103005.znt")));

    const std::string kb(1024, 'x');  // one-kilobyte records
    // Bring file -1 to 924 KB and a bit: not yet within 100 KB of the limit.
    rec.WriteRecord(std::string(924 * 1024 - 8, 'x'));
    ASSERT_EQ(rec.CurrentRecordFileSize(), 924u * 1024);
    rec.WriteRecord(kb);  // finds 924 KB: no early creation
    EXPECT_FALSE(fs::exists(file2));
    // The next file is made once the size found before a write leaves under 100 KB of room: 1024 -
    // 924 = 100 is not under, but 1024 - 925 = 99 is.
    rec.WriteRecord(kb);  // finds 925 KB: file -2 is made now, empty
    EXPECT_TRUE(fs::exists(file2));
    EXPECT_EQ(fs::file_size(file2), 0u);
    while (rec.CurrentRecordFileSize() < 1024u * 1024) rec.WriteRecord(kb);
    // Reaching the limit exactly does not switch files; only the next record does.
    EXPECT_EQ(rec.FileNumber(), 1);
    rec.WriteRecord("NEXT\r\n");  // the first record after the limit goes to -2
    EXPECT_EQ(rec.FileNumber(), 2);
    EXPECT_EQ(switched, std::vector<std::string>{file2});
    rec.StopRecording();

    EXPECT_EQ(fs::file_size(file1), 1024u * 1024);
    EXPECT_EQ(Slurp(file2), "NEXT\r\n");
    EXPECT_EQ(Slurp(file1).rfind("HEADER", 0), 0u);  // headers only at the top of -1
}

TEST_F(RecorderTest, FailedWriteStopsWithTheFileWholeAndReportsIt) {
    // The process may not grow a file past 20000 bytes: the write that
    // crosses it fails part-way, as a full disk would make it.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that crossing the size limit makes the write fail with an error
    // instead of ending the test process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    lim.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);

    std::vector<std::string> failures;
    Recorder rec(clock);
    rec.onWriteFailure = [&](const std::string& why) { failures.push_back(why); };
    ASSERT_EQ(rec.StartRecording(settings, {}), 0);
    const std::string sentence = "$PTLX,111," + std::string(290, 'a') + "*00\r\n";  // 305 bytes
    int written = 0;
    while (rec.WriteRecord(sentence)) ++written;
    // The limits are restored right after the loop, so the checks below and later tests run
    // uncapped.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // 20000 / 305 = 65 whole records, or 19825 bytes; the 66th would end at 20130, so it is the
    // write that fails.
    EXPECT_EQ(written, 20000 / 305);
    EXPECT_FALSE(rec.IsRecording());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("20041012103005.znt"), std::string::npos);
    // The file holds only whole records, with no part of the failed one.
    EXPECT_EQ(fs::file_size(Path("20041012103005.znt")), static_cast<std::uintmax_t>(written) * 305);
    EXPECT_FALSE(rec.WriteRecord(sentence));
}

TEST_F(RecorderTest, UnwritableFolderFailsToStart) {
    // This subfolder is never created, so the recorder has no place to open its file.
    settings.folder = (dir / "missing" / "").string();
    Recorder rec(clock);
    EXPECT_EQ(rec.StartRecording(settings, {}), Recorder::kCreateFailed);
    EXPECT_FALSE(rec.IsRecording());
    EXPECT_NE(rec.LastError().find("missing"), std::string::npos);
}

}  // namespace
}  // namespace kavrel
