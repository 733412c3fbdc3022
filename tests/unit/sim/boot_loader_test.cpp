/*
 * Tests the simulated boot loader on its own and inside SensorEngine, along with the Intel HEX
 * line parser. A BootLoader is Reset with a time, then polled with TakeAnnouncement, then fed
 * chunks of text through Receive, which appends short replies such as one verdict per HEX line.
 * The SensorEngine tests inject faults by name, feed text with a time, call Advance and read what
 * was written with TakeWrites.
 */
#include "sim/boot_loader.h"

#include <gtest/gtest.h>

#include "sim/intel_hex_record.h"
#include "sim/sensor_engine.h"

namespace kavrel::sim {
namespace {

// Concatenates replies so a run of verdicts compares as one string, for example "0", "0" and "C"
// as "00C".
std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x;
    return s;
}

TEST(IntelHexRecord, ChecksLinesAndDecodesRecords) {
    struct Case {
        const char* line;
        HexLineStatus status;
    };
    const Case cases[] = {
        {":0300300002337A1E", HexLineStatus::kOk},
        {":00000001FF", HexLineStatus::kOk},
        {":0300300002337a1e", HexLineStatus::kOk},  // lower-case digits are hex too
        {":0300300002337A1F", HexLineStatus::kBadChecksum},
        {":0300300002337A", HexLineStatus::kMalformed},  // count says 3, fewer bytes follow
        {"0300300002337A1E", HexLineStatus::kMalformed},
        {":03003000G2337A1E", HexLineStatus::kMalformed},
        {":", HexLineStatus::kMalformed},
    };
    for (const Case& c : cases) {
        IntelHexRecord r;
        // Only the status is checked for each line; record fields are checked on the valid line
        // below.
        EXPECT_EQ(ParseIntelHexLine(c.line, r), c.status) << c.line;
    }
    IntelHexRecord r;
    ASSERT_EQ(ParseIntelHexLine(":0300300002337A1E", r), HexLineStatus::kOk);
    EXPECT_EQ(r.address, 0x0030);
    EXPECT_EQ(r.type, kHexData);
    EXPECT_EQ(r.data, (std::vector<std::uint8_t>{0x02, 0x33, 0x7A}));
}

TEST(BootLoader, AnnouncesUntilAnsweredThenHandshakes) {
    BootLoader boot;
    boot.Reset(0);
    int announcements = 0;
    // The test polls every 10 ms for one second and only five polls give an announcement, so
    // announcements are spaced out rather than made on every poll.
    for (std::int64_t t = 0; t < 1000; t += 10) announcements += boot.TakeAnnouncement(t);
    EXPECT_EQ(announcements, 5);

    std::vector<std::string> replies;
    // The handshake text comes in two pieces and gets one reply, and only once the whole text has
    // arrived.
    boot.Receive("$FI", replies);
    boot.Receive("SH", replies);  // split across reads
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(replies[0].size(), 3u);
    // A zero first byte is the success form; with a flash fault injected, as in the test below, it
    // is non-zero.
    EXPECT_EQ(replies[0][0], '\0');
    // Once answered, the loader announces no more, even long after the last poll.
    EXPECT_FALSE(boot.TakeAnnouncement(5000));
    EXPECT_EQ(boot.CurrentState(), BootLoader::State::kHandshaken);
}

TEST(BootLoader, TakesAnImageLineByLine) {
    BootLoader boot;
    boot.Reset(0);
    std::vector<std::string> replies;
    boot.Receive("$FISH", replies);
    replies.clear();
    // PM gets a 0 before any image line is sent.
    boot.Receive("PM", replies);
    EXPECT_EQ(Joined(replies), "0");
    replies.clear();
    boot.Receive(":020000040001F9\r\n", replies);    // base address 0x10000
    boot.Receive(":0300300002337A1E\r\n", replies);  // 3 bytes at 0x10030
    boot.Receive(":0300300002337A1F\r\n", replies);  // bad checksum
    boot.Receive(":0400000001020304F2\r", replies);  // split before its LF
    // One verdict per complete line: 0, 0, then C for the bad checksum. The last line has no LF
    // yet, so its verdict is held back.
    EXPECT_EQ(Joined(replies), "00C");
    boot.Receive("\n\r\n:00000001FF\r\n", replies);  // a blank line still gets a verdict
    // The lone LF completes the held line (0), the blank line gets 0 and the end record gets 0.
    EXPECT_EQ(Joined(replies), "00C000");
    // Seven bytes: three from the first data line and four from the line at base 0x10000; the
    // rejected line adds none.
    EXPECT_EQ(boot.ImageSize(), 7u);
    EXPECT_TRUE(boot.EndOfFileSeen());
    EXPECT_EQ(boot.Image().at(0x10030), 0x02);
    EXPECT_EQ(boot.Image().at(0x10003), 0x04);
    EXPECT_EQ(boot.CurrentState(), BootLoader::State::kStarted);
}

TEST(BootLoader, InjectedFlashFailure) {
    BootLoader boot;
    // Set before Reset, and already visible in the handshake reply's non-zero first byte.
    boot.SetFlashFault(2);
    boot.Reset(0);
    std::vector<std::string> replies;
    boot.Receive("$FISH", replies);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_NE(replies[0][0], '\0');
    replies.clear();
    boot.Receive("PM:0300300002337A1E\r\n:0300300002337A1E\r\n", replies);
    // PM and the first data line get 0, and here the second data line gets F.
    EXPECT_EQ(Joined(replies), "00F");
}

TEST(BootLoader, InjectedUploadFaults) {
    const std::string line = ":0300300002337A1E\r\n";
    struct Case {
        const char* fault;
        double value;
        std::string expected;  // replies to "PM", two data lines, the end record
    };
    const Case cases[] = {
        {"erase", 1, "F"},  // nothing after a refused "PM" is programmed
        {"line-checksum", 2, "00C00"},
        {"eof-lf", 1, "000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SensorOptions o;
        SensorEngine engine(o);
        // An empty return means the engine accepted the fault name and value.
        ASSERT_EQ(engine.SetFault(c.fault, c.value), "");
        engine.EnterBootLoader(0);
        engine.Receive("$FISH", 0);
        engine.Advance(0);
        // Advance sends the handshake reply and TakeWrites drops it, so only the replies to the
        // upload are compared.
        engine.TakeWrites();
        // A case that expects a C resends the rejected line, so four lines follow PM. In "00C00",
        // PM, the first line, the resent line and the end record each get 0.
        const bool resend = c.expected.find('C') != std::string::npos;
        engine.Receive("PM" + line + line + (resend ? line : "") + ":00000001FF\r\n", 0);
        engine.Advance(0);
        EXPECT_EQ(Joined(engine.TakeWrites()), c.expected);
    }
}

TEST(BootLoader, SensorLeavesItOnBsAndAnnouncesItself) {
    SensorOptions o;
    o.powerUpDelayMs = 0;
    SensorEngine engine(o);
    engine.EnterBootLoader(0);
    engine.PortOpened(0);  // the boot loader keeps announcing
    engine.Advance(0);
    // With no power-up delay, the first Advance already writes an announcement.
    EXPECT_EQ(Joined(engine.TakeWrites()), "$FISH");
    engine.Receive("$FISH", 10);
    engine.Advance(10);
    EXPECT_EQ(Joined(engine.TakeWrites()).size(), 3u);
    engine.Receive("BS", 20);
    // BS leaves the boot loader at once, before any Advance.
    EXPECT_FALSE(engine.InBootLoader());
    engine.Advance(20);
    const std::string out = Joined(engine.TakeWrites());
    // rfind starting at position 0 can only match at the start, so this checks that the output
    // begins with the sensor's own sentence.
    EXPECT_EQ(out.rfind("$PTLX,101,!,", 0), 0u) << out;
}

}  // namespace
}  // namespace kavrel::sim
