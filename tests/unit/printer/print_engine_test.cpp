/*
 * Checks PrintEngine, which takes a ThermalPrinter channel, a TextStripRenderer and Settings. The
 * tests change Settings after construction and the engine follows, so it reads them when used.
 * PrintSampleLine maps 800 samples onto the printer's line width with the chosen polarity, then
 * overlays a pending text strip or the scale grid. It sends the result once with the clamped
 * repeat count. Text strips come from RenderAnnotationText, from RenderRangeLabels when scale
 * lines are on, or from SetTextRaster, and they are laid over the echo one row per printed line.
 */
#include "core/printer/print_engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavrel {
namespace {

// Records every line it is handed, as the recorder would receive it.
class FakeChannel final : public ThermalPrinter {
public:
    // Copies the dots, because `line->data` points into the engine's own buffer.
    struct Sent {
        std::vector<std::uint8_t> dots;
        std::uint32_t repeat;
    };
    int openResult = kPrinterOk;
    int opens = 0;
    std::vector<Sent> sent;

    int Open(int printerType) override {
        ++opens;
        lineWidth_ = LineWidthForType(printerType);
        return openResult;
    }
    int WriteLine(const PrintLine* line) override {
        sent.push_back({{line->data, line->data + line->byteCount}, line->repeatCount});
        return kPrinterOk;
    }
    int WriteByte(std::uint8_t) override { return kPrinterOk; }
    bool IsReady() override { return true; }
    int WriteControl(std::uint8_t) override { return kPrinterOk; }
    int ReadStatus(std::uint8_t* s) override {
        *s = 0xFF;
        return kPrinterOk;
    }
};

// Hands back a strip whose rows are numbered (row r top-down holds r + 1 in
// every column but the last, which is paper), and notes what it was asked.
class FakeRenderer final : public TextStripRenderer {
public:
    std::vector<std::vector<TextStripItem>> calls;
    std::vector<TextStripStyle> styles;
    std::vector<std::uint8_t> RenderStrip(int width, int rows,
                                          const std::vector<TextStripItem>& items,
                                          const TextStripStyle& style) override {
        calls.push_back(items);
        styles.push_back(style);
        std::vector<std::uint8_t> p(static_cast<std::size_t>(width) * rows, 255);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c + 1 < width; ++c) {
                p[static_cast<std::size_t>(r) * width + c] = static_cast<std::uint8_t>(r + 1);
            }
        }
        return p;
    }
};

class PrintEngineTest : public ::testing::Test {
protected:
    // Scale lines off by default keeps the grid and label strips out of tests that do not ask for
    // them. scaleSource supplies the range and zoom window used for labels.
    PrintEngineTest() {
        settings.trc.scaleLines = false;
        engine.scaleSource = [this] { return scale; };
    }
    int Print(std::uint8_t sample = 0) {
        const std::vector<std::uint8_t> ping(800, sample);
        return engine.PrintSampleLine(ping.data(), 800, 0);
    }
    // Samples the dots at k times 20 % of the width. For 1728 dots that is 345, 691, 1036 and
    // 1382, which must all be black (0).
    static bool HasGridDots(const std::vector<std::uint8_t>& dots) {
        const int n = static_cast<int>(dots.size());
        for (int k = 1; k <= 4; ++k) {
            if (dots[static_cast<std::size_t>(k * (n * 0.2))] != 0) return false;
        }
        return true;
    }

    Settings settings;
    FakeChannel channel;
    FakeRenderer renderer;
    // Range 100, with a zoom window starting at 10 and 20 wide.
    PrintScale scale{100.0, 10.0, 20.0};
    PrintEngine engine{channel, renderer, settings};
};

// Each stored value is set just before a line is sent, so the engine must pick up the change for
// that same line.
TEST_F(PrintEngineTest, RepeatIsClampedToOneThroughTen) {
    ASSERT_TRUE(engine.StartPrinting());
    for (const auto& [stored, sent] : {std::pair{0, 1u}, {1, 1u}, {5, 5u}, {25, 10u}, {-3, 1u}}) {
        settings.trc.rasterRepeat = stored;
        Print();
        EXPECT_EQ(channel.sent.back().repeat, sent) << "stored " << stored;
    }
}

