/*
 * Tests RecordFileReader::Scan. It reads a file through a buffer of a chosen size and reports each
 * sentence with its file offset to a ScannedSentenceSink, and each run of other bytes as garbage
 * with offset and length. Collected keeps both callbacks in arrival order. The fixture writes into
 * a per-process temporary directory that is removed after each test.
 */
#include "core/record/record_file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kavrel {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct Collected : ScannedSentenceSink {
    std::vector<std::pair<std::uint64_t, std::string>> sentences;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> garbage;
    // The bytes are copied into a std::string at once, so the test does not depend on how long the
    // reader keeps them.
    void OnSentence(const ScannedSentence& s) override {
        sentences.emplace_back(s.offset, std::string(s.bytes));
    }
    void OnGarbage(const GarbageRun& g) override { garbage.emplace_back(g.offset, g.length); }
};

class RecordFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kavrel-reader-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    fs::path dir;
};

TEST_F(RecordFileReaderTest, SentencesStraddlingBufferRefillsKeepTheirOffsets) {
    // A 7-byte buffer makes every sentence straddle several reads.
    const std::string a = "$PTLX,111,A,\0,*\r,*00\r\n"s;
    const std::string b = "$PTLX,151,10/12/04,*00\r\n";
    // The last sentence has no CR LF but is still reported as a sentence.
    const fs::path p = Write("a.znt", "junk" + a + b + "$PTLX,152,x,*00");
    // A 7-byte buffer.
    RecordFileReader reader(7);
    Collected got;
    const FileScanResult r = reader.Scan(p.string(), got);
    ASSERT_TRUE(r.ok) << r.error;
    // The byte count covers the whole file, junk included.
    EXPECT_EQ(r.bytes, fs::file_size(p));
    using Sentences = std::vector<std::pair<std::uint64_t, std::string>>;
    EXPECT_EQ(got.sentences,
              (Sentences{{4, a}, {4 + a.size(), b}, {4 + a.size() + b.size(), "$PTLX,152,x,*00"}}));
    // Only the four junk bytes at offset 0 count as garbage.
    EXPECT_EQ(got.garbage, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 4}}));
}

TEST_F(RecordFileReaderTest, UnreadableFilesGiveTheSystemsReason) {
    RecordFileReader reader;
    Collected got;
    const FileScanResult missing = reader.Scan((dir / "missing.znt").string(), got);
    EXPECT_FALSE(missing.ok);
    // The error is the system's text alone, without the path.
    EXPECT_EQ(missing.error, "No such file or directory");
    const FileScanResult directory = reader.Scan(dir.string(), got);
    EXPECT_FALSE(directory.ok);
    EXPECT_EQ(directory.error, "Is a directory");
    // A FIFO with no writer would block the scan for ever.
    const fs::path fifo = dir / "fifo.znt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const FileScanResult pipe = reader.Scan(fifo.string(), got);
    EXPECT_FALSE(pipe.ok);
    EXPECT_EQ(pipe.error, "not a regular file");
    // None of the failed scans delivered a sentence.
    EXPECT_TRUE(got.sentences.empty());
}

}  // namespace
}  // namespace kavrel
