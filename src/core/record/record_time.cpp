/*
 * Splits a sentence on commas and checks its date and time fields digit by digit and against the
 * calendar. It then turns them into milliseconds on top of a day count from DaysFromCivil.
 */
#include "core/record/record_time.h"

#include <array>

namespace kavrel {
namespace {

// The next comma-separated field after `pos`; advances pos past its comma.
std::string_view NextField(std::string_view s, std::size_t& pos) {
    if (pos > s.size()) return {};
    const std::size_t comma = s.find(',', pos);
    const std::size_t end = comma == std::string_view::npos ? s.size() : comma;
    const std::string_view field = s.substr(pos, end - pos);
    // A pos past the end marks that no field is left, and later calls return an empty view.
    pos = end == s.size() ? s.size() + 1 : end + 1;
    return field;
}

// Two decimal digits at `at`, or -1.
int TwoDigits(std::string_view s, std::size_t at) {
    if (at + 2 > s.size()) return -1;
    const char a = s[at];
    const char b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This is the Gregorian leap rule, so 1900 is not a leap year and 2000 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

}  // namespace

std::int64_t DaysFromCivil(int year, int month, int day) {
    // Howard Hinnant's days_from_civil.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yoe = static_cast<std::int64_t>(year - era * 400);
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // DaysFromCivil(1970,1,1) gives year 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 4*146097+135080 is 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

std::optional<std::int64_t> RecordTimeMs(std::string_view sentence) {
    std::size_t pos = 0;
    if (NextField(sentence, pos) != "$PTLX") return std::nullopt;
    const std::string_view id = NextField(sentence, pos);
    const bool position = id == "151";
    if (!position && id != "152") return std::nullopt;
    // Date "MM/DD/YY", time "HH:MM:SS" with ".hh" in a position record.
    const std::string_view date = NextField(sentence, pos);
    const std::string_view time = NextField(sentence, pos);
    if (date.size() != 8 || date[2] != '/' || date[5] != '/') return std::nullopt;
    if (time.size() < 8 || time[2] != ':' || time[5] != ':') return std::nullopt;
    const int month = TwoDigits(date, 0);
    const int day = TwoDigits(date, 3);
    const int yy = TwoDigits(date, 6);
    const int hour = TwoDigits(time, 0);
    const int minute = TwoDigits(time, 3);
    const int second = TwoDigits(time, 6);
    int hundredths = 0;
    // Hundredths are read only from a 151 whose time has a '.' after the seconds; bad digits there
    // give -1 and reject the whole sentence.
    if (position && time.size() >= 11 && time[8] == '.') hundredths = TwoDigits(time, 9);
    // TwoDigits gives -1 for any non-digit, so these checks also reject letters; a second of 60 is
    // allowed.
    if (month < 1 || month > 12 || yy < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 60 || hundredths < 0) {
        return std::nullopt;
    }
    // The two-digit year pivot reads 69 as 2069 and 70 as 1970.
    const int year = yy < 70 ? 2000 + yy : 1900 + yy;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, month, day);
    // "$PTLX,151,01/02/70,00:00:01.50" gives day 1, so the result is 86,400,000 + 1000 + 500 =
    // 86,401,500 ms.
    return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + hundredths * 10;
}

}  // namespace kavrel