TEST_F(PrintEngineTest, LineWidthFollowsThePrinterType) {
    // Type 1 selects the wide 3552-dot head, while types 0 and 2 select 1728 dots. Each
    // StartPrinting reopens the channel with the current type.
    for (const auto& [type, width] : {std::pair{1, 3552}, {0, 1728}, {1, 3552}, {2, 1728}}) {
        settings.trc.thermalPrinterType = type;
        ASSERT_TRUE(engine.StartPrinting());
        Print();
        EXPECT_EQ(channel.sent.back().dots.size(), static_cast<std::size_t>(width));
    }
}

TEST_F(PrintEngineTest, DefaultPolarityPrintsStrongEchoesDark) {
    ASSERT_TRUE(engine.StartPrinting());
    // The default output is 255 minus the sample, so 200 prints as 55. With the inverted raster
    // the sample passes through unchanged.
    Print(200);
    EXPECT_EQ(channel.sent.back().dots[500], 55);
    settings.trc.invertRaster = true;  // "Display Negative Image"
    Print(200);
    EXPECT_EQ(channel.sent.back().dots[500], 200);
}

// After a failed open, lines are still accepted with kPrinterOk but never reach the channel.
TEST_F(PrintEngineTest, FailedStartSendsNothing) {
    channel.openResult = kPrinterCannotOpen;
    EXPECT_FALSE(engine.StartPrinting());
    EXPECT_EQ(Print(), kPrinterOk);
    EXPECT_TRUE(channel.sent.empty());
}

// Strips are overlaid, not inserted, so 4100 prints still send 4100 lines. The label line keeps
// its grid, the next kStripRows lines carry the strip in place of the grid, and the grid returns
// after them.
TEST_F(PrintEngineTest, LabelStripsFollowLinesAtTheIntervalAndReplaceTheGrid) {
    settings.trc.scaleLines = true;  // interval at its default, 2000
    ASSERT_TRUE(engine.StartPrinting());
    for (int i = 0; i < 4100; ++i) Print();
    ASSERT_EQ(channel.sent.size(), 4100u);
    EXPECT_EQ(renderer.calls.size(), 3u);  // after lines 0, 2000 and 4000
    for (const int start : {0, 2000, 4000}) {
        EXPECT_TRUE(HasGridDots(channel.sent[start].dots)) << start;
        for (int row = 0; row < kStripRows; ++row) {
            const auto& dots = channel.sent[static_cast<std::size_t>(start + 1 + row)].dots;
            EXPECT_FALSE(HasGridDots(dots)) << start << " + " << row;
            // Bottom row of the raster first: the strip's last row prints first.
            EXPECT_EQ(dots[10], kStripRows - row) << start << " + " << row;
        }
        EXPECT_TRUE(HasGridDots(channel.sent[start + 1 + kStripRows].dots)) << start;
    }
}

// With flipRaster on, row 0 goes out first and dot 10 reads 1, 2, and so on.
TEST_F(PrintEngineTest, FlippedStripsPrintTheirTopRowFirst) {
    settings.trc.flipRaster = true;
    ASSERT_TRUE(engine.StartPrinting());
    engine.RenderAnnotationText("EVENT 1", -1);
    for (int i = 0; i < kStripRows; ++i) Print();
    for (int row = 0; row < kStripRows; ++row) {
        EXPECT_EQ(channel.sent[static_cast<std::size_t>(row)].dots[10], row + 1);
    }
}

