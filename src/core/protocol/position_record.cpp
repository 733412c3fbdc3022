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

// Fields 1 to 3 of both record types: id, "%m/%d/%y" date, "%H:%M:%S" time.
// Two-digit years are taken as 20yy.
// Both records are decoded for every line of a recording that is exported
// or summed up, so their fields are located in one pass.
bool DecodeStamp(const SentenceFields& fields, int id, WallTime& time) {
    if (!fields.HasComma(1) || ParseIntField(fields[1]) != id) return false;
    const std::string_view date = fields[2];
    const std::string_view clock = fields[3];
    time = WallTime{IntAt(date, 6) + 2000,
                    IntAt(date, 0),
                    IntAt(date, 3),
                    IntAt(clock, 0),
                    IntAt(clock, 3),
                    IntAt(clock, 6),
                    0};
    return true;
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
    if (!DecodeStamp(fields, 151, decoded.time)) return -1;
    decoded.latitude = ParseDoubleField(fields[4]);
    decoded.longitude = ParseDoubleField(fields[5]);
    decoded.heading = static_cast<float>(ParseDoubleField(fields[6]));
    decoded.speed = static_cast<float>(ParseDoubleField(fields[7]));
    record = decoded;
    return 0;
}

int DecodeTextRecord(std::string_view sentence, TextRecord& record) {
    // $PTLX,152,mm/dd/yy,HH:MM:SS,<text>,*HH
    const SentenceFields fields(sentence, 5);
    TextRecord decoded;
    if (!DecodeStamp(fields, 152, decoded.time)) return -1;
    decoded.text = std::string(fields[4]);
    record = std::move(decoded);
    return 0;
}

}  // namespace kavrel
