/*
 * Holds helpers that the znt commands share. Options are looked up by linear search. Received
 * sentences are checked against their checksum, and a sentence cut off at the end of a file is
 * completed before the check. Output to stdout is batched in blocks of 256 KiB. Two paths count as
 * the same file when stat reports the same device and inode for both.
 */
#include "support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command.h"
#include "core/protocol/sentence.h"

namespace kavrel::znt {

bool Options::Has(std::string_view flag) const {
    for (const std::string& f : flags) {
        if (f == flag) return true;
    }
    return false;
}

// Every match overwrites value, so a repeated option yields its last value: "--x a --x b" gives
// "b". The fallback is used only when the option never appears.
std::string_view Options::Value(std::string_view option, std::string_view fallback) const {
    std::string_view value = fallback;
    for (const auto& [name, given] : values) {
        if (name == option) value = given;
    }
    return value;
}

std::string FormatWallTime(const WallTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

bool SentenceChecksumOk(const ScannedSentence& sentence) {
    if (sentence.terminated) return ReceivedChecksumOk(sentence.bytes);
    std::string completed(sentence.bytes);
    // Only the missing part of the line end is added. "...*4A\r" becomes "...*4A\r\n", while
    // "...*4A" or empty bytes get the full "\r\n".
    if (completed.empty() || completed.back() != '\r') completed += '\r';
    completed += '\n';
    return ReceivedChecksumOk(completed);
}

void PrintFileError(std::string_view file, std::string_view reason) {
    std::fprintf(stderr, "znt: %.*s: %.*s\n", static_cast<int>(file.size()), file.data(),
                 static_cast<int>(reason.size()), reason.data());
}

bool WriteOut(std::string& text, bool flush) {
    constexpr std::size_t kBlock = 256 * 1024;
    // Below one block and without flush, nothing is written and text keeps growing in the caller.
    if (!flush && text.size() < kBlock) return true;
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // Text is cleared even after a short write, so a failed block is dropped rather than retried.
    text.clear();
    if (flush) return std::fflush(stdout) == 0 && ok;
    return ok;
}

bool IsSameFileAsAny(const std::string& output, const std::vector<std::string>& inputs) {
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0) return false;  // not there yet: cannot be an input
    for (const std::string& input : inputs) {
        struct stat in {};
        // An input that cannot be stat'ed is skipped rather than treated as a match.
        if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
            return true;
        }
    }
    return false;
}

}  // namespace kavrel::znt
