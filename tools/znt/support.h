#pragma once
// Pieces the znt commands share.

#include <string>
#include <string_view>

#include "core/record/sentence_scanner.h"
#include "core/util/clock.h"

namespace kavrel::znt {

// "YYYY-MM-DD hh:mm:ss".
std::string FormatWallTime(const WallTime& time);

// The checksum check the program applies to a received sentence. A last
// sentence cut off before its CR LF is judged as if the CR LF were there, so
// a file that only lost its final line end still shows intact data.
bool SentenceChecksumOk(const ScannedSentence& sentence);

// "znt: FILE: reason" on stderr.
void PrintFileError(std::string_view file, std::string_view reason);

// Writes `text` to stdout once it has grown past a block, or always when
// `flush` is set; clears it. Returns false when stdout failed.
bool WriteOut(std::string& text, bool flush = false);

}  // namespace kavrel::znt
