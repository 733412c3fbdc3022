/*
 * Checks TrcThermalPrinter over a fake parallel port. Each data byte is written complemented and
 * strobed with control 0x02 then 0x00. A line is framed by a 0x08 pulse before it and a 0x04 pulse
 * after it, and the whole frame repeats repeatCount times. Before the line and before each byte,
 * the printer polls status until bit 7 is set, giving up after kBusyPollBudget reads. The printer
 * keeps a reference to the fixture's `relax` flag, so later changes to it take effect.
 */
#include "core/printer/trc_thermal_printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace kavrel {
namespace {

// A register file that logs every write ("D:xx" data, "C:xx" control) and
// answers status reads from a script, then with `status`.
class FakeRegisters final : public ParallelPort {
public:
    std::vector<std::string> writes;
    std::deque<std::uint8_t> script;
    std::uint8_t status = 0xFF;
    bool readable = true;
    bool open = false;
    bool canOpen = true;
    long reads = 0;

    // Records whether the open succeeded, so IsOpen tracks canOpen.
    bool Open() override { return open = canOpen; }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    void WriteData(std::uint8_t v) override { Log('D', v); }
    void WriteControl(std::uint8_t v) override { Log('C', v); }
    bool ReadStatus(std::uint8_t& v) override {
        ++reads;
        if (!script.empty()) {
            v = script.front();
            script.pop_front();
        } else {
            v = status;
        }
        return readable;
    }

private:
    void Log(char reg, std::uint8_t v) {
        char text[8];
        std::snprintf(text, sizeof text, "%c:%02X", reg, v);
        writes.emplace_back(text);
    }
};

class TrcThermalPrinterTest : public ::testing::Test {
protected:
    FakeRegisters port;
    bool relax = false;
    // Declared after `port` and `relax`, which it takes by reference and must outlive it.
    TrcThermalPrinter printer{port, relax};
};

// The bytes 0x00, 0xFF and 0x3C go out as FF, 00 and C3. With repeat 2, the full framed sequence
// appears twice.
TEST_F(TrcThermalPrinterTest, LineGoesOutComplementedBetweenStartAndEndPulses) {
    ASSERT_EQ(printer.Open(0), kPrinterOk);
    const std::uint8_t dots[] = {0x00, 0xFF, 0x3C};
    const PrintLine line{3, 2, dots};
    ASSERT_EQ(printer.WriteLine(&line), kPrinterOk);
    const std::vector<std::string> once = {
        "C:08", "C:00",          // select-in: start of line
        "D:FF", "C:02", "C:00",  // full ink goes out as 255, strobed on auto-feed
        "D:00", "C:02", "C:00",  //
        "D:C3", "C:02", "C:00",  //
        "C:04", "C:00",          // init: end of line
    };
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(port.writes, twice);
}

// Repeat 0 sends not even the start pulse.
TEST_F(TrcThermalPrinterTest, RepeatZeroSendsNothing) {
    ASSERT_EQ(printer.Open(0), kPrinterOk);
    const std::uint8_t dot = 0;
    const PrintLine line{1, 0, &dot};
    EXPECT_EQ(printer.WriteLine(&line), kPrinterOk);
    EXPECT_TRUE(port.writes.empty());
}

TEST_F(TrcThermalPrinterTest, EachByteWaitsForTheBusyLine) {
    ASSERT_EQ(printer.Open(0), kPrinterOk);
    // The line's wait reads 7F, 7F, FF (3 reads). The first byte waits through three 00s then FF
    // (4 reads). The script is then empty, so the second byte reads `status` 0xFF once.
    port.script = {0x7F, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0xFF};  // bit 7 clear: busy
    const std::uint8_t dots[] = {1, 2};
    const PrintLine line{2, 1, dots};
    ASSERT_EQ(printer.WriteLine(&line), kPrinterOk);
    EXPECT_EQ(port.reads, 3 + 4 + 1);  // line wait, first byte's wait, second byte's
}

TEST_F(TrcThermalPrinterTest, RecorderThatStaysBusyTimesOutMidLine) {
    ASSERT_EQ(printer.Open(0), kPrinterOk);
    // The first byte goes out as FE, the complement of 1. The second byte then polls the busy 0x7F
    // status until the budget runs out, so no end pulse follows.
    port.script = {0xFF, 0xFF};  // the line's wait and the first byte's
    port.status = 0x7F;
    const std::uint8_t dots[] = {1, 2, 3};
    const PrintLine line{3, 1, dots};
    EXPECT_EQ(printer.WriteLine(&line), kPrinterTimeOut);
    EXPECT_EQ(port.reads, 2 + kBusyPollBudget);
    EXPECT_EQ(port.writes, (std::vector<std::string>{"C:08", "C:00", "D:FE", "C:02", "C:00"}));
}

// Too-long lines are rejected before any register write. Type 2 falls back to the narrow limit,
// not the wide one.
TEST_F(TrcThermalPrinterTest, LineLengthAndArgumentsAreChecked) {
    std::vector<std::uint8_t> dots(kWideLineWidth + 1, 0);
    struct Case {
        int type;
        std::uint32_t bytes;
        int result;
    };
    const Case cases[] = {
        {0, kNarrowLineWidth, kPrinterOk},
        {0, kNarrowLineWidth + 1, kPrinterLineTooLong},
        {1, kWideLineWidth, kPrinterOk},
        {1, kWideLineWidth + 1, kPrinterLineTooLong},
        {2, kNarrowLineWidth + 1, kPrinterLineTooLong},  // back to the narrow head
    };
    for (const Case& c : cases) {
        ASSERT_EQ(printer.Open(c.type), kPrinterOk);
        port.writes.clear();
        const PrintLine line{c.bytes, 1, dots.data()};
        EXPECT_EQ(printer.WriteLine(&line), c.result) << c.type << " " << c.bytes;
        EXPECT_EQ(port.writes.empty(), c.result != kPrinterOk);
    }
    EXPECT_EQ(printer.WriteLine(nullptr), kPrinterMissingArgument);
    EXPECT_EQ(printer.ReadStatus(nullptr), kPrinterMissingArgument);
}

// A failed Open leaves the printer reporting not-open on writes, unknown status and not ready.
TEST_F(TrcThermalPrinterTest, ClosedOrUnopenablePortReportsItself) {
    port.canOpen = false;
    EXPECT_EQ(printer.Open(0), kPrinterCannotOpen);
    const std::uint8_t dot = 0;
    const PrintLine line{1, 1, &dot};
    EXPECT_EQ(printer.WriteLine(&line), kPrinterNotOpen);
    EXPECT_EQ(printer.WriteByte(0), kPrinterNotOpen);
    EXPECT_EQ(printer.GetStatusText(), kStatusUnknown);
    EXPECT_FALSE(printer.IsReady());
}

TEST_F(TrcThermalPrinterTest, WriteByteIsComplementedAndStrobed) {
    ASSERT_EQ(printer.Open(0), kPrinterOk);
    EXPECT_EQ(printer.WriteByte(0x0F), kPrinterOk);
    EXPECT_EQ(port.writes, (std::vector<std::string>{"D:F0", "C:02", "C:00"}));
}

// The recorder's own reading is compared with the base ThermalPrinter reading of the same status
// byte. 0xFF and 0xF8 differ only in the low three bits, and both read as ready. 0x7F, with bit 7
// clear, means off line to the recorder but busy to the plain printer.
TEST_F(TrcThermalPrinterTest, StatusTextsOfRecorderAndPlainPrinter) {
    ASSERT_EQ(printer.Open(0), kPrinterOk);
    struct Case {
        std::uint8_t status;
        const char* recorder;
        bool ready;
        const char* plain;
    };
    const Case cases[] = {
        {0xFF, kStatusReady, true, kStatusReady},
        {0xF8, kStatusReady, true, kStatusReady},
        {0x9F, kStatusPowerOff, false, kStatusPaperError},
        {0x7F, kStatusOffLine, false, kStatusBusy},
        {0xD8, kStatusPaperFault, false, kStatusPaperError},
        {0xF0, kStatusUnknown, false, kStatusReady},
        {0xE8, kStatusUnknown, false, kStatusOffLine},
    };
    for (const Case& c : cases) {
        port.status = c.status;
        EXPECT_EQ(printer.GetStatusText(), c.recorder) << int{c.status};
        EXPECT_EQ(printer.IsReady(), c.ready) << int{c.status};
        EXPECT_EQ(printer.ThermalPrinter::GetStatusText(), c.plain) << int{c.status};
    }
    // With relax set, the same 0x7F that read as off line now reads as ready, so the busy bit is
    // ignored.
    relax = true;  // "Thermal Printer Relax Busy Line Monitor"
    port.status = 0x7F;
    EXPECT_EQ(printer.GetStatusText(), kStatusReady);
    EXPECT_TRUE(printer.IsReady());
}

}  // namespace
}  // namespace kavrel
