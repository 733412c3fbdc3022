/*
 * Checks NmeaParser, which reads one NMEA 0183 line at a time into a NavState owned by the caller
 * and returns a result code: accepted, empty line, rejected, bad checksum or not selected. An
 * NmeaSelection names the sentence that supplies position and the one that supplies heading, and
 * says whether GPS time may set the system clock. Other sentence types are not selected. Echoes
 * and clock-set requests go through an optional NmeaParserOutput, and a ManualClock gives the
 * parser its tick and the current UTC.
 */
#include "core/nav/nmea_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kavrel {
namespace {

// The fields are position source, heading source and clock sync, which is off for all four of
// these selections.
constexpr NmeaSelection kRmcRmc{kPositionFromRmc, kHeadingFromRmc, false};
constexpr NmeaSelection kGgaHdt{kPositionFromGga, kHeadingFromHdt, false};
constexpr NmeaSelection kGllVhw{kPositionFromGll, kHeadingFromVhw, false};
constexpr NmeaSelection kGgaVtg{kPositionFromGga, kHeadingFromVtg, false};

// A test double that records every WriteNmea call and every clock request. When allowClock is
// false, it fills in reason and returns false, the way a refused clock change is reported.
class RecordingOutput final : public NmeaParserOutput {
public:
    void WriteNmea(std::string_view bytes) override { written.emplace_back(bytes); }
    bool SetSystemClockUtc(const WallTime& utc, std::string& reason) override {
        clockRequests.push_back(utc);
        if (!allowClock) reason = "Operation not permitted";
        return allowClock;
    }

    std::vector<std::string> written;
    std::vector<WallTime> clockRequests;
    bool allowClock = true;
};

// A nav state that already holds values, so that "keeps its value" is not
// confused with "was set to zero".
NavState Seeded() {
    NavState nav;
    nav.latitude = 1.5;
    nav.longitude = 2.5;
    nav.heading = 3.5f;
    nav.speed = 4.5f;
    nav.navTime = WallTime{2020, 1, 2, 3, 4, 5, 0};
    return nav;
}

// What a case expects of the nav state; unset members must keep their
// seeded value.
struct Expected {
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<float> heading;
    std::optional<float> speed;
    std::optional<WallTime> time;
};

// One table row. An empty Expected means the line must leave the whole seeded nav state unchanged.
struct Case {
    const char* name;
    NmeaSelection selection;
    std::string line;
    int result;
    Expected nav;
};

// Members a case leaves unset must still equal the seed, and each has-flag must match whether the
// case expects that member. hasFix follows latitude alone, so a case that expects a position sets
// latitude and longitude together.
void ExpectNav(const NavState& nav, const Expected& e) {
    const NavState seeded = Seeded();
    EXPECT_NEAR(nav.latitude, e.latitude.value_or(seeded.latitude), 1e-9);
    EXPECT_NEAR(nav.longitude, e.longitude.value_or(seeded.longitude), 1e-9);
    EXPECT_EQ(nav.heading, e.heading.value_or(seeded.heading));
    EXPECT_EQ(nav.speed, e.speed.value_or(seeded.speed));
    EXPECT_EQ(nav.navTime, e.time.value_or(seeded.navTime));
    EXPECT_EQ(nav.hasFix, e.latitude.has_value());
    EXPECT_EQ(nav.hasHeading, e.heading.has_value());
    EXPECT_EQ(nav.hasSpeed, e.speed.has_value());
    EXPECT_EQ(nav.hasNavTime, e.time.has_value());
}

// Each case gets a new seeded nav state, clock and parser with no output attached. This way no
// echo or clock request can happen, and no fix or selection state passes from one case to the
// next.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavState nav = Seeded();
        ManualClock clock;
        NmeaParser parser(nav, clock);
        parser.SetSelection(c.selection);
        EXPECT_EQ(parser.ParseNmeaLine(c.line), c.result);
        ExpectNav(nav, c.nav);
    }
}

// The parser reads the date field 230394 as year 2094, as kRmcExampleTime records.
const std::string kRmcExample =
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
const WallTime kRmcExampleTime{2094, 3, 23, 12, 35, 19, 0};

