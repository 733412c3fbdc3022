#pragma once
// Number, time and text formatting shared by the text exports. Everything
// appends to a string, so a row is built without temporary strings.

#include <string>
#include <string_view>

#include "core/util/clock.h"

namespace kavrel {

// `value` with exactly `decimals` decimals ("-71.2500000"); the C locale's
// full stop whatever the process locale.
void AppendFixed(std::string& out, double value, int decimals);
void AppendUnsigned(std::string& out, std::uint64_t value);

// ISO 8601 in UTC: "2004-10-12T10:30:05Z". Position records carry no time
// zone; the program writes them in UTC when so set up, which surveys are.
void AppendIsoTime(std::string& out, const WallTime& time);

// Record texts are bytes of the Windows code page; they are handed on as
// UTF-8 (bytes from 0x80 read as Latin-1), control bytes become blanks.
// XML: & < > " ' are escaped.
void AppendXmlText(std::string& out, std::string_view text);
// JSON: the quoted string, with " \ escaped.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace kavrel
