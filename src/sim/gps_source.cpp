/*
 * Formats one vessel fix as the six NMEA sentences of the simulated GPS and heading sensor.
 * Sentences turns each field into text once, using the helpers below. Complete then wraps every
 * body with '$', the checksum and CR LF. Magnetic values are the true course or heading plus the
 * fixed westerly variation, wrapped into 0..360.
 */
#include "sim/gps_source.h"

#include <cmath>
#include <cstdio>

#include "core/protocol/sentence.h"

namespace kavrel::sim {

namespace {

constexpr double kKmPerNauticalMile = 1.852;

// ddmm.mmmm (latitude, 2 degree digits) or dddmm.mmmm (longitude, 3), then
// the hemisphere letter as its own field. Rounded once, in ten-thousandths
// of a minute, so 59.99995 minutes never shows as 60.0000.
std::string Coordinate(double value, int degreeDigits, char positive, char negative) {
    // Worked case: 12.9999999° is 7799999.94 units and rounds to 7800000, which splits into 13
    // degrees and 0 minute units, so a latitude prints as 1300.0000. The hemisphere letter comes
    // from the sign of the unrounded value.
    const long long total = std::llround(std::fabs(value) * 60.0 * 10000.0);
    const long long degrees = total / 600000;
    const long long minuteUnits = total % 600000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld%02lld.%04lld,%c", degreeDigits, degrees,
                  minuteUnits / 10000, minuteUnits % 10000, value < 0 ? negative : positive);
    return buf;
}

std::string Time(const WallTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d.%02d", t.hour, t.minute, t.second,
                  t.millisecond / 10);
    return buf;
}

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

double Wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    // fmod keeps the sign of its argument, so a negative result is lifted once: -1.5 gives 358.5.
    return r < 0 ? r + 360.0 : r;
}

}  // namespace

std::string GpsSource::Complete(const std::string& body) {
    const std::string text = "$" + body;
    char tail[8];
    // Eight bytes hold '*', two uppercase hex digits, CR, LF and the terminating zero.
    std::snprintf(tail, sizeof tail, "*%02X\r\n", SentenceChecksum(text));
    return text + tail;
}

std::vector<std::string> GpsSource::Sentences(const TrackPoint& fix, const WallTime& utc) const {
    const std::string time = Time(utc);
    const std::string lat = Coordinate(fix.latitude, 2, 'N', 'S');
    const std::string lon = Coordinate(fix.longitude, 3, 'E', 'W');
    const std::string knots = Fixed(fix.speedKnots, 1);
    const std::string kmh = Fixed(fix.speedKnots * kKmPerNauticalMile, 1);
    const std::string course = Fixed(fix.course, 1);
    const std::string courseMagnetic = Fixed(Wrap360(fix.course + kVariationWest), 1);
    const std::string heading = Fixed(fix.heading, 1);
    const std::string headingMagnetic = Fixed(Wrap360(fix.heading + kVariationWest), 1);
    char date[40];
    // year % 100 keeps the last two digits, which is what the ddmmyy date field of RMC holds.
    std::snprintf(date, sizeof date, "%02d%02d%02d", utc.day, utc.month, utc.year % 100);
    const std::string& p = talkers_.position;
    // GGA always reports the same fix quality, satellite count, dilution and altitudes. Each
    // talker prefix comes from the configured GpsTalkers.
    return {
        Complete(p + "RMC," + time + ",A," + lat + "," + lon + "," + knots + "," + course + "," +
                 date + "," + Fixed(kVariationWest, 1) + ",W,A"),
        Complete(p + "GGA," + time + "," + lat + "," + lon + ",1,09,0.9,3.2,M,48.1,M,,"),
        Complete(p + "GLL," + lat + "," + lon + "," + time + ",A,A"),
        Complete(talkers_.heading + "HDT," + heading + ",T"),
        Complete(talkers_.water + "VHW," + heading + ",T," + headingMagnetic + ",M," + knots +
                 ",N," + kmh + ",K"),
        Complete(p + "VTG," + course + ",T," + courseMagnetic + ",M," + knots + ",N," + kmh +
                 ",K,A"),
    };
}

}  // namespace kavrel::sim