TEST(NmeaParserTest, SentencesOfEachTypeAsTheNavigationSourcesSendThem) {
    // Coordinates are in degrees and minutes. For example, 4807.038 is 48 + 7.038/60 = 48.1173,
    // and 01131.000 is 11 + 31/60. In a longitude, the number of degree digits comes from where
    // the point sits, so 1131.000 reads the same. RMC speed and course are taken only when RMC is
    // also the heading source, while its position and time do not depend on that.
    RunCases({
        {"RMC for position and heading",
         kRmcRmc,
         kRmcExample,
         kNmeaAccepted,
         {48.1173, 11.5166666667, 84.4f, 22.4f, kRmcExampleTime}},
        {"RMC while GGA gives the position", kGgaHdt, kRmcExample, kNmeaNotSelected, {}},
        {"RMC position but HDT heading: course and speed left alone",
         {kPositionFromRmc, kHeadingFromHdt, false},
         kRmcExample,
         kNmeaAccepted,
         {48.1173, 11.5166666667, {}, {}, kRmcExampleTime}},
        {"lower-case southern hemisphere",
         kRmcRmc,
         "$GPRMC,123519,A,4807.038,s,01131.000,w,022.4,084.4,230394,003.1,W",
         kNmeaAccepted,
         {-48.1173, -11.5166666667, 84.4f, 22.4f, kRmcExampleTime}},
        {"two-digit degrees in a longitude: the point decides",
         kRmcRmc,
         "$GPRMC,123519,A,4807.038,N,1131.000,E,022.4,084.4,230394,003.1,W",
         kNmeaAccepted,
         {48.1173, 11.5166666667, 84.4f, 22.4f, kRmcExampleTime}},
        {"RMC with an empty latitude still sets the time",
         kRmcRmc,
         "$GPRMC,123519,A,,N,01131.000,E,022.4,084.4,230394,003.1,W",
         kNmeaAccepted,
         {{}, {}, {}, {}, kRmcExampleTime}},
        {"instrument talker",
         kRmcRmc,
         "$INRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
         kNmeaAccepted,
         {48.1173, 11.5166666667, 84.4f, 22.4f, kRmcExampleTime}},
        {"HDT", kGgaHdt, "$HEHDT,274.5,T*2B", kNmeaAccepted, {{}, {}, 274.5f, {}, {}}},
        {"HDT with its heading only",
         kGgaHdt,
         "$HEHDT,274.5",
         kNmeaAccepted,
         {{}, {}, 274.5f, {}, {}}},
        {"HDT without a heading field", kGgaHdt, "$HEHDT", kNmeaRejected, {}},
        {"HDT while VHW gives the heading", kGllVhw, "$HEHDT,274.5,T*2B", kNmeaNotSelected, {}},
        {"GGA",
         kGgaHdt,
         "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
         kNmeaAccepted,
         {48.1173, 11.5166666667, {}, {}, {}}},
        {"GLL",
         kGllVhw,
         "$GPGLL,4916.45,N,12311.12,W,225444,A,*1D",
         kNmeaAccepted,
         {49.2741666667, -123.1853333333, {}, {}, {}}},
        {"GLL as old talkers send it",
         kGllVhw,
         "$GPGLL,4916.45,N,12311.12,W",
         kNmeaAccepted,
         {49.2741666667, -123.1853333333, {}, {}, {}}},
        {"VHW gives a heading, not a speed",
         kGllVhw,
         "$SDVHW,123.4,T,120.0,M,5.5,N,10.2,K",
         kNmeaAccepted,
         {{}, {}, 123.4f, {}, {}}},
        {"VTG gives course and speed",
         kGgaVtg,
         "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48",
         kNmeaAccepted,
         {{}, {}, 54.7f, 5.5f, {}}},
        {"other sentence",
         kRmcRmc,
         "$GPGSV,3,1,11,03,03,111,00,04,15,270,00",
         kNmeaNotSelected,
         {}},
        {"proprietary", kRmcRmc, "$PGRME,15.0,M,45.0,M,25.0,M", kNmeaNotSelected, {}},
    });
}

