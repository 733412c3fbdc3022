#pragma once
// Faults the simulator injects into its sensor port, for tests of how the
// program copes with a bad cable or a misbehaving sensor.

#include <string>
#include <string_view>

namespace kavrel::sim {

struct FaultSettings {
    double checksum = 0;   // fraction of sentences sent with a wrong checksum
    int dropReplies = 0;   // the next N replies are not sent at all
    int replyDelayMs = 0;  // every reply goes out this much later
    double truncate = 0;   // fraction of sentences cut short (still ending in CR LF)
    int burst = 0;         // N > 1: N sentences are sent in one write
    int flash = 0;         // boot loader flash failure, see BootLoader::SetFlashFault
    int erase = 0;         // 1: "PM" is answered "F", see BootLoader::SetEraseFault
    int lineChecksum = 0;  // see BootLoader::SetLineChecksumFault
    int eofLf = 0;         // 1: see BootLoader::SetEndOfFileLf
};

// Applies "NAME VALUE" (names as above, written checksum, drop-replies,
// reply-delay, truncate, burst, flash, erase, line-checksum, eof-lf).
// Returns an empty string on success, else the reason the setting was refused; `faults` is then
// unchanged.
std::string ApplyFault(FaultSettings& faults, std::string_view name, double value);

}  // namespace kavrel::sim
