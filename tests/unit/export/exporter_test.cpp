/*
 * Tests for the export path. RunExport writes each format from a recorded survey file, and a
 * cancelled export leaves no files. The tests also cover SEG-Y part naming, the text escaping and
 * number formatting helpers, and OutputFile, which keeps output away from its final name until
 * Publish. The fixture writes 50 ping and position pairs into a per-process temporary folder and
 * removes the folder afterwards. The first 25 pings have range 50 and the rest range 80, which is
 * what splits the SEG-Y output in two.
 */
#include "core/export/exporter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/export/export_text.h"
#include "core/export/output_file.h"
#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

namespace fs = std::filesystem;

class ExporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps concurrently running test processes apart.
        dir = fs::temp_directory_path() / ("kavrel-export-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        input = (dir / "in.znt").string();
        std::ofstream file(input, std::ios::binary);
        for (int i = 0; i < 50; ++i) {
            // Each ping is followed by its position record. The range change after ping 25 gives
            // the export two ranges.
            file << CompleteRawSentence("$PTLX,111,A,7,100,M," + std::to_string(i < 25 ? 50 : 80) +
                                        ",30,0," + std::string(200, '\x35'))
                 << CompleteSentence(
                        "$PTLX,151,06/15/25,12:00:01.00, 43.000000000,-70.000000000, 90.0, 4.5,");
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    // Sorting makes the listing independent of directory iteration order.
    std::vector<std::string> OutputFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "out")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    std::string input;
};

class CancelAfter final : public ExportProgress {
public:
    explicit CancelAfter(int calls) : calls_(calls) {}
    // The count is decremented before the test, so the export stops on the calls-th progress
    // check: with 1, at the very first.
    bool Continue(std::uint64_t, std::uint64_t) override { return --calls_ > 0; }

private:
    int calls_;
};

TEST_F(ExporterTest, OnlyACompleteExportLeavesFiles) {
    fs::create_directories(dir / "out");
    for (const ExportFormat format : {ExportFormat::kSegy, ExportFormat::kCsv, ExportFormat::kGpx,
                                      ExportFormat::kKml, ExportFormat::kGeoJson}) {
        ExportRequest request;
        request.format = format;
        request.inputs = {input};
        request.output = (dir / "out" / "x").string();
        // Cancelled at the first check, and at the last one (all read).
        for (const int calls : {1, 3}) {
            CancelAfter cancel(calls);
            const ExportResult result = RunExport(request, &cancel);
            EXPECT_EQ(result.status, ExportResult::Status::kCancelled) << calls;
            // An empty folder after a cancel shows that partly written outputs are removed.
            EXPECT_TRUE(OutputFolder().empty()) << ExportFormatName(format) << " " << calls;
        }
        const ExportResult done = RunExport(request);
        ASSERT_EQ(done.status, ExportResult::Status::kOk) << done.error;
        EXPECT_EQ(done.pings, 50u);
        // Two ranges make two SEG-Y files; the others are one file.
        EXPECT_EQ(OutputFolder().size(), format == ExportFormat::kSegy ? 2u : 1u)
            << ExportFormatName(format);
        // The folder is recreated empty so that each format's file count is checked on its own.
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
    }
}

TEST(SegyPartPathTest, NumbersGoBeforeTheExtension) {
    // Part 1 keeps the plain path, and later parts put -N before the extension.
    EXPECT_EQ(SegyWriter::PartPath("a/survey.sgy", 1), "a/survey.sgy");
    EXPECT_EQ(SegyWriter::PartPath("a/survey.sgy", 3), "a/survey-3.sgy");
    // A dot in a directory name is not treated as an extension, and neither is a leading dot.
    EXPECT_EQ(SegyWriter::PartPath("a.b/survey", 2), "a.b/survey-2");
    EXPECT_EQ(SegyWriter::PartPath(".hidden", 2), ".hidden-2");
}

TEST(ExportTextTest, RecordTextBecomesValidUtf8WithMarkupEscaped) {
    std::string xml;
    // 0xE9 on its own is not valid UTF-8, so it is rewritten as the two bytes for é. Control byte
    // 0x01 becomes a space.
    AppendXmlText(xml, "caf\xe9 <a> & \"b\"\x01");
    EXPECT_EQ(xml, "caf\xc3\xa9 &lt;a&gt; &amp; &quot;b&quot; ");
    std::string json;
    // Quotes and backslashes are escaped, 0x01 becomes a space after the existing one, and the
    // whole string is wrapped in quotes.
    AppendJsonString(json, "say \"hi\" \\ \x01");
    EXPECT_EQ(json, "\"say \\\"hi\\\" \\\\  \"");
}

TEST(ExportTextTest, NumbersAndTimesAreFixedWhateverTheirSize) {
    std::string out;
    AppendFixed(out, -70.09905, 7);
    out += ' ';
    // NaN is written as 0.00 at the requested precision.
    AppendFixed(out, 0.0 / 0.0, 2);
    out += ' ';
    AppendIsoTime(out, WallTime{2099, 12, 31, 23, 59, 58, 0});
    EXPECT_EQ(out, "-70.0990500 0.00 2099-12-31T23:59:58Z");
}

TEST(OutputFileTest, NothingUnderTheFinalNameUntilPublished) {
    const fs::path dir = fs::temp_directory_path() / ("kavrel-out-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "x.csv").string();
    {
        OutputFile out;
        ASSERT_TRUE(out.Open(path));
        // 10 bytes beyond the buffer size force a flush to disk, yet nothing appears under the
        // final name.
        ASSERT_TRUE(out.Write(std::string(OutputFile::kBufferBytes + 10, 'a')));
        EXPECT_FALSE(fs::exists(path));
        ASSERT_TRUE(out.Close());
        EXPECT_FALSE(fs::exists(path));
    }  // dropped unpublished: removed
    // Destroying an unpublished file removes its temporary data as well.
    EXPECT_TRUE(fs::is_empty(dir));
    {
        OutputFile out;
        ASSERT_TRUE(out.Open(path));
        ASSERT_TRUE(out.Write("abc"));
        ASSERT_TRUE(out.Close());
        ASSERT_TRUE(out.Publish());
    }
    EXPECT_EQ(fs::file_size(path), 3u);
    // Publishing leaves exactly one entry, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    OutputFile missing;
    // A missing parent folder makes Open fail with an error message.
    EXPECT_FALSE(missing.Open((dir / "no" / "x.csv").string()));
    EXPECT_NE(missing.Error().find("cannot create"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kavrel
