/*
 * Tests the sentence helpers. The checksum is the XOR of the bytes after '$' up to a star, CR or
 * LF, and CompleteSentence appends it as "*hh" plus CR LF. ReceivedChecksumOk checks the hex
 * digits of a received sentence. Other tests cover field access by comma number, number parsing
 * with C-library rules, and SentenceFields, which must locate the same fields as SentenceField and
 * PositionAfterComma.
 */
#include "core/protocol/sentence.h"

#include <gtest/gtest.h>

#include <string>

namespace kavrel {
namespace {

TEST(SentenceChecksum, VersionCommandCoversTheCharactersAfterTheDollar) {
    // The XOR of "PTLX,100,B," alone; the dollar takes no part.
    EXPECT_EQ(SentenceChecksum("$PTLX,100,B,"), 0x4F);
    EXPECT_EQ(CompleteSentence("$PTLX,100,B,"), "$PTLX,100,B,*4F\r\n");
}

TEST(SentenceChecksum, StopsAtStarCrOrLf) {
    // Whatever follows the star or the line end plays no part.
    EXPECT_EQ(SentenceChecksum("$PTLX,100,B,*77"), 0x4F);
    EXPECT_EQ(SentenceChecksum("$PTLX,100,B,\r\nXYZ"), 0x4F);
    // An empty string and a lone '$' both sum to 0.
    EXPECT_EQ(SentenceChecksum(""), 0);
    EXPECT_EQ(SentenceChecksum("$"), 0);
}

TEST(ReceivedChecksum, TableOfSentences) {
    struct Case {
        std::string text;
        bool ok;
    };
    // Payload bytes, '*' and ',' included, take part like any other byte.
    std::string payload = "$PTLX,111,A,";
    // The explicit length keeps the NUL, which a C-string literal would end at.
    payload += std::string("\0,*\x7f", 4);
    std::uint8_t sum = 0;
    // The sum is recomputed here starting at index 1, so the '$' is skipped.
    for (std::size_t i = 1; i < payload.size(); ++i) sum ^= static_cast<std::uint8_t>(payload[i]);
    const char hex[] = "0123456789ABCDEF";
    // Upper-case hex, high nibble first, then CR LF.
    payload += {'*', hex[sum >> 4], hex[sum & 15], '\r', '\n'};

    const Case cases[] = {
        {"$PTLX,100,B,*4F\r\n", true},
        {"$PTLX,100,B,*4f\r\n", false},  // lower-case digits do not decode
        {"$PTLX,100,B,*4E\r\n", false},
        {"$PTLX,100,C,*4F\r\n", false},
        {"$PTLX,152,10/12/04,10:30:07,Buoy 3  port side,*19\r\n", true},
        {payload, true},
        {"$*00\r\n", true},  // under 7 bytes the computed sum is 0
        {"$*01\r\n", false},
        {"\r\n", false},  // too short to carry the digits
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReceivedChecksumOk(c.text), c.ok) << c.text;
    }
}

TEST(SentenceFields, IdAndFieldsByNumber) {
    const std::string_view s = "$PTLX,105,C,0,50,0,35,35,0,D,*00\r\n";
    EXPECT_EQ(ExtractMessageId(s), 105);
    // Field 0 is everything before the first comma.
    EXPECT_EQ(SentenceField(s, 0), "$PTLX");
    EXPECT_EQ(SentenceField(s, 2), "C");
    EXPECT_EQ(SentenceField(s, 9), "D");
    // The tenth comma is followed straight by the star, so field 10 is empty; field 30 does not
    // exist and is empty too.
    EXPECT_EQ(SentenceField(s, 10), "");
    EXPECT_EQ(SentenceField(s, 30), "");
    // A missing or non-numeric id reads as 0.
    EXPECT_EQ(ExtractMessageId("$PTLX"), 0);
    EXPECT_EQ(ExtractMessageId("$PTLX,abc,"), 0);
    EXPECT_EQ(ExtractMessageId(""), 0);
}

TEST(SentenceFields, NumbersConvertLikeTheCLibrary) {
    EXPECT_EQ(ParseIntField(" 42abc"), 42);
    EXPECT_EQ(ParseIntField("-7"), -7);
    EXPECT_EQ(ParseIntField(""), 0);
    EXPECT_EQ(ParseIntField("x1"), 0);
    // Overflow saturates to INT_MAX instead of wrapping.
    EXPECT_EQ(ParseIntField("99999999999999999999"), 2147483647);
    EXPECT_DOUBLE_EQ(ParseDoubleField(" 41.500000000"), 41.5);
    // Parsing stops at the first byte that cannot continue a number, so the trailing comma is
    // ignored.
    EXPECT_DOUBLE_EQ(ParseDoubleField("-71.25,"), -71.25);
    EXPECT_DOUBLE_EQ(ParseDoubleField("+3.5"), 3.5);
    EXPECT_DOUBLE_EQ(ParseDoubleField("abc"), 0.0);
}

}  // namespace
}  // namespace kavrel

namespace kavrel {
namespace {

TEST(SentenceFields, LocatesEveryFieldAsSentenceFieldDoes) {
    const std::string sentences[] = {
        "$PTLX,151,10/12/04,10:30:05.98, 41.500000000,-71.250000000,123.4,12.3,*33\r\n",
        "$PTLX,152,10/12/04,10:30:07,,*19\r\n",  // empty text
        "$PTLX,152,a*b,c,d\r\n",                 // a star ends a field early
        "$PTLX,15",                              // cut short
        "$PTLX,151,x,y\r\n",
        "",
        ",,,,",
        "$PTLX,152,10/12/04,10:30:07,no star or line end",
    };
    for (const std::string& s : sentences) {
        for (int count = 1; count <= 8; ++count) {
            // Locates the first count fields in one pass.
            const SentenceFields fields(s, count);
            for (int n = 0; n < count; ++n) {
                // Field n > 0 exists only if comma n does; otherwise SentenceFields must give an
                // empty view.
                const bool located = n == 0 || PositionAfterComma(s, n) != std::string_view::npos;
                EXPECT_EQ(fields[n], located ? SentenceField(s, n) : std::string_view())
                    << s << " field " << n << " of " << count;
                if (n > 0) {
                    // HasComma must report exactly whether that comma was found.
                    EXPECT_EQ(fields.HasComma(n), located) << s << " comma " << n;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kavrel
