/*
 * Tests the simulated sensor engine by driving its clock by hand, feeding it command sentences and
 * checking the sentences it writes back. The fixture opens the port at time 0, advances once and
 * keeps the power-up announcement. After that, Command() feeds one completed sentence at the
 * current time and collects the reply. RunFor() moves time forward in 10 ms ticks and gathers
 * every sentence written on the way. The checks cover replies and their fields, refusal of bad
 * input, ping rate and layout, zoom and marker pings, gain, injected faults and same-seed
 * repeatability.
 */
#include "sim/sensor_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/protocol/ping_record.h"
#include "core/protocol/sentence.h"

namespace kavrel::sim {
namespace {

// Splits the written bytes into sentences at CR LF (payloads never hold that pair).
std::vector<std::string> Sentences(const std::vector<std::string>& writes) {
    // All writes are joined first, so a sentence split across two writes is rebuilt whole.
    std::string all;
    for (const auto& w : writes) all += w;
    std::vector<std::string> out;
    std::size_t pos = 0;
    // Each CR LF closes one sentence; bytes after the last CR LF are an unfinished sentence and
    // are dropped.
    for (std::size_t end; (end = all.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
        // The slice keeps its CR LF, so the checksum and field helpers see the sentence exactly as
        // written.
        out.push_back(all.substr(pos, end + 2 - pos));
    }
    return out;
}

// Keeps, in their order, only the sentences whose message id equals `id`.
std::vector<std::string> WithId(const std::vector<std::string>& sentences, int id) {
    std::vector<std::string> out;
    for (const auto& s : sentences) {
        if (ExtractMessageId(s) == id) out.push_back(s);
    }
    return out;
}

// A sensor whose port has just been opened, its announcement taken.
class SensorEngineTest : public ::testing::Test {
protected:
    // The port is opened and advanced at time 0; with no power-up delay the announcement is
    // written at once.
    SensorEngineTest() : engine(Options()) {
        engine.PortOpened(0);
        engine.Advance(0);
        // Taking the writes here empties them, so later tests see only what their own input
        // causes.
        announcement = Sentences(engine.TakeWrites());
    }
    static SensorOptions Options() {
        SensorOptions o;
        // A fixed seed makes the scene and payloads repeat from run to run.
        o.seed = 7;
        o.powerUpDelayMs = 0;
        return o;
    }
    // Receive and Advance use the same `now`, so an undelayed reply is collected without time
    // moving.
    std::vector<std::string> Command(const std::string& body) {
        engine.Receive(CompleteSentence(body), now);
        engine.Advance(now);
        return Sentences(engine.TakeWrites());
    }
    std::vector<std::string> RunFor(std::int64_t ms) {
        std::vector<std::string> all;
        // `end` is fixed before the loop, so RunFor(2000) makes 200 ticks of 10 ms and leaves
        // `now` 2000 ms later.
        for (std::int64_t end = now + ms; now < end;) {
            now += 10;
            engine.Advance(now);
            for (auto& s : Sentences(engine.TakeWrites())) all.push_back(s);
        }
        return all;
    }

    SensorEngine engine;
    std::vector<std::string> announcement;
    std::int64_t now = 0;
};

TEST_F(SensorEngineTest, AnnouncesPowerUpWithVersions) {
    ASSERT_EQ(announcement.size(), 1u);
    EXPECT_EQ(ExtractMessageId(announcement[0]), 101);
    EXPECT_EQ(SentenceField(announcement[0], 2), "!");
    EXPECT_EQ(SentenceField(announcement[0], 3), "KSB-2 rev C");
    EXPECT_EQ(SentenceField(announcement[0], 4), "3.07");
    EXPECT_TRUE(ReceivedChecksumOk(announcement[0]));
}

TEST_F(SensorEngineTest, EveryCatalogueCommandGetsItsReplyWithTheSequenceLetter) {
    struct Case {
        const char* command;
        int replyId;
    };
    // Each command id n is answered with id n + 1; rate command 108 is tried twice, with 5 and
    // with 0.
    const Case cases[] = {
        {"$PTLX,100,B,", 101},
        {"$PTLX,102,C,1,2,3,2,20,40,D,", 103},
        {"$PTLX,104,E,0,80,5,40,12,F,", 105},
        {"$PTLX,106,G,1,", 107},
        {"$PTLX,108,H,5,", 109},
        {"$PTLX,108,I,0,", 109},
    };
    for (const Case& c : cases) {
        const auto replies = Command(c.command);
        ASSERT_EQ(replies.size(), 1u) << c.command;
        EXPECT_EQ(ExtractMessageId(replies[0]), c.replyId) << c.command;
        // Field 2 of the reply must echo the command's sequence letter.
        EXPECT_EQ(SentenceField(replies[0], 2), SentenceField(c.command, 2)) << c.command;
        EXPECT_TRUE(ReceivedChecksumOk(replies[0])) << replies[0];
    }
}

TEST_F(SensorEngineTest, ModeAndConfigurationRepliesReportHeldValuesInOrder) {
    // The 103 reply repeats the held values and puts 0 where the command's final letter stood.
    EXPECT_EQ(Command("$PTLX,102,C,1,2,3,2,20,40,D,")[0],
              CompleteSentence("$PTLX,103,C,1,2,3,2,20,40,0,"));
    // The 105 reply inserts an error field, 0 here, before the trailing letter.
    EXPECT_EQ(Command("$PTLX,104,E,1,120,5,98,12,F,")[0],
              CompleteSentence("$PTLX,105,E,1,120,5,98,12,0,F,"));
    // An impossible value is refused: the old value stays and the error field says so.
    EXPECT_EQ(Command("$PTLX,104,G,3,120,5,98,12,H,")[0],
              CompleteSentence("$PTLX,105,G,1,120,5,98,12,1,H,"));
}

TEST_F(SensorEngineTest, CorruptUnknownOrMalformedCommandsGetNoReply) {
    std::string bad = CompleteSentence("$PTLX,100,B,");
    // The third byte from the end is the second checksum digit, before CR LF; swapping it between
    // '0' and '1' always changes it.
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    const std::string cases[] = {
        bad,
        CompleteSentence("$PTLX,110,B,"),        // not a command
        CompleteSentence("$PTLX,102,B,1,2,3,"),  // fields missing
        CompleteSentence("$PTLX,108,B,x,"),      // not a number
        CompleteSentence("$PTLX,106,BB,1,"),     // letter field too long
    };
    // Every bad case is fed on its own and must make the engine write nothing.
    for (const std::string& c : cases) {
        engine.Receive(c, now);
        engine.Advance(now);
        EXPECT_TRUE(engine.TakeWrites().empty()) << c;
    }
    // The sensor still answers afterwards, also when junk precedes a command.
    EXPECT_EQ(Command("xx$PT\r\n" + CompleteSentence("$PTLX,100,K,")).size(), 1u);
}

TEST_F(SensorEngineTest, PingsAtTheCommandedRateUntilStopped) {
    Command("$PTLX,108,B,5,");
    const auto pings = WithId(RunFor(2000), 111);
    // At 5 pings a second, 2000 ms of ticks gives exactly 10 pings with id 111.
    EXPECT_EQ(pings.size(), 10u);
    for (const auto& p : pings) {
        EXPECT_TRUE(ReceivedChecksumOk(p));
        // 200 payload bytes right after the ninth comma, then "*HH\r\n".
        const std::size_t payload = PositionAfterComma(p, 9);
        ASSERT_NE(payload, std::string::npos);
        // The sentence length is the payload start plus 200 payload bytes plus 5 for "*HH\r\n".
        EXPECT_EQ(p.size(), payload + 200 + 5);
        EXPECT_EQ(p[payload + 200], '*');
    }
    Command("$PTLX,108,C,50,");  // above the maximum: 10 per second
    // The rate of 50 is held to 10 a second, so one second again gives 10 pings.
    EXPECT_EQ(WithId(RunFor(1000), 111).size(), 10u);
    Command("$PTLX,108,D,0,");
    EXPECT_TRUE(WithId(RunFor(1000), 111).empty());
}

TEST_F(SensorEngineTest, PingFieldsFollowTheConfiguration) {
    Command("$PTLX,104,B,0,80,0,40,12,C,");
    Command("$PTLX,108,D,10,");
    const auto pings = WithId(RunFor(500), 111);
    ASSERT_FALSE(pings.empty());
    // The truth is the scene's seabed at the track distance reached at the current time.
    const double bottom = engine.Scene().BottomDepthAt(engine.Track().DistanceAt(now));
    // Field 4 is the depth in tenths, so 123 reads 12.3 m; it must lie within 0.5 m of the seabed.
    EXPECT_NEAR(ParseIntField(SentenceField(pings.back(), 4)) / 10.0, bottom, 0.5);
    // Range and gain are echoed from the second and fourth values of the 104 command.
    EXPECT_EQ(SentenceField(pings.back(), 6), "80");
    EXPECT_EQ(SentenceField(pings.back(), 7), "40");

    // Feet: depth in feet; automatic range holds the seabed with margin;
    // automatic gain is reported in the gain field.
    Command("$PTLX,104,E,1,0,0,98,12,F,");
    const auto feet = WithId(RunFor(500), 111);
    ASSERT_FALSE(feet.empty());
    const double depthFt = ParseIntField(SentenceField(feet.back(), 4)) / 10.0;
    // Dividing metres by 0.3048 gives feet; 3 ft of tolerance allows for the movement between the
    // two readings.
    EXPECT_NEAR(depthFt, bottom / 0.3048, 3.0);
    const int range = ParseIntField(SentenceField(feet.back(), 6));
    // With range 0 the range is chosen automatically: above 1.1 times the depth and at most 450.
    EXPECT_GT(range, depthFt * 1.1);
    EXPECT_LE(range, 450);
    const int gain = ParseIntField(SentenceField(feet.back(), 7));
    EXPECT_TRUE(gain > 0 && gain <= 75) << gain;
}

TEST_F(SensorEngineTest, ZoomModesSendZoomPingsWithTheirWindow) {
    Command("$PTLX,108,B,10,");
    Command("$PTLX,102,C,0,0,1,2,0,20,D,");  // bottom zoom, 20 m window
    auto sentences = RunFor(300);
    const auto zoom = WithId(sentences, 121);
    // Each normal ping is paired with exactly one zoom ping.
    EXPECT_EQ(zoom.size(), WithId(sentences, 111).size());
    ASSERT_FALSE(zoom.empty());
    const double bottom = engine.Scene().BottomDepthAt(engine.Track().DistanceAt(now));
    // The zoom offset is in tenths of a metre, and field 5 gives the window in tenths: "200" is 20
    // m.
    const double offset = ParseIntField(SentenceField(zoom.back(), 4)) / 10.0;
    EXPECT_EQ(SentenceField(zoom.back(), 5), "200");
    // The seabed must fall inside the window that runs from the offset to the offset plus 20 m.
    EXPECT_GT(bottom, offset);
    EXPECT_LT(bottom, offset + 20);
    // Zoom payloads start after the sixth comma: 200 bytes, then "*HH\r\n".
    EXPECT_EQ(zoom.back().size(), PositionAfterComma(zoom.back(), 6) + 200 + 5);

    Command("$PTLX,102,E,0,0,1,3,30,10,F,");  // marker zoom at 30 m
    sentences = RunFor(300);
    const auto marker = WithId(sentences, 161);
    ASSERT_FALSE(marker.empty());
    // Switching to marker zoom stops the bottom zoom pings (id 121).
    EXPECT_TRUE(WithId(sentences, 121).empty());
    // 30 m and 10 m are reported in tenths, as "300" and "100".
    EXPECT_EQ(SentenceField(marker.back(), 4), "300");
    EXPECT_EQ(SentenceField(marker.back(), 5), "100");
    // One channel byte after the sixth comma, then the payload.
    EXPECT_EQ(marker.back().size(), PositionAfterComma(marker.back(), 6) + 1 + 200 + 5);
    EXPECT_TRUE(ReceivedChecksumOk(marker.back()));
}

TEST_F(SensorEngineTest, PayloadsHoldAwkwardBytesButNeverALineEnd) {
    Command("$PTLX,108,B,10,");
    bool comma = false, star = false, zero = false;
    // 30 s at 10 pings a second gives about 300 pings. Across them a comma, a star and a zero byte
    // must each appear at least once, and no payload may hold CR LF, the pair that Sentences()
    // splits on.
    for (const auto& p : WithId(RunFor(30000), 111)) {
        // The 200 payload bytes begin right after the ninth comma.
        const std::string_view payload = std::string_view(p).substr(PositionAfterComma(p, 9), 200);
        comma |= payload.find(',') != std::string_view::npos;
        star |= payload.find('*') != std::string_view::npos;
        zero |= payload.find('\0') != std::string_view::npos;
        EXPECT_EQ(payload.find("\r\n"), std::string_view::npos);
    }
    EXPECT_TRUE(comma);
    EXPECT_TRUE(star);
    EXPECT_TRUE(zero);
}

// Decodes pings through the program's own decoder and finds the seabed as the
// strongest return below the transducer's ring-down.
TEST_F(SensorEngineTest, StrongestReturnBelowTheWaterColumnIsTheSeabed) {
    Command("$PTLX,104,B,0,80,0,35,10,C,");
    Command("$PTLX,108,D,10,");
    int pings = 0, onBottom = 0;
    std::int64_t pingTime = now;
    // 300 rounds of 100 ms at 10 pings a second, of which at least 290 pings must decode.
    for (int i = 0; i < 300; ++i) {
        for (const auto& s : WithId(RunFor(100), 111)) {
            pingTime = now;  // within 10 ms of the ping
            PingRecord record;
            ASSERT_EQ(DecodePingRecord(s, record), kDecodeOk);
            std::array<std::uint8_t, kDisplayPingBytes> display{};
            // Each display byte holds two 4-bit samples: the even sample in the high nibble, the
            // odd one in the low nibble.
            ExpandPing(record.samples, display);
            // 1600 samples over 80 m: skip the first 3 m of ring-down.
            std::size_t best = 0;
            int bestValue = -1;
            // Starting at sample 60 skips 60 × 80 / 1600 = 3 m of ring-down.
            for (std::size_t n = 60; n < 1600; ++n) {
                const int v = n % 2 == 0 ? display[n / 2] >> 4 : display[n / 2] & 0x0F;
                if (v > bestValue) {
                    bestValue = v;
                    best = n;
                }
            }
            // Each sample spans 0.05 m, so sample 400 lies at 20 m.
            const double found = static_cast<double>(best) * 80.0 / 1600.0;
            const double truth = engine.Scene().BottomDepthAt(engine.Track().DistanceAt(pingTime));
            ++pings;
            onBottom += std::abs(found - truth) < 1.0 ? 1 : 0;
        }
    }
    EXPECT_GE(pings, 290);
    // The integer division rounds down: 300 pings need at least 285 on the seabed.
    EXPECT_GE(onBottom, pings * 95 / 100);
}

TEST_F(SensorEngineTest, MoreGainGivesStrongerReturns) {
    // Each call sets a new gain and rate and sums both nibbles of every payload byte over one
    // second of pings.
    auto energy = [&](int gain) {
        Command("$PTLX,104,B,0,80,0," + std::to_string(gain) + ",10,C,");
        Command("$PTLX,108,D,10,");
        long sum = 0;
        for (const auto& p : WithId(RunFor(1000), 111)) {
            for (std::size_t i = PositionAfterComma(p, 9), e = i + 200; i < e; ++i) {
                const auto b = static_cast<unsigned char>(p[i]);
                sum += (b & 0x0F) + (b >> 4);
            }
        }
        return sum;
    };
    const long low = energy(10);
    const long mid = energy(35);
    const long high = energy(60);
    // Gains 10, 35 and 60 must give sums that strictly rise.
    EXPECT_LT(low, mid);
    EXPECT_LT(mid, high);
}

TEST_F(SensorEngineTest, InjectedFaults) {
    // Every sentence with a wrong checksum.
    ASSERT_EQ(engine.SetFault("checksum", 1), "");
    auto r = Command("$PTLX,100,B,");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(ReceivedChecksumOk(r[0]));
    engine.SetFault("checksum", 0);

    // Two replies lost, the third arrives.
    engine.SetFault("drop-replies", 2);
    // The first two replies are dropped and the third gets through, so the count resets after each
    // lost reply.
    EXPECT_TRUE(Command("$PTLX,100,C,").empty());
    EXPECT_TRUE(Command("$PTLX,100,D,").empty());
    EXPECT_EQ(Command("$PTLX,100,E,").size(), 1u);

    // A delayed reply comes when its time is up.
    engine.SetFault("reply-delay", 300);
    EXPECT_TRUE(Command("$PTLX,100,F,").empty());
    // 280 ms is short of the 300 ms delay; the next 30 ms crosses it and the reply comes out.
    EXPECT_TRUE(RunFor(280).empty());
    EXPECT_EQ(RunFor(30).size(), 1u);
    engine.SetFault("reply-delay", 0);

    // Cut short, but still a line.
    engine.SetFault("truncate", 1);
    r = Command("$PTLX,104,G,0,80,0,35,10,H,");
    ASSERT_EQ(r.size(), 1u);
    // The truncated reply is shorter than the full 105 reply, which includes its error field.
    EXPECT_LT(r[0].size(), CompleteSentence("$PTLX,105,G,0,80,0,35,10,0,H,").size());
    engine.SetFault("truncate", 0);

    // Three pings per write.
    Command("$PTLX,108,I,10,");
    engine.SetFault("burst", 3);
    // One advance of 300 ms at 10 pings a second gives 3 pings, which the burst fault puts into
    // one write.
    now += 300;
    engine.Advance(now);
    const auto writes = engine.TakeWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Sentences(writes).size(), 3u);

    EXPECT_NE(engine.SetFault("checksum", 2), "");
    EXPECT_NE(engine.SetFault("no-such-fault", 1), "");
}

TEST(SensorEngineDeterminism, SameSeedSameBytesOtherSeedOtherPicture) {
    auto run = [](std::uint64_t seed) {
        SensorOptions o;
        o.seed = seed;
        SensorEngine e(o);
        e.PortOpened(0);
        std::string all;
        for (std::int64_t t = 0; t <= 3000; t += 50) {
            // The command arrives before the advance at 500 ms, so the same tick acts on it.
            if (t == 500) e.Receive(CompleteSentence("$PTLX,108,A,10,"), t);
            e.Advance(t);
            for (auto& w : e.TakeWrites()) all += w;
        }
        return all;
    };
    EXPECT_EQ(run(3), run(3));
    // A different seed must change the bytes written.
    EXPECT_NE(run(3), run(4));
}

}  // namespace
}  // namespace kavrel::sim
