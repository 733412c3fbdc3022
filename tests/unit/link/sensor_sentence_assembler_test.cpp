#include "core/link/sensor_sentence_assembler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "core/protocol/sentence.h"
#include "link_fakes.h"

namespace kavrel {
namespace {

using test::CollectingSentenceSink;
using test::FakeSerialLink;
using Strings = std::vector<std::string>;

const std::string kReply107 = CompleteSentence("$PTLX,107,B,1,");
const std::string kReply101 = CompleteSentence("$PTLX,101,!,H1,F2,");

// A ping whose payload holds the bytes that must not confuse the assembly:
// NUL, ',', '*', '$', and a CR and an LF that are not a pair.
std::string PingWithAwkwardPayload() {
    std::string body = "$PTLX,111,A,1,123,B,50,3,7,";
    std::string payload(200, '\x11');
    const std::string awkward{'\0', ',', '*', '$', '\r', 'x', '\n', '\n', '\r', '\0'};
    payload.replace(0, awkward.size(), awkward);
    payload.back() = '\r';  // a CR right before the '*'
    return CompleteRawSentence(body + payload);
}

// A start followed by `total` bytes in all, CR LF included (when it ends in
// CR LF).
std::string SentenceOfLength(std::size_t total) {
    std::string s = "$PTLX,111,";
    s.append(total - s.size() - 2, 'a');
    return s + "\r\n";
}

class SensorSentenceAssemblerTest : public ::testing::Test {
protected:
    FakeSerialLink port;
    CollectingSentenceSink sink;
    ManualClock clock;
    int sensorState = 0;
    int count109 = 7;
    bool playback = false;
    SensorSentenceAssembler assembler{port,        sink,     clock,
                                      sensorState, count109, [this] { return playback; }};
};

TEST_F(SensorSentenceAssemblerTest, DeliversExactlyTheSentenceAfterAnyGarbage) {
    const struct {
        const char* name;
        std::string garbage;
    } cases[] = {
        {"none", ""},
        {"stray bytes", "xy"},
        {"line ends", "\r\n\r\n\n"},
        {"binary", std::string("\0\xff\x80\x24\x50", 5)},
        {"start prefix", "$PTL"},
        {"announcement prefix", "$FIS"},
        {"long noise", std::string(10000, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.sentences.clear();
        const auto noiseBefore = assembler.Statistics().noiseBytes;
        assembler.Feed(c.garbage + kReply107);
        EXPECT_EQ(sink.sentences, Strings{kReply107});
        EXPECT_TRUE(port.written.empty());
        EXPECT_EQ(assembler.Statistics().noiseBytes - noiseBefore,
                  static_cast<std::int64_t>(c.garbage.size()));
    }
}

TEST_F(SensorSentenceAssemblerTest, DeliversEverySentenceOfABurstAtOnce) {
    const std::string ping = PingWithAwkwardPayload();
    const Strings burst{kReply101, ping, kReply107, ping, kReply107};
    std::string chunk = "junk";
    for (const auto& s : burst) chunk += s + "\r\n~";

    assembler.Feed(chunk);

    EXPECT_EQ(sink.sentences, burst);
    EXPECT_EQ(assembler.Statistics().sentencesDelivered, 5);
    EXPECT_TRUE(ReceivedChecksumOk(sink.sentences[1]));
}

TEST_F(SensorSentenceAssemblerTest, ASentenceCutAcrossReadsIsDeliveredOnceItsLineEndIsIn) {
    const std::string stream = kReply107 + PingWithAwkwardPayload() + kReply101;
    const Strings expected{kReply107, PingWithAwkwardPayload(), kReply101};
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        sink.sentences.clear();
        assembler.Feed(stream.substr(0, cut));
        // Delivered is always exactly the sentences whose LF is in.
        std::size_t complete = 0;
        for (std::size_t end = 0, i = 0; i < expected.size(); ++i) {
            end += expected[i].size();
            if (end <= cut) ++complete;
        }
        EXPECT_EQ(sink.sentences, Strings(expected.begin(), expected.begin() + complete));
        assembler.Feed(stream.substr(cut));
        EXPECT_EQ(sink.sentences, expected);
    }
}

TEST_F(SensorSentenceAssemblerTest, OverlongSentencesAreDroppedWithoutGrowingTheBuffer) {
    const std::size_t max = SensorSentenceAssembler::kMaxSentenceBytes;
    // The longest sentence kept passes; one byte more is dropped whole, and
    // the next sentence behind it still comes through.
    assembler.Feed(SentenceOfLength(max));
    ASSERT_EQ(sink.sentences.size(), 1u);
    EXPECT_EQ(sink.sentences[0].size(), max);

    sink.sentences.clear();
    assembler.Feed(SentenceOfLength(max + 1) + kReply107);
    EXPECT_EQ(sink.sentences, Strings{kReply107});
    EXPECT_EQ(assembler.Statistics().overlongSentences, 1);

    // A 10 kB sentence, fed in odd pieces.
    sink.sentences.clear();
    const std::string huge = SentenceOfLength(10 * 1024) + kReply101;
    for (std::size_t at = 0; at < huge.size(); at += 777) assembler.Feed(huge.substr(at, 777));
    EXPECT_EQ(sink.sentences, Strings{kReply101});
    EXPECT_EQ(assembler.Statistics().overlongSentences, 2);
}

// The next sentence is delivered whole; the piece before it is handed on as
// cut, as received plus CR LF, so the loss shows in the counters and the file.
TEST_F(SensorSentenceAssemblerTest, ASentenceBrokenOffByTheNextStartIsHandedOnAsCut) {
    assembler.Feed("$PTLX,111,A,1,2");
    assembler.Feed(kReply107);
    EXPECT_EQ(sink.sentences, Strings{kReply107});
    EXPECT_EQ(sink.cut, Strings{"$PTLX,111,A,1,2\r\n"});
    EXPECT_EQ(assembler.Statistics().cutSentences, 1);

    // Within one read, after noise, and with a lone CR at the cut.
    assembler.Feed("xx$PTLX,103,\r" + kReply101);
    EXPECT_EQ(sink.sentences, (Strings{kReply107, kReply101}));
    EXPECT_EQ(sink.cut, (Strings{"$PTLX,111,A,1,2\r\n", "$PTLX,103,\r\r\n"}));

    // Sentences cut by a restart of the sensor are handed on too, each.
    assembler.Feed("$PTLX,105,A$PTLX,103$FISH");
    EXPECT_EQ(sink.cut, (Strings{"$PTLX,111,A,1,2\r\n", "$PTLX,103,\r\r\n", "$PTLX,105,A\r\n",
                                 "$PTLX,103\r\n"}));
    EXPECT_EQ(assembler.Statistics().cutSentences, 4);

    // In playback live input is dropped, cut pieces included.
    playback = true;
    assembler.Feed("\0\0\0$PTLX,1" + kReply107);
    EXPECT_EQ(sink.cut.size(), 4u);
}

TEST_F(SensorSentenceAssemblerTest, SurvivesAFloodOfRandomBytes) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string chunk(4000, '\0');
    for (int i = 0; i < 250; ++i) {  // about 1 MB
        for (auto& c : chunk) {
            c = static_cast<char>(byte(random));
            if (c == '$') c = '#';  // no accidental sentence start
        }
        assembler.Feed(chunk);
    }
    EXPECT_TRUE(sink.sentences.empty());
    EXPECT_EQ(assembler.Statistics().noiseBytes, 250 * 4000);
    assembler.Feed(kReply107);
    EXPECT_EQ(sink.sentences, Strings{kReply107});
}

TEST_F(SensorSentenceAssemblerTest, FirstBytesMeanPowerUpOnlyFromUnknown) {
    assembler.Feed("x");
    EXPECT_EQ(sensorState, 1);
    sensorState = 3;
    assembler.Feed("y");
    EXPECT_EQ(sensorState, 3);
}

TEST_F(SensorSentenceAssemblerTest, LiveSentencesAreDroppedInPlayback) {
    playback = true;
    assembler.Feed(kReply107 + kReply101);
    EXPECT_TRUE(sink.sentences.empty());
    EXPECT_EQ(assembler.Statistics().sentencesDroppedInPlayback, 2);
    playback = false;
    assembler.Feed(kReply107);
    EXPECT_EQ(sink.sentences, Strings{kReply107});
}

TEST_F(SensorSentenceAssemblerTest, TheBootReplyDecidesFlashFailure) {
    const struct {
        const char* name;
        std::string reply;  // bytes the boot loader answers with
        bool waitsForTimeOut;
        int sensorState;
    } cases[] = {
        {"sound flash", std::string(3, '\0'), false, 1},
        {"bad flash", std::string("\x01\0\0", 3), false, 5},
        {"one good byte, then silence", std::string(1, '\0'), true, 1},
        {"no reply", "", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sensorState = 0;
        count109 = 7;
        port.written.clear();
        assembler.Reset();

        assembler.Feed("$FISH");
        EXPECT_EQ(port.written, Strings{"$FISH"});  // answered at once
        EXPECT_TRUE(assembler.AwaitingBootReply());
        assembler.Feed(c.reply);

        if (c.waitsForTimeOut) {
            clock.tick += SensorSentenceAssembler::kBootReplyTimeoutMs - 1;
            assembler.Poll();
            EXPECT_EQ(port.written.size(), 1u);
            clock.tick += 1;
            assembler.Poll();
        }
        EXPECT_FALSE(assembler.AwaitingBootReply());
        EXPECT_EQ(port.written, (Strings{"$FISH", "BS"}));
        EXPECT_EQ(sensorState, c.sensorState);
        EXPECT_EQ(count109, 0);
    }
}

// The reply is the three bytes after the announcement, wherever the reads
// split them; nothing after it is taken for reply, and no sentence is lost.
TEST_F(SensorSentenceAssemblerTest, TheBootReplyIsFoundWhereverTheReadsSplitIt) {
    const std::string stream = kReply107 + "$FISH" + std::string(3, '\0') + kReply101 + kReply107;
    for (std::size_t first = 1; first < stream.size(); ++first) {
        for (std::size_t second = first; second <= stream.size(); ++second) {
            SCOPED_TRACE(::testing::Message() << "reads end at " << first << ", " << second);
            sensorState = 0;
            port.written.clear();
            sink.sentences.clear();
            assembler.Reset();
            assembler.Feed(stream.substr(0, first));
            assembler.Feed(stream.substr(first, second - first));
            assembler.Feed(stream.substr(second));
            ASSERT_EQ(port.written, (Strings{"$FISH", "BS"}));
            ASSERT_EQ(sensorState, 1);
            ASSERT_EQ(sink.sentences, (Strings{kReply107, kReply101, kReply107}));
            ASSERT_TRUE(sink.cut.empty());
        }
    }
    // A bad first byte in the same read as the announcement is still a bad flash.
    assembler.Reset();
    assembler.Feed(std::string("$FISH\x01\0\0", 8) + kReply101);
    EXPECT_EQ(sensorState, 5);
    EXPECT_EQ(sink.sentences.back(), kReply101);
}

TEST_F(SensorSentenceAssemblerTest, AnAnnouncementIsAnsweredOncePerRestart) {
    // Split across reads, right after a sentence: the sentence is delivered
    // and the announcement answered.
    assembler.Feed(kReply107 + "$FI");
    assembler.Feed("SH");
    EXPECT_EQ(sink.sentences, Strings{kReply107});
    EXPECT_EQ(port.written, Strings{"$FISH"});

    // The reply, then the boot loader repeats itself: not answered again.
    assembler.Feed(std::string(3, '\0') + "$FISH");
    assembler.Feed("$FISH$FISH");
    EXPECT_EQ(port.written, (Strings{"$FISH", "BS"}));

    // Bytes after the reply are data; once the sensor speaks its protocol,
    // a new announcement is a new restart, even one that cuts a sentence.
    assembler.Feed(kReply101 + "$PTLX,111,A,");
    assembler.Feed("$FISH");
    EXPECT_EQ(sink.sentences, (Strings{kReply107, kReply101}));
    EXPECT_EQ(sink.cut, Strings{"$PTLX,111,A,\r\n"});
    EXPECT_EQ(port.written, (Strings{"$FISH", "BS", "$FISH"}));
    EXPECT_EQ(assembler.Statistics().cutSentences, 1);
    EXPECT_EQ(assembler.Statistics().bootAnnouncementsAnswered, 2);
}

}  // namespace
}  // namespace kavrel
