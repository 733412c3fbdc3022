#include "core/protocol/readable_sentence.h"

#include <gtest/gtest.h>

#include <string>

namespace kavrel {
namespace {

// A ping sentence as the sensor sends it: nine commas, 200 raw bytes that
// may be commas, stars, NULs or CR LF themselves, then the checksum.
std::string PingSentence() {
    std::string s = "$PTLX,111,A,1,2,123,0,50,3,";
    for (int i = 0; i < 200; ++i) s.push_back(static_cast<char>(i));
    s += "*5A\r\n";
    return s;
}

TEST(ReadableSentence, PingPayloadIsWrittenAsHexBetweenItsHeaderAndChecksum) {
    const std::string text = ReadableSentence(PingSentence());
    const std::string header = "$PTLX,111,A,1,2,123,0,50,3,[00 01 02 ";
    ASSERT_EQ(text.substr(0, header.size()), header);
    EXPECT_NE(text.find(" 0A 0B 0C "), std::string::npos);  // LF and CR inside the payload
    EXPECT_NE(text.find(" 2A 2B 2C "), std::string::npos);  // '*' and ',' too
    EXPECT_EQ(text.substr(text.size() - 9), "C6 C7]*5A");   // 200 bytes, then the tail
    for (const char c : text) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
    }
}

TEST(ReadableSentence, TableOfOtherSentences) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"$PTLX,105,A,1,0,20,0,3,4,*12\r\n", "$PTLX,105,A,1,0,20,0,3,4,*12"},
        // Control bytes anywhere else are shown by their code.
        {std::string("$PTLX,101,A,\x01\x7f!*00\r\n"), "$PTLX,101,A,\\x01\\x7F!*00"},
        // A ping cut short: what is there is hex, nothing is read past the end.
        {std::string("$PTLX,121,A,1,2,3,\x10\x20", 20), "$PTLX,121,A,1,2,3,[10 20]"},
        // A ping without its payload comma is shown as text.
        {"$PTLX,111,A,1,2\r\n", "$PTLX,111,A,1,2"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadableSentence(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kavrel