TEST(NmeaParserTest, ResultCodesOfLinesThatAreNotTaken) {
    // Too few fields for the sentence type is rejected. A line is not selected when it has no '$',
    // an address shorter than talker plus type, or extra letters after the type, and AIS and
    // comment lines are not selected either. NUL, 8-bit and control bytes reject the line.
    RunCases({
        {"empty line", kRmcRmc, "", kNmeaEmptyLine, {}},
        {"too few fields", kRmcRmc, "$GPRMC,1,2,3", kNmeaRejected, {}},
        {"RMC one field short",
         kRmcRmc,
         "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394",
         kNmeaRejected,
         {}},
        {"VTG one field short", kGgaVtg, "$GPVTG,054.7,T,034.4,M,005.5", kNmeaRejected, {}},
        {"VHW one field short", kGllVhw, "$SDVHW,123.4,T,120.0,M,5.5", kNmeaRejected, {}},
        {"address without dollar",
         kRmcRmc,
         "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
         kNmeaNotSelected,
         {}},
        {"address too short", kRmcRmc, "$GP,1,2,3,4", kNmeaNotSelected, {}},
        {"type with a tail",
         kRmcRmc,
         "$GPRMCX,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
         kNmeaNotSelected,
         {}},
        {"AIS", kRmcRmc, "!AIVDM,1,1,,A,15MgK45P3@G?fl0E`JbR0OwT0@MS,0*4E", kNmeaNotSelected, {}},
        {"comment line", kRmcRmc, "# Name: test, with, commas, in, it", kNmeaNotSelected, {}},
        // XOR cannot see a NUL: the checksum still matches.
        {"NUL inside a checked sentence",
         kRmcRmc,
         std::string("$GPRMC,123519,A,48\0"
                     "07.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
                     69),
         kNmeaRejected,
         {}},
        {"8-bit byte", kGgaHdt, "$HEHDT,274.5,T\xB0", kNmeaRejected, {}},
        {"control character", kGgaHdt, "$HEHDT,274.5\t,T", kNmeaRejected, {}},
        // Found by fuzzing: a three-digit value in the latitude field with
        // an "E" after it is no latitude, whatever the letter says. The RMC
        // is handled (its time would be taken) but no position is.
        {"latitude beyond 90 with an east letter",
         kRmcRmc,
         "$GPRMC,527.458,S,16709.165,E,00913.00,07,09,0,018,10,00",
         kNmeaAccepted,
         {}},
        {"sentence joined onto a cut one",
         kGllVhw,
         "$GPGGA,030130$GPGLL,4916.45,N,12311.12,W",
         kNmeaNotSelected,
         {}},
    });
}

// The checksum is checked only when the line carries '*' and hex digits. Either a changed digit or
// a changed field gives kNmeaBadChecksum.
TEST(NmeaParserTest, ChecksumIsCheckedWhenTheLineCarriesOne) {
    std::string lower = "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48";
    std::string wrong = lower;
    // Replacing the last hex digit makes the stated checksum disagree with the sentence.
    wrong[wrong.size() - 1] = '9';
    std::string corrupted = lower;
    corrupted[8] = '9';  // 059.7: a bit flipped on the wire
    // The same example with its checksum in lower-case hex, which must be accepted.
    const std::string magellan =
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a";
    // A line without a leading '$' is not selected before its checksum is looked at.
    RunCases({
        {"right checksum", kGgaVtg, lower, kNmeaAccepted, {{}, {}, 54.7f, 5.5f, {}}},
        {"wrong digits", kGgaVtg, wrong, kNmeaBadChecksum, {}},
        {"corrupted field", kGgaVtg, corrupted, kNmeaBadChecksum, {}},
        {"lower-case hex digits",
         kRmcRmc,
         magellan,
         kNmeaAccepted,
         {48.1173, 11.5166666667, 84.4f, 22.4f, kRmcExampleTime}},
        {"no checksum at all",
         kGgaVtg,
         "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K",
         kNmeaAccepted,
         {{}, {}, 54.7f, 5.5f, {}}},
        {"bad checksum on a short HDT", kGgaHdt, "$HEHDT,274.5,T*2C", kNmeaBadChecksum, {}},
        {"checksum of a line without dollar is not judged",
         kRmcRmc,
         "GPHDT,1,2,3,4*00",
         kNmeaNotSelected,
         {}},
    });
}

