#include "core/nav/nmea_parser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace kavrel {
namespace {

constexpr double kMinutesToDegrees = 0.016666666666666666;  // 1/60

// Above this the digits of a field no longer fit a double exactly.
constexpr std::uint64_t kExactMantissaLimit = std::uint64_t{1} << 53;

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A field that is wholly a decimal number: an optional sign (when allowed),
// digits with at most one decimal point, at least one digit. Blanks,
// exponents and trailing text make it no number: an instrument that sends
// "12.3x" has not sent 12.3. The value is the correctly rounded double, as
// strtod gives it.
bool ParseDecimal(std::string_view field, double& value, bool allowSign) {
    std::size_t i = 0;
    bool negative = false;
    if (allowSign && !field.empty() && (field[0] == '+' || field[0] == '-')) {
        negative = field[0] == '-';
        ++i;
    }
    const std::string_view number = field.substr(i);
    std::uint64_t mantissa = 0;
    int fractionDigits = 0;
    bool point = false;
    bool anyDigit = false;
    bool exact = true;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (IsDigit(c)) {
            anyDigit = true;
            if (mantissa > (kExactMantissaLimit - 9) / 10) {
                exact = false;
                continue;
            }
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (point) ++fractionDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!anyDigit) return false;
    double result = 0;
    if (exact && fractionDigits < static_cast<int>(std::size(kPowersOfTen))) {
        // Both operands are exact doubles, so one division rounds correctly.
        result = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    } else {
        const auto parsed = std::from_chars(number.data(), number.data() + number.size(), result,
                                            std::chars_format::fixed);
        if (parsed.ec != std::errc{} || parsed.ptr != number.data() + number.size()) return false;
    }
    value = negative ? -result : result;
    return true;
}

// A decimal number that a single-precision value can hold (heading and
// speed are kept as such): forty digits of noise are no heading.
bool ParseSingle(std::string_view field, double& value) {
    double parsed = 0;
    if (!ParseDecimal(field, parsed, true)) return false;
    if (std::fabs(parsed) > std::numeric_limits<float>::max()) return false;
    value = parsed;
    return true;
}

bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

int TwoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
std::int64_t DaysFromCivil(std::int64_t y, int month, int day) {
    y -= month <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t UtcMilliseconds(const WallTime& t) {
    const std::int64_t days = DaysFromCivil(t.year, t.month, t.day);
    return ((days * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL + t.millisecond;
}

// The GPS time is only trusted for the clock when it looks like a date this
// program can live in: a receiver fresh from a cold start reports 1980 or 2094.
bool PlausibleForClock(const WallTime& t) {
    return t.year > 1970 && t.year < 2050 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= 31 && t.hour < 24 && t.minute < 60 && t.second < 60;
}

}  // namespace

int ParseCoordinate(const FieldSplitter& fields, int valueField, int hemisphereField,
                    double& degrees) {
    const std::string_view value = fields.Field(valueField);
    if (value.size() <= 2) return kNmeaRejected;
    // ddmm.mmm or dddmm.mmm: the point tells how many digits are degrees.
    const std::size_t point = value.find('.');
    std::size_t degreeDigits = 0;
    if (point == 4) {
        degreeDigits = 2;
    } else if (point == 5) {
        degreeDigits = 3;
    } else {
        return kNmeaRejected;
    }
    if (!AllDigits(value.substr(0, degreeDigits))) return kNmeaRejected;
    int whole = 0;
    for (std::size_t i = 0; i < degreeDigits; ++i) whole = whole * 10 + (value[i] - '0');
    double minutes = 0;
    if (!ParseDecimal(value.substr(degreeDigits), minutes, false)) return kNmeaRejected;
    // Some receivers send 8960.0000 (89 deg 60') before their first fix.
    if (minutes >= 60) return kNmeaRejected;
    double result = whole + minutes * kMinutesToDegrees;

    const std::string_view hemisphere = fields.Field(hemisphereField);
    char letter = hemisphere.size() == 1 ? hemisphere[0] : '\0';
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    const bool latitude =
        letter == 'N' || letter == 'S' || (letter != 'E' && letter != 'W' && degreeDigits == 2);
    if (result > (latitude ? 90.0 : 180.0)) return kNmeaRejected;
    if (letter == 'S' || letter == 'W') result = -result;
    degrees = result;
    return kNmeaAccepted;
}

NmeaParser::NmeaParser(NavState& nav, const Clock& clock, NmeaParserOutput* output)
    : nav_(nav), clock_(clock), output_(output) {}

void NmeaParser::SetSelection(const NmeaSelection& selection) {
    selection_ = selection;
    clockRefused_ = false;
}

int NmeaParser::ParseNmeaLine(std::string_view line) {
    if (line.empty()) return kNmeaEmptyLine;

    // "$...*hh": the two digits must match, or nothing in the line is
    // trusted. The checksum is no part of the last field once checked.
    const std::size_t size = line.size();
    const bool checked = size >= 4 && line[0] == '$' && line[size - 3] == '*' &&
                         HexValue(line[size - 2]) >= 0 && HexValue(line[size - 1]) >= 0;
    const std::size_t body = checked ? size - 3 : size;
    // NMEA is printable ASCII. A NUL or a stray 8-bit byte is line noise,
    // and a checksum cannot see a NUL: such a line is not trusted either.
    // The commas are counted on the way, so that the many sentences nobody
    // selected are turned away without being split.
    unsigned char sum = 0;
    unsigned char unprintable = 0;
    std::size_t commas = 0;
    for (std::size_t i = 0; i < body; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        sum ^= byte;
        unprintable |= static_cast<unsigned char>(byte - 0x20u) > 0x5Eu;
        commas += byte == ',';
    }
    sum ^= static_cast<unsigned char>(line[0]);  // the '$' is not summed
    if (checked) {
        if (sum != HexValue(line[size - 2]) * 16 + HexValue(line[size - 1])) {
            return kNmeaBadChecksum;
        }
        line.remove_suffix(3);
    }
    if (unprintable != 0) return kNmeaRejected;

    // A device on the port asks whether the program is there; it expects
    // these six characters back, without a line end.
    if (output_ && line.find("DERARI") != std::string_view::npos) output_->WriteNmea("DERARI");

    // What the splitter would refuse.
    if (line.size() > FieldSplitter::kMaxLineLength || commas >= FieldSplitter::kMaxFields) {
        return kNmeaRejected;
    }
    const std::string_view address = line.substr(0, line.find(','));
    // The talker (GP, GN, IN, ...) does not matter, only the sentence type.
    const std::string_view type = address.size() > 3 ? address.substr(3) : std::string_view{};
    const std::size_t count = commas + 1;
    if (count < 5 && !(type == "HDT" && count >= 2)) return kNmeaRejected;
    if (address.size() < 5 || address[0] != '$') return kNmeaNotSelected;

    int (NmeaParser::*handler)() = nullptr;
    if (type == "RMC" && selection_.positionSentence == kPositionFromRmc) {
        handler = &NmeaParser::ParseRmc;
    } else if (type == "GGA" && selection_.positionSentence == kPositionFromGga) {
        handler = &NmeaParser::ParseGga;
    } else if (type == "GLL" && selection_.positionSentence == kPositionFromGll) {
        handler = &NmeaParser::ParseGll;
    } else if (type == "HDT" && selection_.headingSentence == kHeadingFromHdt) {
        handler = &NmeaParser::ParseHdt;
    } else if (type == "VHW" && selection_.headingSentence == kHeadingFromVhw) {
        handler = &NmeaParser::ParseVhw;
    } else if (type == "VTG" && selection_.headingSentence == kHeadingFromVtg) {
        handler = &NmeaParser::ParseVtg;
    }
    if (handler == nullptr) return kNmeaNotSelected;
    if (!fields_.Split(line)) return kNmeaRejected;
    return (this->*handler)();
}

// $--RMC,time,status,lat,N/S,lon,E/W,speed,course,date,variation,E/W[,mode]
int NmeaParser::ParseRmc() {
    if (fields_.Count() < 11) return kNmeaRejected;
    const bool position = TakePosition(4, 6);
    nav_.fixValid = fields_.Field(3) == "A";
    // Course and speed belong to the position they came with.
    if (position && selection_.headingSentence == kHeadingFromRmc) {
        TakeSpeed(8);
        TakeHeading(9);
    }
    // A receiver that has lost its fix still knows the time.
    if (TakeRmcTime()) SyncClock();
    return kNmeaAccepted;
}

// $--GGA,time,lat,N/S,lon,E/W,quality,satellites,...
int NmeaParser::ParseGga() {
    if (fields_.Count() < 5) return kNmeaRejected;
    TakePosition(3, 5);
    double quality = 0;
    nav_.fixValid = ParseDecimal(fields_.Field(7), quality, false) && quality > 0;
    return kNmeaAccepted;
}

// $--GLL,lat,N/S,lon,E/W[,time,status[,mode]]
int NmeaParser::ParseGll() {
    if (fields_.Count() < 5) return kNmeaRejected;
    const bool position = TakePosition(2, 4);
    // Talkers older than NMEA 2.0 send no status: a position is all they say.
    const std::string_view status = fields_.Field(7);
    nav_.fixValid = status.empty() ? position : status == "A";
    return kNmeaAccepted;
}

// $--HDT,heading,T
int NmeaParser::ParseHdt() {
    if (fields_.Count() < 2) return kNmeaRejected;
    TakeHeading(2);
    return kNmeaAccepted;
}

// $--VHW,heading true,T,heading magnetic,M,speed knots,N,speed km/h,K
int NmeaParser::ParseVhw() {
    if (fields_.Count() < 7) return kNmeaRejected;
    TakeHeading(2);
    return kNmeaAccepted;
}

// $--VTG,course true,T,course magnetic,M,speed knots,N,speed km/h,K[,mode]
int NmeaParser::ParseVtg() {
    if (fields_.Count() < 7) return kNmeaRejected;
    TakeHeading(2);
    TakeSpeed(6);
    return kNmeaAccepted;
}

bool NmeaParser::TakePosition(int latitudeField, int longitudeField) {
    double latitude = 0;
    double longitude = 0;
    if (ParseCoordinate(fields_, latitudeField, latitudeField + 1, latitude) != kNmeaAccepted ||
        ParseCoordinate(fields_, longitudeField, longitudeField + 1, longitude) != kNmeaAccepted) {
        return false;
    }
    // The caller knows which field is the latitude: one whose hemisphere
    // letter is garbled ("E" after a latitude) must still lie within 90.
    if (std::fabs(latitude) > 90.0) return false;
    nav_.latitude = latitude;
    nav_.longitude = longitude;
    nav_.hasFix = true;
    nav_.positionTickMs = clock_.TickMs();
    return true;
}

// An empty field is "not known" and keeps the last value: a GPS without a
// fix sends ",," for course and speed, not zero.
void NmeaParser::TakeHeading(int field) {
    double value = 0;
    if (!ParseSingle(fields_.Field(field), value)) return;
    nav_.heading = static_cast<float>(value);
    nav_.hasHeading = true;
}

void NmeaParser::TakeSpeed(int field) {
    double value = 0;
    if (!ParseSingle(fields_.Field(field), value)) return;
    nav_.speed = static_cast<float>(value);
    nav_.hasSpeed = true;
}

bool NmeaParser::TakeRmcTime() {
    const std::string_view date = fields_.Field(10);  // ddmmyy
    const std::string_view time = fields_.Field(2);   // hhmmss[.sss]
    double ignored = 0;
    if (date.size() != 6 || !AllDigits(date)) return false;
    if (time.size() < 6 || !AllDigits(time.substr(0, 6)) || !ParseDecimal(time, ignored, false)) {
        return false;
    }
    WallTime t;
    t.hour = TwoDigits(time, 0);
    t.minute = TwoDigits(time, 2);
    t.second = TwoDigits(time, 4);
    t.day = TwoDigits(date, 0);
    t.month = TwoDigits(date, 2);
    // Two-digit years always count from 2000.
    t.year = 2000 + TwoDigits(date, 4);
    t.millisecond = 0;  // fractions of a second are dropped
    nav_.navTime = t;
    nav_.hasNavTime = true;
    return true;
}

void NmeaParser::SyncClock() {
    if (!selection_.timeSync || clockRefused_ || output_ == nullptr) return;
    const WallTime& gps = nav_.navTime;
    if (!PlausibleForClock(gps)) return;
    if (std::llabs(UtcMilliseconds(gps) - UtcMilliseconds(clock_.UtcNow())) <= 1000) return;
    std::string reason;
    if (!output_->SetSystemClockUtc(gps, reason)) clockRefused_ = true;
}

}  // namespace kavrel
