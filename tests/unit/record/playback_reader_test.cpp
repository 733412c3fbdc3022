/*
 * Tests PlaybackReader, which opens a recording and hands out one sentence per Next call. The
 * fixture writes bytes to a temporary file named after the process id and removes it afterwards.
 * PlayAll collects sentences, passes over kLooped steps and stops at any other step, with a
 * 100-step guard so a reader that never ends cannot hang the test. The tests cover skipped junk
 * and fragments, the 1000-byte cut, looping, refused non-regular files, a file much larger than
 * one read, and seeking with progress.
 */
#include "core/record/playback_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace kavrel {
namespace {

namespace fs = std::filesystem;

class PlaybackReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps parallel test runs apart.
        path =
            (fs::temp_directory_path() / ("kavrel-playback-" + std::to_string(::getpid()) + ".znt"))
                .string();
    }
    void TearDown() override { fs::remove(path); }
    // Binary mode writes CR LF and control bytes unchanged.
    void Write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::vector<std::string> PlayAll(PlaybackReader& r, bool loop = false) {
        std::vector<std::string> out;
        std::string s;
        for (int guard = 0; guard < 100; ++guard) {
            const auto step = r.Next(s, loop);
            if (step == PlaybackReader::Step::kSentence)
                out.push_back(s);
            else if (step != PlaybackReader::Step::kLooped)
                break;
        }
        return out;
    }
    std::string path;
};

TEST_F(PlaybackReaderTest, PlaysEverySentenceInOrderSkippingWhatLiesBetween) {
    const std::string a = "$PTLX,101,!,HW1,FW2,*00\r\n";
    const std::string shortOne = "$PTLX,1\r\n";  // 9 bytes: dropped
    const std::string last =
        "$PTLX,152,10/12/04,10:30:07,x,*00\r\n";  // under 50 bytes, last in file
    // The junk, the two control bytes, the 9-byte fragment and the trailing text without CR LF
    // must all be skipped.
    Write("junk" + a + "\x01\x02" + shortOne + a + last + "$PTLX,cut-off-without-crlf");
    PlaybackReader r;
    ASSERT_TRUE(r.Open(path));
    EXPECT_EQ(PlayAll(r), (std::vector<std::string>{a, a, last}));
    EXPECT_EQ(r.SentencesPlayed(), 3u);
}

TEST_F(PlaybackReaderTest, OverlongSentenceIsCutToAThousandBytes) {
    // 1510 bytes before the star; only the first 1000 bytes of the sentence are handed out.
    Write("$PTLX,111," + std::string(1500, 'x') + "*00\r\n");
    PlaybackReader r;
    ASSERT_TRUE(r.Open(path));
    const auto played = PlayAll(r);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].size(), 1000u);
}

TEST_F(PlaybackReaderTest, LoopsWhenAskedButNotOnAFileWithoutSentences) {
    const std::string a = "$PTLX,107,A,*00\r\n";
    Write(a);
    PlaybackReader r;
    ASSERT_TRUE(r.Open(path));
    std::string s;
    EXPECT_EQ(r.Next(s, true), PlaybackReader::Step::kSentence);
    // With looping on, the end of the file gives kLooped once, then play restarts at the first
    // sentence.
    EXPECT_EQ(r.Next(s, true), PlaybackReader::Step::kLooped);
    EXPECT_EQ(r.Next(s, true), PlaybackReader::Step::kSentence);
    EXPECT_EQ(s, a);

    // Reopening the same reader on a file without sentences must give kEnd even with looping on,
    // so it cannot loop for ever.
    Write("no sentence here at all");
    ASSERT_TRUE(r.Open(path));
    EXPECT_EQ(r.Next(s, true), PlaybackReader::Step::kEnd);
}

