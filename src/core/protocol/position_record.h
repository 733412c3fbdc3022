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

// 0 on success, -1 when field 1 is not 151 / 152.
int DecodePositionRecord(std::string_view sentence, PositionRecord& record);
int DecodeTextRecord(std::string_view sentence, TextRecord& record);

}  // namespace kavrel
