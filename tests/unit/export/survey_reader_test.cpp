/*
 * Tests for SurveyReader, which receives sentences from SentenceScanner and hands numbered pings
 * and text marks to a SurveySink with positions attached. A ping takes the first position record
 * after it, up to the next ping; otherwise it takes the last one before it, or none. Zoom pings
 * take their main ping's position. Marks take the position before them or the first to come, and
 * there is a bound on how many wait for one. Sentences are built with the helpers, all joined into
 * one stream, and read through Read.
 */
#include "core/export/survey_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

// depthX10 is in tenths, so 123 reads back as 12.3. The 200 bytes are the samples.
std::string Ping(int depthX10, int range = 50) {
    return CompleteRawSentence("$PTLX,111,A,7," + std::to_string(depthX10) + ",M," +
                               std::to_string(range) + ",30,0," + std::string(200, '\x11'));
}

// The same sentence with checksum digits that do not match.
std::string BadChecksum(std::string sentence) {
    // Swapping '0' for '1' and anything else for '0' always changes the digit.
    sentence[sentence.size() - 4] = sentence[sentence.size() - 4] == '0' ? '1' : '0';
    return sentence;
}

std::string Zoom(int id) {
    // Only the 161 sentence carries the Z field. For it, fields 100 and 250 read back as offset 10
    // and range 25.
    return CompleteRawSentence("$PTLX," + std::to_string(id) + ",A,3,100,250," +
                               (id == 161 ? "Z" : "") + std::string(200, '\x22'));
}

std::string Position(int second, double latitude) {
    // The second field selects the time, so Seconds can tell which record a ping took.
    char body[120];
    std::snprintf(body, sizeof body, "$PTLX,151,06/15/25,12:00:%02d.00,%13.9f,%13.9f,%5.1f,%4.1f,",
                  second, latitude, -70.0, 90.0, 4.5);
    return CompleteSentence(body);
}

std::string Text(const std::string& text) {
    return CompleteSentence("$PTLX,152,06/15/25,12:00:09," + text + ",");
}

class Collector final : public SurveySink {
public:
    // Returning true tells the reader to go on.
    bool OnPing(const SurveyPing& ping) override {
        pings.push_back(ping);
        return true;
    }
    bool OnMark(const SurveyMark& mark) override {
        marks.push_back(mark);
        return true;
    }
    std::vector<SurveyPing> pings;
    std::vector<SurveyMark> marks;
};

struct Survey {
    Collector sink;
    std::uint64_t unpositioned = 0;
};

// The scanner is finished before the reader, so the last sentence reaches the reader before the
// reader's Finish settles any ping still waiting for a position.
Survey Read(const std::vector<std::string>& sentences,
            SurveyChannel channel = SurveyChannel::kMain) {
    Survey survey;
    SurveyReader reader(channel, survey.sink);
    SentenceScanner scanner;
    std::string stream;
    for (const std::string& s : sentences) stream += s;
    scanner.Feed(stream, reader);
    scanner.Finish(reader);
    reader.Finish();
    survey.unpositioned = reader.PingsWithoutPosition();
    return survey;
}

// Which position (by its second) each ping gets, 0 for none.
std::vector<int> Seconds(const Survey& survey) {
    std::vector<int> out;
    // 0 marks a ping delivered without a position.
    for (const SurveyPing& p : survey.sink.pings) out.push_back(p.positioned ? p.time.second : 0);
    return out;
}

TEST(SurveyReaderTest, APingTakesTheRecordBehindItElseTheOneBeforeElseNone) {
    struct Case {
        const char* name;
        std::vector<std::string> sentences;
        std::vector<int> seconds;
    };
    // In the third case, Ping(2) comes before any record after Ping(1), so Ping(1) takes
    // Position(1), which came before it.
    const std::vector<Case> cases = {
        {"each ping its own record", {Ping(1), Position(1, 40), Ping(2), Position(2, 41)}, {1, 2}},
        {"first record after it wins", {Ping(1), Position(1, 40), Position(2, 41)}, {1}},
        {"none behind: the one before",
         {Position(1, 40), Ping(1), Ping(2), Position(2, 41)},
         {1, 2}},
        {"none behind at the end: the one before", {Position(1, 40), Ping(1)}, {1}},
        {"neither: none", {Ping(1), Ping(2), Position(3, 41)}, {0, 3}},
        {"a 111 with a bad checksum is no ping and ends no wait",
         {Ping(1), BadChecksum(Ping(2)), Position(4, 40)},
         {4}},
    };
    for (const Case& c : cases) {
        const Survey survey = Read(c.sentences);
        EXPECT_EQ(Seconds(survey), c.seconds) << c.name;
        std::uint64_t none = 0;
        // The unpositioned count must equal the number of zero entries.
        for (int s : c.seconds) none += s == 0;
        EXPECT_EQ(survey.unpositioned, none) << c.name;
    }
}

