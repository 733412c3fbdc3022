/*
 * Tests formatting and decoding of the 151 position record and the 152 text record. Known lines
 * pin the exact output of FormatPositionRecordBody plus SentenceTail, and of FormatTextRecord.
 * Decoding tests check each field and that the time loses its fraction. They check that
 * non-numeric or empty numbers read as 0 and that a refused line leaves the record untouched.
 * Refused lines include a wrong id, an empty string, and an impossible date or time.
 */
#include "core/protocol/position_record.h"

#include <gtest/gtest.h>

#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

// The last field 987 appears in the position line as ".98": it is truncated to hundredths there
// and left out of the text line.
constexpr WallTime kOct12{2004, 10, 12, 10, 30, 5, 987};
constexpr char kPositionLine[] =
    "$PTLX,151,10/12/04,10:30:05.98, 41.500000000,-71.250000000,123.4,12.3,*33\r\n";
constexpr char kTextLine[] = "$PTLX,152,10/12/04,10:30:07,Buoy 3  port side,*19\r\n";

TEST(PositionRecord, ComposesTheKnownLineInTwoWrites) {
    // The body stops after the last comma; SentenceTail supplies the checksum and line end as a
    // second write.
    const std::string body = FormatPositionRecordBody(kOct12, 41.5, -71.25, 123.4f, 12.3f);
    // Latitude and longitude take nine decimals in a 13-character field, heading and speed one
    // decimal.
    EXPECT_EQ(body, "$PTLX,151,10/12/04,10:30:05.98, 41.500000000,-71.250000000,123.4,12.3,");
    EXPECT_EQ(body + SentenceTail(body), kPositionLine);
    EXPECT_TRUE(ReceivedChecksumOk(kPositionLine));
}

TEST(PositionRecord, WithoutNavigationCarriesZeros) {
    const std::string body = FormatPositionRecordBody(WallTime{2010, 1, 2, 3, 4, 5, 6}, 0, 0, 0, 0);
    // The zeros keep the same field widths as the known line (13, 13, 5 and 4 characters), so the
    // line length does not depend on the values.
    EXPECT_EQ(body, "$PTLX,151,01/02/10,03:04:05.00,  0.000000000,  0.000000000,  0.0, 0.0,");
}

TEST(PositionRecord, DecodesTheKnownLine) {
    PositionRecord r;
    ASSERT_EQ(DecodePositionRecord(kPositionLine, r), 0);
    EXPECT_EQ(r.time, (WallTime{2004, 10, 12, 10, 30, 5, 0}));  // hundredths dropped
    EXPECT_DOUBLE_EQ(r.latitude, 41.5);
    EXPECT_DOUBLE_EQ(r.longitude, -71.25);
    EXPECT_FLOAT_EQ(r.heading, 123.4f);
    EXPECT_FLOAT_EQ(r.speed, 12.3f);
}

TEST(PositionRecord, DecoderEdgeCases) {
    PositionRecord r;
    // Latitude "x", empty longitude, "1e" and "abc" must not make the decode fail.
    ASSERT_EQ(DecodePositionRecord("$PTLX,151,12/31/99,23:59:59.00,x,,1e,abc,*00\r\n", r), 0);
    // "99" maps to 2099, not 1999.
    EXPECT_EQ(r.time.year, 2099);  // two-digit years are 20yy
    EXPECT_EQ(r.latitude, 0.0);    // non-numeric and empty fields read as 0
    EXPECT_EQ(r.longitude, 0.0);
    EXPECT_EQ(r.speed, 0.0f);

    r.latitude = 7;
    // A 152 line is refused by the position decoder with -1.
    EXPECT_EQ(DecodePositionRecord(kTextLine, r), -1);
    EXPECT_EQ(DecodePositionRecord("", r), -1);
    EXPECT_EQ(r.latitude, 7.0);  // a refused record changes nothing
}