TEST(NmeaParserTest, EmptyOrMalformedNumbersKeepTheLastValue) {
    // A malformed number leaves its nav field as it was, while the sentence itself still counts as
    // accepted. Numbers must be plain digits with at most one point, with no blank, exponent or
    // trailing text, and they must fit a float. RMC time must be hhmmss with an optional fraction
    // that is dropped, and the date must be exactly six digits. Position minutes of 60 or more
    // drop the position but keep the time.
    RunCases({
        {"VTG without a fix", kGgaVtg, "$GPVTG,,T,,M,,N,,K,N", kNmeaAccepted, {}},
        {"VTG course only",
         kGgaVtg,
         "$GPVTG,054.7,T,,M,,N,,K",
         kNmeaAccepted,
         {{}, {}, 54.7f, {}, {}}},
        {"HDT empty", kGgaHdt, "$GPHDT,,T", kNmeaAccepted, {}},
        {"HDT with text after the number", kGgaHdt, "$GPHDT,274.5x,T", kNmeaAccepted, {}},
        {"HDT with blanks", kGgaHdt, "$GPHDT, 274.5,T", kNmeaAccepted, {}},
        {"HDT with two points", kGgaHdt, "$GPHDT,27.4.5,T", kNmeaAccepted, {}},
        {"HDT with an exponent", kGgaHdt, "$GPHDT,2e2,T", kNmeaAccepted, {}},
        {"HDT point only", kGgaHdt, "$GPHDT,.,T", kNmeaAccepted, {}},
        {"HDT beyond single precision",
         kGgaHdt,
         "$GPHDT," + std::string(40, '9') + ",T",
         kNmeaAccepted,
         {}},
        {"HDT with a plain integer",
         kGgaHdt,
         "$GPHDT,275,T",
         kNmeaAccepted,
         {{}, {}, 275.0f, {}, {}}},
        {"RMC with empty course and speed",
         kRmcRmc,
         "$GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,003.1,W",
         kNmeaAccepted,
         {48.1173, 11.5166666667, {}, {}, kRmcExampleTime}},
        {"RMC fractions of a second are dropped",
         kRmcRmc,
         "$GPRMC,123519.75,A,,,,,,,230394,,",
         kNmeaAccepted,
         {{}, {}, {}, {}, kRmcExampleTime}},
        {"RMC time with a letter", kRmcRmc, "$GPRMC,12a519,A,,,,,,,230394,,", kNmeaAccepted, {}},
        {"RMC time too short", kRmcRmc, "$GPRMC,12351,A,,,,,,,230394,,", kNmeaAccepted, {}},
        {"RMC time with a tail", kRmcRmc, "$GPRMC,123519.5.5,A,,,,,,,230394,,", kNmeaAccepted, {}},
        {"RMC date as a rolled-over receiver sends it",
         kRmcRmc,
         "$GPRMC,000231.099,A,,,,,,,2208-1,,",
         kNmeaAccepted,
         {}},
        {"RMC date of five characters",
         kRmcRmc,
         "$GPRMC,123519,A,,,,,,,23039,,",
         kNmeaAccepted,
         {}},
        {"RMC date of seven characters",
         kRmcRmc,
         "$GPRMC,123519,A,,,,,,,2303941,,",
         kNmeaAccepted,
         {}},
        {"RMC with a malformed longitude takes no position",
         kRmcRmc,
         "$GPRMC,123519,A,4807.038,N,0113x.000,E,022.4,084.4,230394,003.1,W",
         kNmeaAccepted,
         {{}, {}, {}, {}, kRmcExampleTime}},
        {"cold-start dummy position",
         kRmcRmc,
         "$GPRMC,123519,V,8960.0000,N,00000.0000,E,0.0,0.0,230394,,",
         kNmeaAccepted,
         {{}, {}, {}, {}, kRmcExampleTime}},
    });
}