TEST(SurveyReaderTest, PingsAreNumberedAndCarryDepthRangeAndUnitsInMetres) {
    // Depth 12.3 m first. The 105 sentence switches to feet, so the second ping's 10.0 and 200 are
    // converted at 0.3048.
    const Survey survey = Read({Ping(123, 50), Position(1, 40),
                                CompleteSentence("$PTLX,105,C,1,50,0,35,35,0,A,"),  // feet
                                Ping(100, 200), Position(2, 41)});
    ASSERT_EQ(survey.sink.pings.size(), 2u);
    EXPECT_EQ(survey.sink.pings[0].number, 1u);
    EXPECT_EQ(survey.sink.pings[1].number, 2u);
    EXPECT_DOUBLE_EQ(survey.sink.pings[0].depthMetres, 12.3);
    EXPECT_DOUBLE_EQ(survey.sink.pings[0].rangeMetres, 50);
    EXPECT_EQ(survey.sink.pings[1].units, 1);
    EXPECT_DOUBLE_EQ(survey.sink.pings[1].depthMetres, 10.0 * 0.3048);
    EXPECT_DOUBLE_EQ(survey.sink.pings[1].rangeMetres, 200 * 0.3048);
    EXPECT_DOUBLE_EQ(survey.sink.pings[1].latitude, 41);
}

TEST(SurveyReaderTest, ZoomPingsTakeThePositionOfTheirMainPing) {
    // The recorder writes the position record behind the 111, so a zoom ping
    // that follows it has none behind it before the next 111.
    const Survey survey =
        Read({Ping(1), Position(1, 40), Zoom(121), Ping(2), Position(2, 41), Zoom(161)},
             SurveyChannel::kZoom);
    EXPECT_EQ(Seconds(survey), (std::vector<int>{1, 2}));
    ASSERT_EQ(survey.sink.pings.size(), 2u);
    EXPECT_EQ(survey.sink.pings[1].messageId, 161);
    EXPECT_DOUBLE_EQ(survey.sink.pings[1].rangeMetres, 25);
    EXPECT_DOUBLE_EQ(survey.sink.pings[1].offsetMetres, 10);
}

TEST(SurveyReaderTest, MarksTakeThePositionBeforeThemOrTheFirstToCome) {
    // "early" has no position before it, so it takes the first one to come (40). "later" takes the
    // one before it (40), not the next one (41).
    const Survey survey =
        Read({Text("early"), Ping(1), Position(1, 40), Text("later"), Position(2, 41)});
    ASSERT_EQ(survey.sink.marks.size(), 2u);
    EXPECT_EQ(survey.sink.marks[0].text, "early");
    EXPECT_DOUBLE_EQ(survey.sink.marks[0].latitude, 40);
    EXPECT_DOUBLE_EQ(survey.sink.marks[1].latitude, 40);
    EXPECT_TRUE(survey.sink.marks[1].positioned);

    const Survey none = Read({Text("alone")});
    ASSERT_EQ(none.sink.marks.size(), 1u);
    EXPECT_FALSE(none.sink.marks[0].positioned);
}

TEST(SurveyReaderTest, MarksHeldForAPositionAreBounded) {
    // With no position ever arriving, only the 5 marks past the bound are delivered. Finish is
    // never called, so the held marks stay held.
    std::vector<std::string> sentences(SurveyReader::kMaxHeldMarks + 5, Text("m"));
    Collector sink;
    SurveyReader reader(SurveyChannel::kMain, sink);
    SentenceScanner scanner;
    for (const std::string& s : sentences) scanner.Feed(s, reader);
    // Past the bound they go on at once, without a position.
    EXPECT_EQ(sink.marks.size(), 5u);
    EXPECT_FALSE(sink.marks.front().positioned);
}

}  // namespace
}  // namespace kavrel
