/*
 * Tests that DepthOutput::Compose turns one depth reading into one line in the chosen format: DPT,
 * DBT, the PMC chart recorder line or ZANT. It returns an empty string for off, an unknown choice
 * or units, or a depth that is not finite or too large for its field. The chart recorder line's
 * first character reports a pending mark or a lost bottom, and only that line clears the mark flag
 * passed by reference.
 */
#include "core/nav/depth_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kavrel {
namespace {

// Unit codes as the cases pass them. DPT, DBT and PMC give no line for any other code, while ZANT
// writes any code but metres as feet.
constexpr int kMetres = 0;
constexpr int kFeet = 1;

DepthOutputInputs Depth(double depth, int units) {
    DepthOutputInputs in;
    in.depth = depth;
    in.units = units;
    in.navTime = WallTime{2094, 3, 23, 12, 35, 19, 0};
    // The position reaches ZANT in degrees and minutes: 48.1173 gives N48.07.0380, since 0.1173 ×
    // 60 = 7.038, and -11.5166666667 gives W011.31.0000.
    in.latitude = 48.1173;
    in.longitude = -11.5166666667;
    in.channel = 'B';
    return in;
}

TEST(DepthOutputTest, LinesOfEachFormat) {
    // Depth fields are right-aligned to one decimal. 40 ft gives 12.2 m (40 × 0.3048 = 12.192).
    // DBT adds fathoms, so 10 m gives 32.8 ft and 5.5 fathoms (10 / 1.8288 = 5.47). In ZANT the
    // last field is A for a depth and V for zero, and only the time of day appears.
    const struct {
        const char* name;
        int choice;
        double depth;
        int units;
        std::string line;
    } cases[] = {
        {"DPT, metres", kDepthOutputDpt, 12.34, kMetres, "$SDDPT,   12.3,  0.0*47\r\n"},
        {"DPT, feet turned into metres", kDepthOutputDpt, 40.0, kFeet,
         "$SDDPT,   12.2,  0.0*46\r\n"},
        {"DBT, metres", kDepthOutputDbt, 10.0, kMetres,
         "$SDDBT,   32.8,f,  10.0,M,   5.5,F*0E\r\n"},
        {"DBT, feet", kDepthOutputDbt, 40.0, kFeet, "$SDDBT,   40.0,f,  12.2,M,   6.7,F*02\r\n"},
        {"PMC, metres", kDepthOutputPmc, 12.34, kMetres, " DT   12.3 MT\r\n"},
        {"PMC, feet", kDepthOutputPmc, 3.5, kFeet, " DT   3.5 FT\r\n"},
        {"ZANT", kDepthOutputZant, 12.34, kMetres,
         "$SDZNT,12:35:19,N48.07.0380,W011.31.0000,B,12.3,M,A\r\n"},
        {"ZANT, feet", kDepthOutputZant, 3.5, kFeet,
         "$SDZNT,12:35:19,N48.07.0380,W011.31.0000,B,3.5,F,A\r\n"},
        {"ZANT, no depth", kDepthOutputZant, 0.0, kMetres,
         "$SDZNT,12:35:19,N48.07.0380,W011.31.0000,B,0.0,M,V\r\n"},
        {"ZANT, any units but metres say feet", kDepthOutputZant, 3.5, 7,
         "$SDZNT,12:35:19,N48.07.0380,W011.31.0000,B,3.5,F,A\r\n"},
        {"DPT, units unknown", kDepthOutputDpt, 12.34, 2, ""},
        {"DBT, units unknown", kDepthOutputDbt, 12.34, -1, ""},
        {"PMC, units unknown", kDepthOutputPmc, 12.34, 2, ""},
        {"off", kDepthOutputOff, 12.34, kMetres, ""},
        {"unknown choice", 5, 12.34, kMetres, ""},
        {"depth not a number", kDepthOutputDpt, std::nan(""), kMetres, ""},
        {"depth infinite", kDepthOutputZant, std::numeric_limits<double>::infinity(), kMetres, ""},
        {"depth too large for the line", kDepthOutputDbt, 1e200, kMetres, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DepthOutput output;
        bool annotationPending = false;
        EXPECT_EQ(output.Compose(c.choice, Depth(c.depth, c.units), annotationPending), c.line);
    }
}

// Only a zoom record of 2 selects channel B; every other value tested gives A.
TEST(DepthOutputTest, ChannelIndicatorFollowsTheZoomRecord) {
    EXPECT_EQ(ChannelIndicator(2), 'B');
    for (const int other : {0, 1, 3, -2}) EXPECT_EQ(ChannelIndicator(other), 'A') << other;
}

TEST(DepthOutputTest, ChartRecorderStatusReportsMarksAndLostBottom) {
    const struct {
        double depth;
        bool markBefore;
        char status;
    } steps[] = {
        {5.0, false, ' '}, {0.0, false, ' '}, {0.0, false, ' '},
        {0.0, false, ' '}, {0.0, false, ' '}, {0.0, false, 'E'},  // the fifth zero in a row
        {0.0, false, 'E'}, {0.0, true, 'F'},                      // a mark wins over the error
        {0.0, false, 'E'}, {7.0, false, ' '},                     // a depth ends the run
        {0.0, false, ' '}, {4.0, true, 'F'},  {4.0, false, ' '},
    };
    // One DepthOutput is kept across the steps, since the run of zero depths is carried between
    // calls. The fifth zero in a row first reports 'E', a pending mark reports 'F' without ending
    // the run, and any non-zero depth restarts the count.
    DepthOutput output;
    bool annotationPending = false;
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        if (s.markBefore) annotationPending = true;
        const std::string line =
            output.Compose(kDepthOutputPmc, Depth(s.depth, kMetres), annotationPending);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line[0], s.status);
        EXPECT_FALSE(annotationPending);
    }
}

TEST(DepthOutputTest, OnlyThePmcLineConsumesTheMark) {
    DepthOutput output;
    bool annotationPending = true;
    for (const int choice : {kDepthOutputDpt, kDepthOutputDbt, kDepthOutputZant}) {
        // DPT, DBT and ZANT lines leave the flag set.
        output.Compose(choice, Depth(3.0, kMetres), annotationPending);
        EXPECT_TRUE(annotationPending) << choice;
    }
    // No line, no report: the mark waits for a line that can carry it.
    EXPECT_TRUE(output.Compose(kDepthOutputPmc, Depth(3.0, 2), annotationPending).empty());
    EXPECT_TRUE(annotationPending);
    EXPECT_EQ(output.Compose(kDepthOutputPmc, Depth(3.0, kMetres), annotationPending)[0], 'F');
    EXPECT_FALSE(annotationPending);
}

}  // namespace
}  // namespace kavrel
