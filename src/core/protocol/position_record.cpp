#include "core/protocol/position_record.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

// printf into a std::string of whatever length the values need (a huge
// latitude simply widens its field).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (needed > 0) {
        out.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<std::size_t>(needed));
    }
    va_end(again);
    return out;
}

int TwoDigitYear(int year) {
    return ((year % 100) + 100) % 100;
}

// Integer value of a field read from character `at` on ("10/12/04": month at
// 0, day at 3, year at 6); a field too short reads as 0.
int IntAt(std::string_view field, std::size_t at) {
    return at < field.size() ? ParseIntField(field.substr(at)) : 0;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Fields 1 to 3 of both record types: id, "%m/%d/%y" date, "%H:%M:%S" time.
// Two-digit years are taken as 20yy. The fields come from a file that may
// have been edited or damaged: every value is range-checked before any
// arithmetic, and an impossible date or time is refused, never passed on.
// Both records are decoded for every line of a recording that is exported
// or summed up, so their fields are located in one pass.
int DecodeStamp(const SentenceFields& fields, int id, WallTime& time) {
    if (!fields.HasComma(1) || ParseIntField(fields[1]) != id) return kRecordWrongId;
    const std::string_view date = fields[2];
    const std::string_view clock = fields[3];
    const int year = IntAt(date, 6);
    const int month = IntAt(date, 0);
    const int day = IntAt(date, 3);
    const int hour = IntAt(clock, 0);
    const int minute = IntAt(clock, 3);
    const int second = IntAt(clock, 6);
    if (year < 0 || year > 99 || month < 1 || month > 12) return kRecordBadTime;
    if (day < 1 || day > DaysInMonth(2000 + year, month)) return kRecordBadTime;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return kRecordBadTime;
    }
    time = WallTime{2000 + year, month, day, hour, minute, second, 0};
    return kRecordOk;
}

}  // namespace

std::string FormatPositionRecordBody(const WallTime& when, double latitude, double longitude,
                                     float heading, float speed) {
    return Format("$PTLX,%d,%02d/%02d/%02d,%02d:%02d:%02d.%02d,%13.9lf,%13.9lf,%5.1lf,%4.1lf,", 151,
                  when.month, when.day, TwoDigitYear(when.year), when.hour, when.minute,
                  when.second, when.millisecond / 10, latitude, longitude,
                  static_cast<double>(heading), static_cast<double>(speed));
}

std::string FormatTextRecord(std::string_view text, const WallTime& when) {
    // A comma would split the text field. A '*' would end the checksummed part
    // early, so the record would fail its own checksum and the annotation be
    // dropped; CR or LF would cut the line in two in the record file; 0x00
    // would cut the stored copies. All of them become blanks too.
    std::string clean(text);
    for (char& c : clean) {
        if (c == ',' || c == '*' || c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    const std::string head =
        Format("$PTLX,%d,%02d/%02d/%02d,%02d:%02d:%02d,", 152, when.month, when.day,
               TwoDigitYear(when.year), when.hour, when.minute, when.second);
    return CompleteSentence(head + clean + ",");
}

int DecodePositionRecord(std::string_view sentence, PositionRecord& record) {
    // $PTLX,151,mm/dd/yy,HH:MM:SS.hh,<latitude>,<longitude>,<heading>,<speed>,*HH
    const SentenceFields fields(sentence, 8);
    PositionRecord decoded;
    if (const int rc = DecodeStamp(fields, 151, decoded.time); rc != kRecordOk) return rc;
    decoded.latitude = ParseDoubleField(fields[4]);
    decoded.longitude = ParseDoubleField(fields[5]);
    decoded.heading = static_cast<float>(ParseDoubleField(fields[6]));
    decoded.speed = static_cast<float>(ParseDoubleField(fields[7]));
    record = decoded;
    return kRecordOk;
}

int DecodeTextRecord(std::string_view sentence, TextRecord& record) {
    // $PTLX,152,mm/dd/yy,HH:MM:SS,<text>,*HH
    const SentenceFields fields(sentence, 5);
    TextRecord decoded;
    if (const int rc = DecodeStamp(fields, 152, decoded.time); rc != kRecordOk) return rc;
    decoded.text = std::string(fields[4]);
    record = std::move(decoded);
    return kRecordOk;
}

}  // namespace kavrel
