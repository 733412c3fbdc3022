/*
 * Tests SettingClamp, which bounds a stored integer to an inclusive range and writes to the
 * diagnostic log it is given the first time each key needs changing.
 */
#include "core/settings/setting_clamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "core/util/clock.h"
#include "support/temp_dir.h"

namespace kavrel {
namespace {

class SettingClampTest : public ::testing::Test {
protected:
    // The log goes to a file in the temporary folder so Log can read back exactly what the clamp
    // wrote.
    SettingClampTest() { log_.Enable(dir_.path() / "kavrel.log"); }
    std::string Log() const { return TempDir::Read(dir_.path() / "kavrel.log"); }

    // Member order matters: each member is built from the one before it, because the log takes the
    // clock and the clamp takes the log.
    TempDir dir_;
    SystemClock clock_;
    DiagnosticLog log_{clock_};
    SettingClamp clamp_{log_};
};

TEST_F(SettingClampTest, UsesTheNearestUsableValue) {
    struct Case {
        int stored, minimum, maximum, used;
    };
    const Case cases[] = {
        {5, 0, 9, 5},  {0, 0, 9, 0},           {9, 0, 9, 9},         {12, 0, 9, 9},
        {-3, 0, 9, 0}, {INT_MAX, 1, 100, 100}, {INT_MIN, 1, 100, 1},
    };
    for (const auto& c : cases) {
        // Results come from plain min/max bounding, so the INT_MAX and INT_MIN cases show the
        // extremes do not overflow.
        EXPECT_EQ(clamp_.Clamp("Key", c.stored, c.minimum, c.maximum), c.used) << c.stored;
    }
}

TEST_F(SettingClampTest, LogsTheFirstClampOfEachKeyOnly) {
    clamp_.Clamp("Position Decimal Places", 5, 0, 9);  // in bounds: nothing to say
    EXPECT_EQ(Log(), "");

    for (int i = 0; i < 3; ++i) clamp_.Clamp("Position Decimal Places", 12, 0, 9);
    clamp_.Clamp("Automatic File Size (MB)", 0, 1, 100);
    const std::string log = Log();
    EXPECT_NE(log.find("\"Position Decimal Places\" is 12; used as 9"), std::string::npos) << log;
    EXPECT_NE(log.find("\"Automatic File Size (MB)\" is 0; used as 1"), std::string::npos) << log;
    // Three clamps of one key plus one of another give only two lines, so a key is never logged
    // twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

}  // namespace
}  // namespace kavrel
