/*
 * Checks PaperRollChannel, which writes each print line as rows of a grey PNG file, called a roll.
 * The constructor takes a callback that maps a roll number, counted from 1, to a file path;
 * Rolls() lists the files written so far. The fixture's callback reads the member `run`, so a test
 * can change the name prefix between Opens. Results are checked by reading the PNGs back with
 * ReadGreyPng.
 */
#include "core/printer/paper_roll_channel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "png_test_reader.h"
#include "support/temp_dir.h"

namespace kavrel {
namespace {

class PaperRollTest : public ::testing::Test {
protected:
    // Builds names like "run0-roll-1.png" inside the fixture's temporary folder.
    std::string Path(int run, int roll) const {
        return (dir.path() /
                ("run" + std::to_string(run) + "-roll-" + std::to_string(roll) + ".png"))
            .string();
    }
    TempDir dir;
    int run = 0;
    // Declared after `dir` and `run`, so both exist before the channel can call Path. The lambda
    // reads `run` at call time, not at construction.
    PaperRollChannel roll{[this](int n) { return Path(run, n); }};
};

// A line with repeat 2 becomes two identical rows. A 100-byte line on a 1728-dot roll leaves the
// rest of its row at 255, which is paper.
TEST_F(PaperRollTest, EachRepeatIsARowOfTheLinesGreyLevels) {
    ASSERT_EQ(roll.Open(0), kPrinterOk);
    std::vector<std::uint8_t> a(kNarrowLineWidth);
    // std::iota on bytes wraps, so dot x holds x % 256, as the loop below expects.
    std::iota(a.begin(), a.end(), 0);
    const std::vector<std::uint8_t> b(100, 7);  // short: the rest stays paper
    const PrintLine first{kNarrowLineWidth, 2, a.data()};
    const PrintLine second{100, 1, b.data()};
    ASSERT_EQ(roll.WriteLine(&first), kPrinterOk);
    ASSERT_EQ(roll.WriteLine(&second), kPrinterOk);
    ASSERT_EQ(roll.Close(), kPrinterOk);

    const test::GreyImage image = test::ReadGreyPng(Path(0, 1));
    ASSERT_TRUE(image.ok);
    // PNG colour type 0 is plain greyscale.
    EXPECT_EQ(image.colourType, 0);
    ASSERT_EQ(image.width, 1728);
    ASSERT_EQ(image.height, 3);
    for (int x = 0; x < 1728; ++x) {
        ASSERT_EQ(image.At(x, 0), x % 256) << x;
        ASSERT_EQ(image.At(x, 1), x % 256) << x;
        ASSERT_EQ(image.At(x, 2), x < 100 ? 7 : 255) << x;
    }
}

// 2001 wide lines with repeat 10 give 20010 rows. The first roll stops at 20000 and the second
// takes the last 10. Reopening with run 1 closes that roll and restarts numbering at 1 under the
// new prefix, now at the narrow 1728-dot width.
TEST_F(PaperRollTest, ANewRollEvery20000RowsAndAtEveryStart) {
    ASSERT_EQ(roll.Open(1), kPrinterOk);
    const std::vector<std::uint8_t> dots(kWideLineWidth, 0);
    const PrintLine line{kWideLineWidth, 10, dots.data()};
    for (int i = 0; i < 2001; ++i) ASSERT_EQ(roll.WriteLine(&line), kPrinterOk);
    run = 1;
    ASSERT_EQ(roll.Open(0), kPrinterOk);  // a restart finishes the roll
    const PrintLine narrow{kNarrowLineWidth, 1, dots.data()};
    ASSERT_EQ(roll.WriteLine(&narrow), kPrinterOk);
    ASSERT_EQ(roll.Close(), kPrinterOk);

    const std::vector<std::string> expected = {Path(0, 1), Path(0, 2), Path(1, 1)};
    EXPECT_EQ(roll.Rolls(), expected);
    const int heights[] = {20000, 10, 1};
    const int widths[] = {3552, 3552, 1728};
    for (int i = 0; i < 3; ++i) {
        const test::GreyImage image = test::ReadGreyPng(expected[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(image.ok) << expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(image.height, heights[i]);
        EXPECT_EQ(image.width, widths[i]);
    }
}

// Opening without writing leaves the folder empty. FinishOutput after one line closes that roll so
// it can be read, and the next WriteLine starts roll 2.
TEST_F(PaperRollTest, NoLinesNoFileAndFinishingMakesTheRollReadable) {
    ASSERT_EQ(roll.Open(0), kPrinterOk);
    ASSERT_EQ(roll.FinishOutput(), kPrinterOk);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    const std::vector<std::uint8_t> dots(10, 3);
    const PrintLine line{10, 1, dots.data()};
    ASSERT_EQ(roll.WriteLine(&line), kPrinterOk);
    ASSERT_EQ(roll.FinishOutput(), kPrinterOk);  // printing switched off
    EXPECT_TRUE(test::ReadGreyPng(Path(0, 1)).ok);
    ASSERT_EQ(roll.WriteLine(&line), kPrinterOk);  // on again: the next roll
    ASSERT_EQ(roll.Close(), kPrinterOk);
    EXPECT_EQ(roll.Rolls().size(), 2u);
    EXPECT_EQ(roll.GetStatusText(), kStatusReady);
}

// The folder in the path does not exist yet, so the first write fails as a paper fault. Once the
// folder is created, the same line succeeds. Rolls() then holds only roll-1, so the failed attempt
// did not use up a roll number.
TEST_F(PaperRollTest, UnwritableFolderIsAPaperFaultUntilItComesBack) {
    const auto folder = dir.path() / "later";
    PaperRollChannel roll2{
        [&folder](int n) { return (folder / ("roll-" + std::to_string(n) + ".png")).string(); }};
    ASSERT_EQ(roll2.Open(0), kPrinterOk);
    const std::uint8_t dot = 0;
    const PrintLine line{1, 1, &dot};
    EXPECT_EQ(roll2.WriteLine(&line), kPrinterLineFailed);
    EXPECT_EQ(roll2.GetStatusText(), kStatusPaperFault);
    EXPECT_FALSE(roll2.IsReady());
    std::filesystem::create_directories(folder);
    EXPECT_EQ(roll2.WriteLine(&line), kPrinterOk);
    EXPECT_EQ(roll2.GetStatusText(), kStatusReady);
    ASSERT_EQ(roll2.Close(), kPrinterOk);
    EXPECT_EQ(roll2.Rolls(), std::vector<std::string>{(folder / "roll-1.png").string()});
    // A null line is rejected with its own code, even after Close.
    EXPECT_EQ(roll2.WriteLine(nullptr), kPrinterMissingArgument);
}

}  // namespace
}  // namespace kavrel
