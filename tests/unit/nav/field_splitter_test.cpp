/*
 * Checks FieldSplitter, which splits a line at each comma and hands out fields by a 1-based
 * number. Split either takes the whole line or refuses it, and a refusal leaves no fields at all.
 * Fields are kept in the splitter's own storage, so they do not depend on the caller's string
 * staying unchanged.
 */
#include "core/nav/field_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrel {
namespace {

// Field numbers run from 1 to Count() inclusive.
std::vector<std::string> AllFields(const FieldSplitter& s) {
    std::vector<std::string> fields;
    for (int n = 1; n <= s.Count(); ++n) fields.emplace_back(s.Field(n));
    return fields;
}

// n commas always give n+1 fields: an empty line is one empty field, and a trailing comma adds an
// empty field. Embedded NUL and 8-bit bytes are kept as data.
TEST(FieldSplitterTest, SplitsAtEveryCommaKeepingEmptyFields) {
    const struct {
        std::string line;
        std::vector<std::string> fields;
    } cases[] = {
        {"$HEHDT,274.5,T*2B", {"$HEHDT", "274.5", "T*2B"}},
        {"a,,b,", {"a", "", "b", ""}},
        {",", {"", ""}},
        {"", {""}},
        {"no comma", {"no comma"}},
        {std::string("x\0y,\x80", 5), {std::string("x\0y", 3), "\x80"}},
    };
    FieldSplitter s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(s.Split(c.line));
        EXPECT_EQ(AllFields(s), c.fields);
    }
}

TEST(FieldSplitterTest, FieldsOutsideTheLineAreEmptyAndFail) {
    FieldSplitter s;
    ASSERT_TRUE(s.Split("$GPHDT,1.0,T"));
    std::string_view field = "stale";
    // 0, negative numbers and any number past Count() fail, and they also clear the out parameter,
    // so the stale value from before never survives a failed lookup.
    for (const int n : {0, -1, 4, 1000}) {
        EXPECT_FALSE(s.Field(n, field)) << n;
        EXPECT_TRUE(field.empty()) << n;
        EXPECT_TRUE(s.Field(n).empty()) << n;
    }
    EXPECT_TRUE(s.Field(3, field));
    EXPECT_EQ(field, "T");
}

TEST(FieldSplitterTest, FieldsSurviveTheCallersBuffer) {
    FieldSplitter s;
    std::string line = "$GPVTG,054.7,T";
    ASSERT_TRUE(s.Split(line));
    // Overwriting the caller's line after Split must not change the fields already taken.
    line.assign(line.size(), '#');
    EXPECT_EQ(s.Field(2), "054.7");
}

TEST(FieldSplitterTest, RefusesOverlongLinesAndTooManyFieldsWhole) {
    FieldSplitter s;
    // kMaxFields-1 commas give exactly kMaxFields fields, the largest count the splitter accepts.
    const std::string most(FieldSplitter::kMaxFields - 1, ',');
    ASSERT_TRUE(s.Split(most));
    EXPECT_EQ(s.Count(), FieldSplitter::kMaxFields);

    const struct {
        const char* name;
        std::string line;
    } refused[] = {
        {"one field too many", most + ","},
        {"commas only, full length", std::string(FieldSplitter::kMaxLineLength, ',')},
        {"longer than a line", std::string(FieldSplitter::kMaxLineLength + 1, 'x')},
        {"10 kB", std::string(10000, 'x')},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // A good split is made first, so the refused line must visibly clear the earlier fields. A
        // line of exactly kMaxLineLength bytes with no commas is still taken whole.
        ASSERT_TRUE(s.Split("$GPHDT,1,T"));
        EXPECT_FALSE(s.Split(c.line));
        EXPECT_EQ(s.Count(), 0);
        EXPECT_TRUE(s.Field(1).empty());
    }
    ASSERT_TRUE(s.Split(std::string(FieldSplitter::kMaxLineLength, 'x')));
    EXPECT_EQ(s.Field(1).size(), FieldSplitter::kMaxLineLength);
}

}  // namespace
}  // namespace kavrel
