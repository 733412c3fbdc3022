/*
 * Checks that a recording name is the start time as yyyymmddhhmmss plus ".znt" after the given
 * prefix, with milliseconds dropped, and that numbered names put "-N" before the extension.
 */
#include "core/record/record_file_name.h"

#include <gtest/gtest.h>

namespace kavrel {
namespace {

TEST(RecordFileName, PlainNameFromTheLocalStartTime) {
    EXPECT_EQ(RecordFileName("C:\\Data\\", WallTime{2004, 10, 12, 10, 30, 5, 987}),
              "C:\\Data\\20041012103005.znt");
    EXPECT_EQ(RecordFileName("data/", WallTime{2026, 1, 2, 3, 4, 5, 0}), "data/20260102030405.znt");
}

TEST(RecordFileName, NumberedNamesGoBeforeTheExtension) {
    EXPECT_EQ(NumberedRecordFileName("C:\\Data\\20041012103005.znt", 1),
              "C:\\Data\\20041012103005-1.znt");
    EXPECT_EQ(NumberedRecordFileName("20041012103005.znt", 12), "20041012103005-12.znt");
    // With no room for an extension, the number goes at the end.
    EXPECT_EQ(NumberedRecordFileName("ab", 3), "ab-3");  // too short for an extension
}

}  // namespace
}  // namespace kavrel
