#pragma once
// The two record types the program composes itself: the position record
// (151) written behind every decoded ping, and the text record (152) that
// carries annotations and event marks.

#include <string>
#include <string_view>

#include "core/util/clock.h"

namespace kavrel {

struct PositionRecord {
    WallTime time{};       // seconds resolution when decoded; hundredths are dropped
    double latitude = 0;   // decimal degrees, north positive
    double longitude = 0;  // decimal degrees, east positive
    float heading = 0;     // degrees
    float speed = 0;       // knots
};

struct TextRecord {
    WallTime time{};
    std::string text;
};

// The body of a 151 up to and including its last comma, for the two-write
// rule (body, then "*HH\r\n"). `when` carries the milliseconds.
std::string FormatPositionRecordBody(const WallTime& when, double latitude, double longitude,
                                     float heading, float speed);

// A complete 152 sentence (checksum and CR LF included); commas in the text
// become blanks.
std::string FormatTextRecord(std::string_view text, const WallTime& when);

enum RecordDecodeResult : int {
    kRecordOk = 0,
    kRecordWrongId = -1,
    // A date or time field out of range (month 13, hour 25, a year that is
    // not two digits): the record is refused and the nav state kept.
    kRecordBadTime = -2,
};

// kRecordOk, or one of the failures above; a refused record leaves `record`
// unchanged.
int DecodePositionRecord(std::string_view sentence, PositionRecord& record);
int DecodeTextRecord(std::string_view sentence, TextRecord& record);

}  // namespace kavrel