// ParseCoordinate reads a value field and then a hemisphere field. S and W, in either case, make
// the value negative, and anything else counts as north. The point must come right after the
// degrees and two minute digits, so at index 4 or 5. Minutes must be below 60, and latitude must
// be at most 90. Three-digit degrees or values above 90 pass only with E or W and must not exceed
// 180.
TEST(NmeaParserTest, CoordinateForms) {
    const struct {
        const char* value;
        const char* hemisphere;
        int result;
        double degrees;
    } cases[] = {
        {"4807.038", "N", kNmeaAccepted, 48.1173},
        {"4807.038", "s", kNmeaAccepted, -48.1173},
        {"01131.000", "E", kNmeaAccepted, 11.5166666667},
        {"01131.000", "W", kNmeaAccepted, -11.5166666667},
        {"1131.000", "E", kNmeaAccepted, 11.5166666667},
        {"4807.038", "", kNmeaAccepted, 48.1173},    // no letter: north
        {"4807.038", "X", kNmeaAccepted, 48.1173},   // unknown letter: north
        {"4807.038", "SW", kNmeaAccepted, 48.1173},  // not a letter: north
        {"4807.", "N", kNmeaAccepted, 48.1166666667},
        {"4916.4500000", "N", kNmeaAccepted, 49.2741666667},
        {"9000.0000", "N", kNmeaAccepted, 90.0},
        {"18000.0000", "W", kNmeaAccepted, -180.0},
        {"9500.0000", "E", kNmeaAccepted, 95.0},  // a longitude may be written ddmm
        {"", "N", kNmeaRejected, 0},
        {"48", "N", kNmeaRejected, 0},
        {"4807038", "N", kNmeaRejected, 0},   // no point
        {"480.7038", "N", kNmeaRejected, 0},  // point at 3
        {"480703.8", "N", kNmeaRejected, 0},  // point at 6
        {"4a07.038", "N", kNmeaRejected, 0},  // degrees not a number
        {"-807.038", "N", kNmeaRejected, 0},
        {"48-7.038", "N", kNmeaRejected, 0},  // minutes not a number
        {"4807.0x8", "N", kNmeaRejected, 0},
        {"4807.03.", "N", kNmeaRejected, 0},
        {"48 7.038", "N", kNmeaRejected, 0},
        {"8960.0000", "N", kNmeaRejected, 0},  // 60 minutes
        {"4875.000", "N", kNmeaRejected, 0},
        {"9000.0001", "S", kNmeaRejected, 0},  // beyond the pole
        {"9500.0000", "", kNmeaRejected, 0},   // ddmm without a letter is a latitude
        {"09500.0000", "N", kNmeaRejected, 0},
        {"18000.0001", "E", kNmeaRejected, 0},
        {"99959.9999", "", kNmeaRejected, 0},
    };
    FieldSplitter fields;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + "," + c.hemisphere);
        ASSERT_TRUE(fields.Split(std::string("$GPGLL,") + c.value + "," + c.hemisphere));
        // A sentinel value: a rejected coordinate must leave degrees exactly as it was.
        double degrees = 12345;
        EXPECT_EQ(ParseCoordinate(fields, 2, 3, degrees), c.result);
        EXPECT_NEAR(degrees, c.result == kNmeaAccepted ? c.degrees : 12345, 1e-9);
    }
    // A missing hemisphere field counts as north, but a missing value field is rejected.
    ASSERT_TRUE(fields.Split("$GPGLL,4807.038"));
    double degrees = 0;
    EXPECT_EQ(ParseCoordinate(fields, 2, 3, degrees), kNmeaAccepted);  // hemisphere field absent
    EXPECT_EQ(ParseCoordinate(fields, 3, 4, degrees), kNmeaRejected);  // value field absent
}