// Record files come from outside: a damaged or edited date or time must be
// refused (and leave the record untouched), never wrap an int or pass as a
// real instant.
TEST(PositionRecord, ImpossibleDatesAndTimesAreRefused) {
    const char* const kBad[] = {
        "$PTLX,151,10/12/99999999999,10:30:05.98,1,2,3,4,*00\r\n",  // year saturates to INT_MAX
        "$PTLX,151,10/12/2004,10:30:05.98,1,2,3,4,*00\r\n",         // four-digit year
        "$PTLX,151,10/12/-4,10:30:05.98,1,2,3,4,*00\r\n",
        "$PTLX,151,99/12/04,10:30:05.98,1,2,3,4,*00\r\n",  // month 99
        "$PTLX,151,00/12/04,10:30:05.98,1,2,3,4,*00\r\n",
        "$PTLX,151,02/30/04,10:30:05.98,1,2,3,4,*00\r\n",  // 30 February
        "$PTLX,151,02/29/05,10:30:05.98,1,2,3,4,*00\r\n",  // not a leap year
        "$PTLX,151,04/31/04,10:30:05.98,1,2,3,4,*00\r\n",
        "$PTLX,151,10/00/04,10:30:05.98,1,2,3,4,*00\r\n",
        "$PTLX,151,10/12/04,25:30:05.98,1,2,3,4,*00\r\n",  // hour 25
        "$PTLX,151,10/12/04,10:60:05.98,1,2,3,4,*00\r\n",
        "$PTLX,151,10/12/04,10:30:61.98,1,2,3,4,*00\r\n",
        "$PTLX,151,10/12/04,-1:30:05.98,1,2,3,4,*00\r\n",
        "$PTLX,151,1",  // fields missing: day 0
    };
    for (const char* line : kBad) {
        PositionRecord r;
        r.latitude = 7;
        // Every bad line is refused with kRecordBadTime and the sentinel latitude survives.
        EXPECT_EQ(DecodePositionRecord(line, r), kRecordBadTime) << line;
        EXPECT_EQ(r.latitude, 7.0) << line;
        std::string text(line);
        // Characters 6 to 8 are the id "151"; turning them into "152" runs the same bad date
        // through the text decoder.
        text.replace(6, 3, "152");
        TextRecord t;
        EXPECT_EQ(DecodeTextRecord(text, t), kRecordBadTime) << text;
    }
    PositionRecord r;
    // 29 February of a leap year and 23:59:59 are the upper limits that must still pass.
    ASSERT_EQ(DecodePositionRecord("$PTLX,151,02/29/04,23:59:59.99,1,2,3,4,*00\r\n", r), 0);
    EXPECT_EQ(r.time, (WallTime{2004, 2, 29, 23, 59, 59, 0}));
    // Year "00" is 2000, and the all-zero time of day is valid.
    ASSERT_EQ(DecodePositionRecord("$PTLX,151,01/01/00,00:00:00.00,1,2,3,4,*00\r\n", r), 0);
    EXPECT_EQ(r.time, (WallTime{2000, 1, 1, 0, 0, 0, 0}));
}

TEST(TextRecord, ComposesAndDecodesTheKnownLine) {
    const std::string line =
        FormatTextRecord("Buoy 3, port side", WallTime{2004, 10, 12, 10, 30, 7, 450});
    EXPECT_EQ(line, kTextLine);
    TextRecord r;
    ASSERT_EQ(DecodeTextRecord(line, r), 0);
    EXPECT_EQ(r.text, "Buoy 3  port side");
    EXPECT_EQ(r.time, (WallTime{2004, 10, 12, 10, 30, 7, 0}));
    EXPECT_EQ(DecodeTextRecord(kPositionLine, r), -1);
}

TEST(TextRecord, EmptyAnnotationGivesAnEmptyField) {
    const std::string line = FormatTextRecord("", kOct12);
    // An empty annotation still yields its field: two commas in a row before the star.
    EXPECT_EQ(line.substr(0, line.find('*')), "$PTLX,152,10/12/04,10:30:05,,");
    TextRecord r;
    r.text = "old";
    ASSERT_EQ(DecodeTextRecord(line, r), 0);
    EXPECT_EQ(r.text, "");
}

// Characters that would break the record (its checksum, its line, the field)
// become blanks, so the annotation survives recording and replay intact.
TEST(TextRecord, SeparatorsInTheTextBecomeBlanks) {
    // The length 10 is given so the embedded NUL and the 'e' after it are kept.
    const std::string line = FormatTextRecord(std::string("a*b\r\nc,d\0e", 10), kOct12);
    EXPECT_TRUE(ReceivedChecksumOk(line));
    EXPECT_EQ(line.find('\0'), std::string::npos);
    // The only CR LF left is the one that ends the line.
    EXPECT_EQ(line.find("\r\n"), line.size() - 2);
    TextRecord r;
    ASSERT_EQ(DecodeTextRecord(line, r), 0);
    // Each of '*', CR, LF, ',' and NUL becomes one blank, so the text keeps its length of 10.
    EXPECT_EQ(r.text, "a b  c d e");
}

}  // namespace
}  // namespace kavrel
