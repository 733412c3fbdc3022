#include "core/nav/position_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kavrel {
namespace {

// Positions reach the formatters as radians, converted the way the nav
// state's getters do it.
double Radians(double degrees) {
    return degrees * kDegreesToRadians;
}

double Dms(int degrees, int minutes, double seconds) {
    return degrees + minutes / 60.0 + seconds / 3600.0;
}

struct Case {
    bool longitude;
    double degrees;
    int formatIndex;
    int places;
    const char* expected;
};

std::string Format(const Case& c) {
    return c.longitude ? FormatLongitude(Radians(c.degrees), c.formatIndex, c.places)
                       : FormatLatitude(Radians(c.degrees), c.formatIndex, c.places);
}

void ExpectAll(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        EXPECT_EQ(Format(*c), c->expected)
            << (c->longitude ? "longitude " : "latitude ") << c->degrees << " index "
            << c->formatIndex << " places " << c->places;
    }
}

TEST(PositionFormat, LayoutsOf41AndAHalfNorthAnd71AndAQuarterWest) {
    const Case cases[] = {
        {false, 41.5, 0, 4, "41.5000°"},
        {true, -71.25, 0, 4, "-71.2500°"},
        // 41.5 deg comes back from radians as 41 deg 29' 59.999...": the
        // carry guard makes it 30 minutes.
        {false, 41.5, 1, 4, "41° 30.0000' N"},
        {true, -71.25, 1, 4, "071° 15.0000' W"},
        {false, 41.5, 2, 4, "41° 30' 00.0000\" N"},
        {true, -71.25, 2, 4, "071° 15' 00.0000\" W"},
        {false, 41.5, 5, 4, "4130.0000,N"},
        {true, -71.25, 5, 4, "07115.0000,W"},
        {false, 41.5, 11, 4, "N41.30.0000"},
        {true, -71.25, 11, 4, "W071.15.0000"},
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

TEST(PositionFormat, EdgesOfTheLayouts) {
    const Case cases[] = {
        // Hemisphere letters: zero is north and east, anything below is south and west.
        {false, 0.0, 1, 2, "00° 00.00' N"},
        {true, 0.0, 1, 2, "000° 00.00' E"},
        {false, -1e-9, 5, 2, "0000.00,S"},
        {true, -1e-9, 11, 2, "W000.00.00"},
        // Seconds just below 60 carry into the minutes and the degrees.
        {false, Dms(10, 59, 59.99999995), 1, 4, "11° 00.0000' N"},
        // Two degree digits in a latitude, three in a longitude.
        {false, -5.5, 1, 3, "05° 30.000' S"},
        {true, 5.5, 1, 3, "005° 30.000' E"},
        {true, 179.999, 5, 1, "17959.9,E"},
        // Fractions are truncated, never rounded.
        {false, Dms(12, 34, 30.456), 2, 2, "12° 34' 30.45\" N"},
        {false, Dms(12, 34, 59.0), 1, 2, "12° 34.98' N"},  // 34.98333'
        // No decimals: the fraction field keeps a single 0 (a zero-width field
        // still prints the number), the decimal layout drops the point.
        {false, 41.5, 1, 0, "41° 30.0' N"},
        {false, 41.5, 0, 0, "42°"},
        // Nine decimals is the most the fraction field holds; more are
        // clamped to nine. (At nine places the carry guard's tenth of a
        // microsecond shows as the last digit.)
        {false, Dms(41, 30, 30.0), 1, 9, "41° 30.500000001' N"},
        {false, Dms(41, 30, 30.0), 1, 12, "41° 30.500000001' N"},
        {false, Dms(41, 30, 30.0), 1, -3, "41° 30.0' N"},
        // Unknown layouts print the angle in radians.
        {false, 41.5, 3, 4, "0.7243"},
        {true, -71.25, 4, 4, "-1.2435"},
        {false, 41.5, 6, 2, "0.72"},
        {false, 41.5, 10, 4, "0.7243"},
        {false, 41.5, 12, 4, "0.7243"},
        {false, 41.5, -1, 4, "0.7243"},
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

TEST(PositionFormat, SplitDegreesGivesSignAndParts) {
    const DegreesMinutesSeconds south = SplitDegrees(Radians(-Dms(33, 51, 54.5)));
    EXPECT_EQ(south.sign, -1);
    EXPECT_EQ(south.degrees, 33);
    EXPECT_EQ(south.minutes, 51);
    EXPECT_NEAR(south.seconds, 54.5, 1e-6);
    EXPECT_EQ(SplitDegrees(0.0).sign, 1);
}

TEST(PositionFormat, GarbageAnglesDoNotBreakTheText) {
    // A damaged record file can hand any double to the formatters.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatLatitude(inf, 1, 4), "inf");
    EXPECT_EQ(FormatLongitude(-inf, 11, 4), "-inf");
    EXPECT_EQ(FormatLatitude(1e300, 2, 2), FormatLatitude(1e300, 3, 2));
    EXPECT_FALSE(FormatLongitude(nan, 5, 4).empty());
    const DegreesMinutesSeconds split = SplitDegrees(1e300);
    EXPECT_EQ(split.degrees, 0);
    EXPECT_EQ(split.minutes, 0);
}

}  // namespace
}  // namespace kavrel
