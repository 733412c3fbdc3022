/*
 * Tests the simulated GPS output and the event framing. ShipTrack gives a fix for a time in
 * milliseconds, and GpsSource turns a fix and a UTC time into NMEA sentences. The helpers here
 * split fields, recompute the XOR checksum and turn ddmm.mmmm text back into signed degrees, so
 * the sentences can be compared with the fix.
 */
#include "sim/gps_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/protocol/sentence.h"
#include "sim/event_frame.h"

namespace kavrel::sim {
namespace {

// NMEA field n (0 = address) of a sentence, up to the next ',' or '*'.
std::string Field(const std::string& s, int n) {
    // With n of 0 the loop skips nothing, so field 0 is the address, such as $GPRMC.
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) pos = s.find(',', pos) + 1;
    return s.substr(pos, s.find_first_of(",*", pos) - pos);
}

bool ChecksumOk(const std::string& s) {
    const std::size_t star = s.find('*');
    // The sentence must start with $ and have a * followed by exactly two hex digits and CR LF;
    // the checksum is the XOR of every byte between $ and *.
    if (s[0] != '$' || star == std::string::npos || s.substr(star + 3) != "\r\n") return false;
    std::uint8_t x = 0;
    for (std::size_t i = 1; i < star; ++i) x ^= static_cast<std::uint8_t>(s[i]);
    return std::strtoul(s.substr(star + 1, 2).c_str(), nullptr, 16) == x;
}

double Degrees(const std::string& value, int degreeDigits, const std::string& hemisphere) {
    // The first degreeDigits characters are whole degrees and the rest minutes: "4807.5" with 2
    // gives 48 + 7.5/60 = 48.125.
    const double v = std::stod(value.substr(0, static_cast<std::size_t>(degreeDigits))) +
                     std::stod(value.substr(static_cast<std::size_t>(degreeDigits))) / 60.0;
    return hemisphere == "S" || hemisphere == "W" ? -v : v;
}

TEST(GpsSource, SentencesCarryTheFixWithValidChecksums) {
    const ShipTrack track(5);
    const TrackPoint fix = track.At(123456);
    const WallTime utc{2024, 6, 12, 9, 5, 7, 250};
    GpsTalkers talkers;
    talkers.water = "VW";
    const auto sentences = GpsSource(talkers).Sentences(fix, utc);
    ASSERT_EQ(sentences.size(), 6u);
    const char* addresses[] = {"$GPRMC", "$GPGGA", "$GPGLL", "$HEHDT", "$VWVHW", "$GPVTG"};
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        EXPECT_EQ(Field(sentences[i], 0), addresses[i]);
        EXPECT_TRUE(ChecksumOk(sentences[i])) << sentences[i];
    }
    const std::string& rmc = sentences[0];
    // 250 ms shows as .25 in the time field, and the date field is day, month, two-digit year.
    EXPECT_EQ(Field(rmc, 1), "090507.25");
    EXPECT_EQ(Field(rmc, 9), "120624");
    EXPECT_EQ(Field(rmc, 3).find('.'), 4u);  // ddmm.mmmm
    EXPECT_EQ(Field(rmc, 5).find('.'), 5u);  // dddmm.mmmm
    EXPECT_NEAR(Degrees(Field(rmc, 3), 2, Field(rmc, 4)), fix.latitude, 1e-6);
    EXPECT_NEAR(Degrees(Field(rmc, 5), 3, Field(rmc, 6)), fix.longitude, 1e-6);
    EXPECT_NEAR(std::stod(Field(rmc, 7)), fix.speedKnots, 0.05);
    EXPECT_NEAR(std::stod(Field(rmc, 8)), fix.course, 0.05);
    EXPECT_NEAR(std::stod(Field(sentences[3], 1)), fix.heading, 0.05);
    EXPECT_NEAR(std::stod(Field(sentences[5], 5)), fix.speedKnots, 0.05);
}

TEST(GpsSource, VesselMovesAlongItsLineAtAFewKnots) {
    const ShipTrack track(5);
    const TrackPoint a = track.At(0);
    const TrackPoint b = track.At(60000);
    // Four knots for one minute is 4 × 1852 / 60 ≈ 123.5 m, allowed within 10 m.
    EXPECT_NEAR(b.distanceM - a.distanceM, 4.0 * 1852 / 60, 10);
    const double north = (b.latitude - a.latitude) * 111320;
    // A flat-earth step of about 111320 m per degree, with longitude scaled by the cosine of
    // latitude.
    const double east = (b.longitude - a.longitude) * 111320 * std::cos(a.latitude * M_PI / 180);
    EXPECT_NEAR(std::hypot(north, east), b.distanceM, 1.0);
    // remainder wraps the difference into the range -180 to 180, so across north as well, heading
    // stays within 2 ± 4 degrees of course.
    EXPECT_NEAR(std::remainder(b.heading - b.course, 360.0), 2.0, 4.0);
}

TEST(EventFrame, FramesTextsAndRefusesWhatCannotBeFramed) {
    EXPECT_EQ(EventFrame("AB"), std::string("\x06\x01"
                                            "AB\x04"));
    EXPECT_EQ(EventFrame(""), std::string("\x06\x01\x04"));
    EXPECT_EQ(BlankEventFrame(), std::string("\x06"));
    // Text containing \x04, the byte that ends every frame, cannot be framed. Neither can 256
    // characters, while 255 is accepted.
    EXPECT_FALSE(EventFrame(std::string("A\x04"
                                        "B"))
                     .has_value());
    EXPECT_FALSE(EventFrame(std::string(256, 'x')).has_value());
    EXPECT_TRUE(EventFrame(std::string(255, 'x')).has_value());
}

}  // namespace
}  // namespace kavrel::sim
