/*
 * Checks FormatSensorCommand, which builds a complete $PTLX sentence from a command id and
 * CommandParameters. The fields are the wire id, the sequence letter, then the id's own
 * parameters. CompleteSentence supplies the expected checksum and line end. Ids 102 and 104
 * advance configVersion as a side effect, while the sequence letter changes only through
 * AdvanceSequenceLetter. Unknown ids return an empty string.
 */
#include "core/protocol/command_builder.h"

#include <gtest/gtest.h>

#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

TEST(FormatSensorCommand, Catalogue) {
    // One parameter set is shared across all cases, so the 102 carries configuration letter B and
    // the 104 after it carries C.
    CommandParameters p;
    p.sequenceLetter = 'C';
    p.clutterSize = 1;
    p.displaySize = 2;
    p.pingMode = 3;
    p.zoomMode = 4;
    p.markerZoomDepth = 5;
    p.magnificationFactor = 6;
    p.units = 1;
    p.depthRange = 100;
    p.depthOffset = -5;
    p.lowFreqGain = 20;
    p.highFreqGain = 30;
    p.diagnosticValue = 1;
    p.maxPingRate = 12;
    struct Case {
        int id;
        const char* body;
    };
    // configVersion starts at 'A' and is advanced before each 102 or 104.
    const Case cases[] = {
        {100, "$PTLX,100,C,"},
        {102, "$PTLX,102,C,1,2,3,4,5,6,B,"},
        {104, "$PTLX,104,C,1,100,-5,20,30,C,"},
        {106, "$PTLX,106,C,1,"},
        {108, "$PTLX,108,C,12,"},
        {508, "$PTLX,108,C,0,"},  // stop pinging is a 108 with rate 0 on the wire
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSensorCommand(c.id, p), CompleteSentence(c.body)) << c.id;
    }
    EXPECT_EQ(p.sequenceLetter, 'C');  // the queue advances it, not the builder
}

TEST(FormatSensorCommand, VersionKnownAnswer) {
    CommandParameters p;
    p.sequenceLetter = 'B';
    // A fixed expected string, so checksum and terminator are checked without relying on
    // CompleteSentence.
    EXPECT_EQ(FormatSensorCommand(100, p), "$PTLX,100,B,*4F\r\n");
}

// A fresh parameter set each time shows that an unknown id leaves configVersion at its default
// 'A'.
TEST(FormatSensorCommand, OtherIdsGiveNothingAndChangeNothing) {
    for (int id : {0, 101, 103, 105, 107, 109, 110, 111, 151, -1, 1000}) {
        CommandParameters p;
        EXPECT_EQ(FormatSensorCommand(id, p), "") << id;
        EXPECT_EQ(p.configVersion, 'A') << id;
    }
}

TEST(CommandParameters, LettersWrapFromZToA) {
    CommandParameters p;
    p.sequenceLetter = 'Z';
    p.configVersion = 'Y';
    // Both letters wrap: Z goes to A, and Y goes to Z then A.
    AdvanceSequenceLetter(p);
    EXPECT_EQ(p.sequenceLetter, 'A');
    AdvanceConfigVersion(p);
    EXPECT_EQ(p.configVersion, 'Z');
    AdvanceConfigVersion(p);
    EXPECT_EQ(p.configVersion, 'A');
    // A retried 102 differs in the sequence letter and the configuration letter.
    const std::string first = FormatSensorCommand(102, p);
    AdvanceSequenceLetter(p);
    const std::string retry = FormatSensorCommand(102, p);
    EXPECT_EQ(SentenceField(first, 2), "A");
    EXPECT_EQ(SentenceField(retry, 2), "B");
    EXPECT_EQ(SentenceField(first, 9), "B");
    EXPECT_EQ(SentenceField(retry, 9), "C");
}

}  // namespace
}  // namespace kavrel
