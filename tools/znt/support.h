#pragma once
// Pieces the znt commands share.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// True when `output` is one of `inputs`, also when reached by another name
// (a link, "./x", a different spelling of the path). A verb must never write
// over a file it reads.
bool IsSameFileAsAny(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace kavrel::znt