// A FIFO would block the open (or the first read) until some writer came;
// a directory would read as an empty file. Both are refused at once.
TEST_F(PlaybackReaderTest, OnlyRegularFilesAreOpened) {
    const std::string fifo = path + ".fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PlaybackReader r;
    EXPECT_FALSE(r.Open(fifo));
    EXPECT_EQ(r.Error(), fifo + ": not a regular file");
    // A failed Open leaves the reader closed.
    EXPECT_FALSE(r.IsOpen());
    fs::remove(fifo);

    const std::string dir = path + ".d";
    fs::create_directory(dir);
    EXPECT_FALSE(r.Open(dir));
    // The directory error carries the system's message after the path.
    EXPECT_EQ(r.Error(), dir + ": Is a directory");
    fs::remove(dir);

    Write("$PTLX,101,!,HW1,FW2,*00\r\n");
    // After both refusals the same reader still opens a regular file.
    EXPECT_TRUE(r.Open(path));
}

TEST_F(PlaybackReaderTest, MissingFileIsAClearError) {
    PlaybackReader r;
    EXPECT_FALSE(r.Open(path + ".missing"));
    EXPECT_NE(r.Error().find("No such file"), std::string::npos);
    std::string s;
    // Next on a reader whose Open failed just reports the end.
    EXPECT_EQ(r.Next(s, false), PlaybackReader::Step::kEnd);
}

TEST_F(PlaybackReaderTest, LargeFileStreamsThroughTheFixedBuffer) {
    // Far more sentences than one read chunk holds, with sentences straddling
    // chunk edges.
    std::string bytes;
    // Each sentence is 35 to 39 bytes, so the file is hundreds of kilobytes.
    for (int i = 0; i < 20000; ++i)
        bytes += "$PTLX,152,01/01/05,00:00:00," + std::to_string(i) + ",*00\r\n";
    Write(bytes);
    PlaybackReader r;
    ASSERT_TRUE(r.Open(path));
    std::string s;
    int n = 0;
    std::string lastSeen;
    while (r.Next(s, false) == PlaybackReader::Step::kSentence) {
        ++n;
        lastSeen = s;
    }
    EXPECT_EQ(n, 20000);
    EXPECT_EQ(lastSeen, "$PTLX,152,01/01/05,00:00:00,19999,*00\r\n");
}

TEST_F(PlaybackReaderTest, SeekGoesOnFromTheNextWholeSentenceAndReportsProgress) {
    const std::string a = "$PTLX,101,A,HW1,FW2,*00\r\n";
    const std::string b = "$PTLX,102,B,HW1,FW2,*00\r\n";
    const std::string c = "$PTLX,103,C,HW1,FW2,*00\r\n";
    Write(a + b + c);
    PlaybackReader r;
    ASSERT_TRUE(r.Open(path));
    // The three sentences are the same length, so the size is three times a's.
    EXPECT_EQ(r.FileSize(), a.size() * 3);
    std::string s;
    struct Case {
        std::uint64_t offset;
        std::string first;  // the sentence that plays next
    };
    const Case cases[] = {
        {0, a},                 // the start of a sentence is that sentence
        {1, b},                 // inside a: a is cut, b is next
        {a.size() - 1, b},      // on a's LF
        {a.size(), b},          // exactly at b's '$'
        {a.size() + 3, c},      // inside b's "$PTLX"
        {2 * a.size() + 9, ""}  // inside c, the last: nothing left
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(r.Seek(k.offset)) << k.offset;
        // Right after Seek, Position is the requested offset itself.
        EXPECT_EQ(r.Position(), k.offset);
        const auto step = r.Next(s, false);
        if (k.first.empty()) {
            EXPECT_EQ(step, PlaybackReader::Step::kEnd) << k.offset;
            continue;
        }
        ASSERT_EQ(step, PlaybackReader::Step::kSentence) << k.offset;
        EXPECT_EQ(s, k.first) << k.offset;
        // Progress is the byte just past the sentence handed out.
        EXPECT_EQ(r.Position(), (k.first == a ? 1 : k.first == b ? 2 : 3) * a.size());
    }
    // One byte past the end of the file is refused.
    EXPECT_FALSE(r.Seek(r.FileSize() + 1));
}

}  // namespace
}  // namespace kavrel