// fixValid is worked out again from each accepted position sentence and never carries over, which
// is why each line runs with it first false and then true. RMC needs status A, GGA needs a quality
// field that is present and not 0, and GLL without a status field counts as valid unless its
// position is empty.
TEST(NmeaParserTest, FixValidityFollowsTheLastPositionSentence) {
    const struct {
        NmeaSelection selection;
        const char* line;
        bool valid;
    } cases[] = {
        {kRmcRmc, "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", true},
        {kRmcRmc, "$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", false},
        {kRmcRmc, "$GPRMC,123519,,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", false},
        {kGgaHdt, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true},
        {kGgaHdt, "$GPGGA,123519,4807.038,N,01131.000,E,8,08,0.9,545.4,M,46.9,M,,", true},
        {kGgaHdt, "$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,", false},
        {kGgaHdt, "$GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,", false},
        {kGgaHdt, "$GPGGA,123519,4807.038,N,01131.000,E", false},
        {kGllVhw, "$GPGLL,4916.45,N,12311.12,W,225444,A,A", true},
        {kGllVhw, "$GPGLL,4916.45,N,12311.12,W,225444,V,N", false},
        {kGllVhw, "$GPGLL,4916.45,N,12311.12,W", true},
        {kGllVhw, "$GPGLL,,,,,225444", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        for (const bool before : {false, true}) {
            NavState nav;
            nav.fixValid = before;
            ManualClock clock;
            NmeaParser parser(nav, clock);
            parser.SetSelection(c.selection);
            ASSERT_EQ(parser.ParseNmeaLine(c.line), kNmeaAccepted);
            EXPECT_EQ(nav.fixValid, c.valid);
        }
    }
}

// positionTickMs comes from clock.tick only when a position is taken. A GGA with empty coordinates
// and an HDT leave both the tick at 5000 and the earlier latitude unchanged.
TEST(NmeaParserTest, PositionTickIsTakenOnlyWithAPosition) {
    NavState nav;
    ManualClock clock;
    NmeaParser parser(nav, clock);
    parser.SetSelection(kGgaHdt);
    clock.tick = 5000;
    ASSERT_EQ(parser.ParseNmeaLine("$GPGGA,1,4807.038,N,01131.000,E,1"), kNmeaAccepted);
    EXPECT_EQ(nav.positionTickMs, 5000);
    clock.tick = 9000;
    ASSERT_EQ(parser.ParseNmeaLine("$GPGGA,1,,,,,0"), kNmeaAccepted);
    ASSERT_EQ(parser.ParseNmeaLine("$GPHDT,12,T"), kNmeaAccepted);
    EXPECT_EQ(nav.positionTickMs, 5000);
    EXPECT_NEAR(nav.latitude, 48.1173, 1e-9);
}

// A line with DERARI anywhere in it is answered by writing "DERARI" to the output, whatever its
// result code, unless its checksum fails. $PDERAR, which lacks the full word, gets no answer.
TEST(NmeaParserTest, DerariIsAnsweredUnlessTheLineIsCorrupt) {
    const struct {
        const char* line;
        int result;
        int echoes;
    } cases[] = {
        {"$PDERARI", kNmeaRejected, 1},
        {"xxDERARIxx,1,2,3,4", kNmeaNotSelected, 1},
        {"$GPRMC,DERARI,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", kNmeaAccepted, 1},
        {"$PDERARI*00", kNmeaBadChecksum, 0},
        {"$PDERAR", kNmeaRejected, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        NavState nav;
        ManualClock clock;
        RecordingOutput output;
        NmeaParser parser(nav, clock, &output);
        EXPECT_EQ(parser.ParseNmeaLine(c.line), c.result);
        EXPECT_EQ(output.written,
                  std::vector<std::string>(static_cast<std::size_t>(c.echoes), "DERARI"));
    }
}

class ClockSyncTest : public ::testing::Test {
protected:
    // Sync is on, and the PC clock starts at 2024-06-01 12:00:00.000. Requests never move that
    // clock, so each case compares against this same time.
    ClockSyncTest() : parser(nav, clock, &output) {
        parser.SetSelection({kPositionFromRmc, kHeadingFromRmc, true});
        clock.utc = WallTime{2024, 6, 1, 12, 0, 0, 0};
    }

    // An RMC without position, at the given date and time.
    int Rmc(const std::string& time, const std::string& date) {
        // Status V with an empty position, so only time, date and clock sync are exercised.
        return parser.ParseNmeaLine("$GPRMC," + time + ",V,,,,,,," + date + ",,");
    }

    NavState nav;
    ManualClock clock;
    RecordingOutput output;
    NmeaParser parser;
};

TEST_F(ClockSyncTest, ClockIsSetWhenGpsTimeDiffersByMoreThanASecond) {
    const struct {
        const char* name;
        std::string time;
        std::string date;
        bool set;
    } cases[] = {
        {"same second", "120000", "010624", false},
        {"one second ahead", "120001", "010624", false},
        {"one second behind", "115959", "010624", false},
        {"two seconds ahead", "120002", "010624", true},
        {"a day ahead", "120000", "020624", true},
        {"across the year", "235959", "311223", true},
        {"year 2094 is not believed", "120005", "010694", false},
        {"year 2050 is not believed", "120005", "010650", false},
        {"month 13", "120005", "011324", false},
        {"day 0", "120005", "000624", false},
        {"hour 24", "240005", "010624", false},
        {"second 60", "120060", "010624", false},
    };
    // A request is made only when GPS and PC differ by two seconds or more and the date and time
    // are valid. The requested time must equal the new navTime. Years 2023 and 2024 are taken, but
    // 2050 and 2094 are not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        output.clockRequests.clear();
        ASSERT_EQ(Rmc(c.time, c.date), kNmeaAccepted);
        if (c.set) {
            ASSERT_EQ(output.clockRequests.size(), 1u);
            EXPECT_EQ(output.clockRequests[0], nav.navTime);
        } else {
            EXPECT_TRUE(output.clockRequests.empty());
        }
    }
    clock.utc.second = 1;
    clock.utc.millisecond = 500;  // GPS 12:00:02 (fraction dropped) against PC 12:00:01.5
    output.clockRequests.clear();
    ASSERT_EQ(Rmc("120002", "010624"), kNmeaAccepted);
    EXPECT_TRUE(output.clockRequests.empty());
}

TEST_F(ClockSyncTest, NothingIsSetWithoutSyncOrWithoutATimeInTheSentence) {
    // The first RMC, an hour ahead, sets the clock. The later lines check that an empty or
    // malformed time or date does not push the stale nav time into the clock again.
    ASSERT_EQ(Rmc("130000", "010624"), kNmeaAccepted);
    ASSERT_EQ(output.clockRequests.size(), 1u);
    // A later RMC without a usable time must not push the stale nav time
    // back into the clock.
    output.clockRequests.clear();
    ASSERT_EQ(Rmc("", ""), kNmeaAccepted);
    ASSERT_EQ(Rmc("130000", "2208-1"), kNmeaAccepted);
    EXPECT_TRUE(output.clockRequests.empty());

    // With sync turned off, navTime is still updated but no request is made.
    parser.SetSelection({kPositionFromRmc, kHeadingFromRmc, false});
    ASSERT_EQ(Rmc("140000", "010624"), kNmeaAccepted);
    EXPECT_TRUE(output.clockRequests.empty());
    EXPECT_EQ(nav.navTime, (WallTime{2024, 6, 1, 14, 0, 0, 0}));
}

// After a refusal, the parser does not ask again at 13:00:01 even though the difference is still
// large. Calling SetSelection again, even with the unchanged selection, allows the next request.
TEST_F(ClockSyncTest, ARefusalIsNotAskedAgainUntilTheSelectionIsApplied) {
    output.allowClock = false;
    ASSERT_EQ(Rmc("130000", "010624"), kNmeaAccepted);
    ASSERT_EQ(Rmc("130001", "010624"), kNmeaAccepted);
    EXPECT_EQ(output.clockRequests.size(), 1u);
    EXPECT_EQ(ClockNotSetMessage("Operation not permitted"),
              "System clock not set: Operation not permitted");
    parser.SetSelection(parser.Selection());
    ASSERT_EQ(Rmc("130002", "010624"), kNmeaAccepted);
    EXPECT_EQ(output.clockRequests.size(), 2u);
}

TEST(NmeaParserTest, NoiseAndBrokenSentencesChangeNothing) {
    // The seed is fixed so that failures repeat. Random lines are up to 299 bytes long and may
    // hold any byte value.
    std::mt19937 random(7);
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) {
        std::string line(random() % 300, '\0');
        for (char& c : line) c = static_cast<char>(random());
        lines.push_back(line);
    }
    lines.push_back(std::string(10000, 'x'));
    lines.push_back("$GPRMC" + std::string(300, ','));
    lines.push_back("$GPRMC" + std::string(FieldSplitter::kMaxFields, ','));
    // A sentence cut short before its last field that is read.
    const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394";
    // Every prefix of this RMC is shorter than the fields RMC needs.
    for (std::size_t n = 1; n < rmc.size(); ++n) lines.push_back(rmc.substr(0, n));
    // A NUL byte anywhere in a sentence that carries its checksum.
    const std::string checked = kRmcExample;
    // Puts a NUL at each position from the talker up to the character before '*', leaving the
    // checksum itself intact.
    for (std::size_t at = 1; at + 3 < checked.size(); ++at) {
        std::string broken = checked;
        broken[at] = '\0';
        lines.push_back(broken);
    }
    // The same sentence with its checksum over the whole 300-byte line.
    lines.push_back(kRmcExample + std::string(300, ' '));

    for (const NmeaSelection& selection : {kRmcRmc, kGgaHdt, kGllVhw, kGgaVtg}) {
        NavState nav = Seeded();
        ManualClock clock;
        NmeaParser parser(nav, clock);
        parser.SetSelection(selection);
        for (const std::string& line : lines) {
            const int result = parser.ParseNmeaLine(line);
            // kNmeaAccepted and kNmeaNotSelected are taken as the lowest and highest result codes.
            EXPECT_TRUE(result >= kNmeaAccepted && result <= kNmeaNotSelected);
        }
        // An empty Expected: after all this input, no nav member or has-flag may differ from the
        // seed.
        ExpectNav(nav, {});
    }
}

}  // namespace
}  // namespace kavrel
