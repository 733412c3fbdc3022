#pragma once
// Reads a record file front to back and hands its sentences, with their byte
// offsets, to a ScannedSentenceSink. Memory stays the same whatever the file's
// size: a regular file is seen through a mapped window of fixed size, anything
// else through one read buffer; and one scanner.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/record/sentence_scanner.h"

namespace kavrel {

struct FileScanResult {
    bool ok = false;
    std::uint64_t bytes = 0;  // bytes read (all of the file when ok)
    std::string error;        // the system's reason when not ok
};

class RecordFileReader {
public:
    static constexpr std::size_t kDefaultBufferBytes = 1024 * 1024;

    explicit RecordFileReader(std::size_t bufferBytes = kDefaultBufferBytes,
                              std::size_t maxSentenceBytes = kMaxScannedSentenceBytes);

    // Scans the whole file. On a failed open or read the result carries the
    // system's error text; sentences already handed on stay handed on, and a
    // sentence cut by the failure is not reported.
    FileScanResult Scan(const std::string& path, ScannedSentenceSink& sink);

private:
    std::vector<char> buffer_;
    std::size_t maxSentenceBytes_;
};

}  // namespace kavrel