// A 4-by-2 strip: 255 counts as paper and lets the echo through, while any other value replaces
// it. Even 254 replaces it, not just black.
TEST_F(PrintEngineTest, PaperInTheStripLeavesTheEchoAndAnythingElseReplacesIt) {
    ASSERT_TRUE(engine.StartPrinting());
    std::vector<std::uint8_t> strip(4 * 2, 255);
    strip[1] = 254;
    strip[2] = 0;
    engine.SetTextRaster(strip.data(), 4, 2);
    // A sample of 100 at default polarity prints as 255 - 100 = 155.
    Print(100);  // echo dots are 155
    const auto& dots = channel.sent.back().dots;
    EXPECT_EQ(dots[0], 155);
    EXPECT_EQ(dots[1], 254);
    EXPECT_EQ(dots[2], 0);
    EXPECT_EQ(dots[3], 155);
    EXPECT_EQ(dots[4], 155);  // beyond the strip's width
    Print(100);
    Print(100);  // the strip has ended
    EXPECT_FALSE(engine.StripPending());
    EXPECT_EQ(channel.sent.back().dots[1], 155);
}

// With scale lines off, there is no grid and RenderRangeLabels renders nothing, but annotations
// still render, without a frame. The first printed line shows the strip's last row, which holds
// kStripRows.
TEST_F(PrintEngineTest, WithoutScaleLinesAnnotationsStillPrint) {
    ASSERT_TRUE(engine.StartPrinting());
    for (int i = 0; i < 3; ++i) Print();
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_FALSE(HasGridDots(channel.sent.back().dots));
    engine.RenderRangeLabels();
    EXPECT_TRUE(renderer.calls.empty());
    engine.RenderAnnotationText("MARK", -1);
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0][0].text, "MARK");
    EXPECT_FALSE(renderer.styles[0].frameFirst);
    Print();
    EXPECT_EQ(channel.sent.back().dots[10], kStripRows);
}

TEST_F(PrintEngineTest, IntervalBelowOneIsTheDefault) {
    settings.trc.scaleLines = true;
    for (const int stored : {0, -7}) {
        settings.trc.scaleLineInterval = stored;
        ASSERT_TRUE(engine.StartPrinting());
        renderer.calls.clear();
        // Labels after lines 0 and 2000, and their strip printed out.
        for (int i = 0; i < 2001 + kStripRows; ++i) Print();
        EXPECT_EQ(renderer.calls.size(), 2u) << stored;
    }
}

// With zoom off, the labels at 20 % and 80 % read 100 × 0.2 = 20 and 100 × 0.8 = 80. With zoom on,
// they read 10 + 20 × 0.2 = 14 and 10 + 20 × 0.8 = 26. The units setting changes only the suffix,
// not the numbers.
TEST_F(PrintEngineTest, LabelsShowRangeOrZoomWindowInTheSettingsUnits) {
    settings.trc.scaleLines = true;
    ASSERT_TRUE(engine.StartPrinting());
    struct Case {
        bool zoom;
        int units;
        const char* first;
        const char* last;
    };
    // Dots 345 and 1382 of 1728; range 100, zoom window 10 + 20.
    const Case cases[] = {
        {false, 0, "20.0 m", "80.0 m"},
        {false, 1, "20.0 ft", "80.0 ft"},
        {true, 0, "14.0 m", "26.0 m"},
    };
    for (const Case& c : cases) {
        settings.trc.printZoomData = c.zoom;
        settings.configuration.distanceUnits = c.units;
        engine.RenderRangeLabels();
        const auto& items = renderer.calls.back();
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[0].x, 345);
        EXPECT_EQ(items[0].text, c.first);
        EXPECT_EQ(items[3].x, 1382);
        EXPECT_EQ(items[3].text, c.last);
        EXPECT_TRUE(renderer.styles.back().frameFirst);
    }
}

TEST_F(PrintEngineTest, LineCountRestartsOnStartAndPlayback) {
    settings.trc.scaleLines = true;
    settings.trc.scaleLineInterval = 200;
    ASSERT_TRUE(engine.StartPrinting());
    for (int i = 0; i < 50; ++i) Print();
    EXPECT_EQ(renderer.calls.size(), 1u);
    engine.ResetLineCount();  // playback starts
    Print();
    EXPECT_EQ(renderer.calls.size(), 2u);
    for (int i = 0; i < kStripRows; ++i) Print();
    ASSERT_TRUE(engine.StartPrinting());
    Print();
    EXPECT_EQ(renderer.calls.size(), 3u);
}

}  // namespace
}  // namespace kavrel
