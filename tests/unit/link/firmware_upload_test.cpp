/*
 * Tests the firmware upload against a recording port and a manual clock. Start writes "PM". After
 * a '0' signals readiness, each byte is a verdict on the line last sent: '0' or most other bytes
 * accept it and send the next line, 'C' resends it, and 'F' ends in a flash failure. The
 * FirmwareHexFile must load first, since the upload sends its stored lines. Tick drives time-outs
 * and retries writes the port refused. Bytes fed while a write is stuck are read after that write
 * goes out.
 */
#include "core/link/firmware_upload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/link/firmware_hex_file.h"
#include "core/util/clock.h"
#include "link_fakes.h"

namespace kavrel {
namespace {

using test::FakeSerialLink;

// A small image: extended address, two data records, the end-of-file record.
const std::string kImage =
    ":020000040001F9\r\n"
    ":0300300002337A1E\r\n"
    ":0400000001020304F2\r\n"
    ":00000001FF\r\n";

// Concatenates every write, so comparisons check the byte stream the boot loader received, not how
// it was divided into writes.
std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x;
    return s;
}

// A 78-byte line, CR LF included, loads, while 79 bytes is refused with the number of the
// offending line. An 81-byte last line with no line end is refused too. A refused load leaves
// Lines() empty, and input with no record, even one holding only line ends, is refused.
TEST(FirmwareHexFileTest, RefusesWhatTheBootLoaderCannotTake) {
    const std::string line78 = ":" + std::string(75, 'A') + "\r\n";
    const std::string line79 = ":" + std::string(76, 'A') + "\r\n";
    struct Case {
        std::string bytes;
        std::string error;
        std::size_t lines;
    };
    const Case cases[] = {
        {kImage, "", 4},
        {":00000001FF", "", 1},  // last line without its line end
        {line78 + line78, "", 2},
        {line78 + line79 + line78, "Line 2 is too long for the boot loader", 0},
        {line78 + ":" + std::string(80, 'A'), "Line 2 is too long for the boot loader", 0},
        {"", "The file holds no Intel HEX records", 0},
        {"\r\n\r\n", "The file holds no Intel HEX records", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        FirmwareHexFile file;
        EXPECT_EQ(file.Load(c.bytes), c.error);
        EXPECT_EQ(file.Lines().size(), c.lines);
    }
}

class FirmwareUploadTest : public ::testing::Test {
protected:
    void Load(const std::string& bytes) { ASSERT_EQ(file.Load(bytes), ""); }
    // Starts the upload and feeds the boot loader's replies, all at once:
    // they are taken one verdict per line, in order.
    void Run(const std::string& replies) {
        upload.Start();
        upload.Feed(replies);
    }

    FakeSerialLink port;
    ManualClock clock;
    FirmwareHexFile file;
    // Members initialize in declaration order, and upload is built from references to the three
    // members above, so it has to stay declared last.
    FirmwareUpload upload{port, clock, file};
};

TEST_F(FirmwareUploadTest, SendsTheFileExactlyAsStoredLineByLine) {
    Load(kImage);
    upload.Start();
    EXPECT_EQ(Joined(port.written), "PM");
    EXPECT_EQ(upload.StatusText(), "Clearing Sensor...");
    // These bytes are neither '0' nor 'F', and before readiness they send nothing; the '0' that
    // follows is what releases the first line.
    upload.Feed(std::string("\0\x01\x05", 3));  // the rest of the handshake reply
    EXPECT_EQ(Joined(port.written), "PM");
    upload.Feed("0");
    EXPECT_EQ(Joined(port.written), "PM:020000040001F9\r\n");  // one line, then a verdict
    // Three verdicts accept lines one to three and send lines two to four; the end record still
    // awaits its own verdict.
    upload.Feed("000");
    EXPECT_FALSE(upload.Finished());
    upload.Feed("0");
    ASSERT_TRUE(upload.Finished());
    EXPECT_EQ(upload.ResultCode(), FirmwareUpload::kSuccess);
    EXPECT_EQ(Joined(port.written), "PM" + kImage);
    EXPECT_EQ(upload.LinesAccepted(), 4);
    EXPECT_EQ(upload.Resends(), 0);
    EXPECT_EQ(upload.StatusText(), "Uploading New Firmware..\nPercent Complete: 100");
}

TEST_F(FirmwareUploadTest, ALateAnnouncementIsNoFlashFailure) {
    Load(kImage);
    // Announcement bytes before readiness are skipped whole, even when split across reads, so
    // their 'F's count for nothing; only the lone 'F' fed afterwards is a failure.
    Run("$FISH$FI");
    upload.Feed("SH");
    EXPECT_FALSE(upload.Finished());
    upload.Feed("F");
    ASSERT_TRUE(upload.Finished());
    EXPECT_EQ(upload.ResultCode(), FirmwareUpload::kFlashFailure);
}

TEST_F(FirmwareUploadTest, VerdictPaths) {
    const std::string line2 = ":0300300002337A1E\r\n";
    struct Case {
        const char* name;
        std::string replies;
        int result;
        std::string written;  // after "PM"
        int accepted;
        int resends;
    };
    const std::string l1 = ":020000040001F9\r\n";
    const std::string l3 = ":0400000001020304F2\r\n";
    const std::string l4 = ":00000001FF\r\n";
    // Each reply string begins with the readiness '0'. In "C persists", line two goes out once and
    // is resent five times, and the sixth 'C' ends the upload. After a resend, a stray byte brings
    // another resend of the same line instead of accepting it.
    const Case cases[] = {
        {"F at readiness", "F", FirmwareUpload::kFlashFailure, "", 0, 0},
        {"F mid-file", "00F", FirmwareUpload::kFlashFailure, l1 + line2, 1, 0},
        {"C then 0", "00C000", FirmwareUpload::kSuccess,
         kImage.substr(0, l1.size() + line2.size()) + line2 + l3 + l4, 4, 1},
        {"C, then F on the resend", "0CF", FirmwareUpload::kFlashFailure, l1 + l1, 0, 1},
        {"C, then a stray byte on the resend is no acceptance", "0CX0000", FirmwareUpload::kSuccess,
         l1 + l1 + l1 + line2 + l3 + l4, 4, 2},
        {"C persists", "00CCCCCC", FirmwareUpload::kChecksumErrorsPersist,
         l1 + line2 + line2 + line2 + line2 + line2 + line2, 1, 5},
        {"any other byte accepts", "0xyz\n", FirmwareUpload::kSuccess, kImage, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSerialLink link;
        FirmwareHexFile image;
        ASSERT_EQ(image.Load(kImage), "");
        FirmwareUpload u(link, clock, image);
        u.Start();
        u.Feed(c.replies);
        ASSERT_TRUE(u.Finished());
        EXPECT_EQ(u.ResultCode(), c.result);
        EXPECT_EQ(Joined(link.written), "PM" + c.written);
        EXPECT_EQ(u.LinesAccepted(), c.accepted);
        EXPECT_EQ(u.Resends(), c.resends);
    }
}

TEST_F(FirmwareUploadTest, AnLfVerdictAfterTheEndRecordEndsTheUpload) {
    const std::string tail = ":0400100005060708CE\r\n";
    Load(kImage + tail);
    // Here '0' readies and three '0's accept lines one to three. The LF is the verdict on the end
    // record and ends the upload before the extra record.
    Run("0000\n");  // the new firmware started right after the end record
    ASSERT_TRUE(upload.Finished());
    EXPECT_EQ(upload.ResultCode(), FirmwareUpload::kSuccess);
    EXPECT_EQ(Joined(port.written), "PM" + kImage);  // the tail is never sent
    EXPECT_EQ(upload.Percent(), 100);
}

TEST_F(FirmwareUploadTest, WithoutAnLfVerdictTheUploadGoesOnToTheEndOfTheFile) {
    const std::string tail = ":0400100005060708CE\r\n";
    Load(kImage + tail);
    // A '0' on the end record is an ordinary acceptance, so the extra record goes out as well.
    Run("00000");
    EXPECT_FALSE(upload.Finished());  // waits for the tail's verdict
    EXPECT_EQ(Joined(port.written), "PM" + kImage + tail);
    upload.Feed("\n");  // before the end record an LF is just an acceptance
    ASSERT_TRUE(upload.Finished());
    EXPECT_EQ(upload.LinesAccepted(), 5);
}

TEST_F(FirmwareUploadTest, AnLfVerdictBeforeTheEndRecordIsAnAcceptance) {
    Load(kImage);
    Run("0\n\n");
    EXPECT_FALSE(upload.Finished());
    EXPECT_EQ(upload.LinesAccepted(), 2);
}

TEST_F(FirmwareUploadTest, ResendStartsAtTheRecordMark) {
    // Leading blanks are sent as stored on the first try, while the resend starts at the ':'.
    Load("  :00000001FF\r\n");
    Run("0C0");
    ASSERT_TRUE(upload.Finished());
    EXPECT_EQ(Joined(port.written), "PM  :00000001FF\r\n:00000001FF\r\n");
}

TEST_F(FirmwareUploadTest, ProgressReachesExactly100ForAnyFileLength) {
    // Sweeps 1, 14, 27 and 40 data lines with CR LF or bare LF ends, plus an end record lacking a
    // line end. Percent must never fall, must stay under 100 while lines remain, and must be
    // exactly 100 once the upload succeeds.
    for (int lines = 1; lines <= 40; lines += 13) {
        for (const char* end : {"\r\n", "\n"}) {
            std::string image;
            for (int i = 0; i < lines; ++i) image += ":0300300002337A1E" + std::string(end);
            image += ":00000001FF";  // no line end on the last line
            SCOPED_TRACE(image.size());
            FakeSerialLink link;
            FirmwareHexFile f;
            ASSERT_EQ(f.Load(image), "");
            FirmwareUpload u(link, clock, f);
            u.Start();
            u.Feed("0");
            int last = 0;
            for (int i = 0; i < lines; ++i) {
                EXPECT_GE(u.Percent(), last);
                last = u.Percent();
                EXPECT_LT(last, 100);
                u.Feed("0");
            }
            ASSERT_TRUE(u.Finished());
            EXPECT_EQ(u.ResultCode(), FirmwareUpload::kSuccess);
            EXPECT_EQ(u.Percent(), 100);
        }
    }
}

TEST_F(FirmwareUploadTest, GivesUpAfter5000MsWithoutAReply) {
    struct Case {
        const char* name;
        std::string replies;
    };
    // Covers both the wait for readiness and the wait for a verdict. Exactly kReplyTimeoutMs of
    // silence is still within bounds, and one millisecond more ends the upload.
    for (const Case& c : {Case{"no readiness", ""}, Case{"no verdict", "00"}}) {
        SCOPED_TRACE(c.name);
        FakeSerialLink link;
        FirmwareHexFile image;
        ASSERT_EQ(image.Load(kImage), "");
        clock.tick = 1000;
        FirmwareUpload u(link, clock, image);
        u.Start();
        u.Feed(c.replies);
        clock.tick += FirmwareUpload::kReplyTimeoutMs;
        u.Tick();
        EXPECT_FALSE(u.Finished());
        clock.tick += 1;
        u.Tick();
        ASSERT_TRUE(u.Finished());
        EXPECT_EQ(u.ResultCode(), FirmwareUpload::kTimedOut);
    }
}

TEST_F(FirmwareUploadTest, AWriteThatKeepsFailingEndsWithATimeOut) {
    Load(kImage);
    Run("0");
    port.open = false;  // the adapter is pulled before the next line
    upload.Feed("0");
    EXPECT_EQ(Joined(port.written), "PM:020000040001F9\r\n");
    // The refused line is retried on each Tick; 3000 ms is within the reply time-out, so nothing
    // ends yet.
    clock.tick += 3000;
    upload.Tick();
    EXPECT_FALSE(upload.Finished());
    port.open = true;  // back in time: the line goes out, and its verdict counts
    upload.Tick();
    EXPECT_EQ(Joined(port.written), "PM:020000040001F9\r\n:0300300002337A1E\r\n");
    port.open = false;
    upload.Feed("0");
    // The retry at kReplyTimeoutMs also fails without restarting the wait, so one millisecond more
    // after the last verdict times out.
    clock.tick += FirmwareUpload::kReplyTimeoutMs;
    upload.Tick();
    EXPECT_FALSE(upload.Finished());
    clock.tick += 1;
    upload.Tick();
    ASSERT_TRUE(upload.Finished());
    EXPECT_EQ(upload.ResultCode(), FirmwareUpload::kTimedOut);
}

TEST_F(FirmwareUploadTest, VerdictsThatCameDuringAStuckWriteAreReadAfterIt) {
    Load(kImage);
    Run("0");
    port.open = false;
    upload.Feed("000");  // one verdict for line 1; two arrive early
    port.open = true;
    // Tick sends line two, then reads the two held bytes as verdicts on lines two and three.
    upload.Tick();
    EXPECT_EQ(upload.LinesAccepted(), 3);
}

// ResultText is keyed by the numeric result codes.
TEST(FirmwareUploadTextTest, ResultTexts) {
    EXPECT_EQ(FirmwareUpload::ResultText(0), "Update Successful!");
    EXPECT_EQ(FirmwareUpload::ResultText(-1), "Flash Write Failure");
    EXPECT_EQ(FirmwareUpload::ResultText(-2), "Sensor Timed Out\nAborting..");
    EXPECT_EQ(FirmwareUpload::ResultText(-3), "Checksum errors persist");
}

}  // namespace
}  // namespace kavrel
