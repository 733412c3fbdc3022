// A record file as the file reader (with a tiny read buffer, so sentences
// straddle many refills) and the playback reader see it. Playback must hand
// out exactly the terminated sentences of 10 bytes or more, each cut to 1000
// bytes, in file order, and a second pass after a loop must repeat the first.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/record/playback_reader.h"
#include "core/record/record_file_reader.h"
#include "fuzz_support.h"

namespace kavrel::fuzz {
namespace {

struct Expected : ScannedSentenceSink {
    std::vector<std::string> played;
    std::uint64_t covered = 0;
    void OnSentence(const ScannedSentence& s) override {
        covered += s.bytes.size();
        if (s.terminated && s.bytes.size() >= PlaybackReader::kMinPlayedSentenceBytes) {
            played.emplace_back(s.bytes.substr(0, PlaybackReader::kMaxPlayedSentenceBytes));
        }
    }
    void OnGarbage(const GarbageRun& g) override { covered += g.length; }
};

// One file for the whole run, rewritten for every input.
const std::string& FilePath() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("kavrel-fuzz-" + std::to_string(::getpid()) + ".znt"))
                                        .string();
    return path;
}

}  // namespace
}  // namespace kavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel;
    using namespace kavrel::fuzz;
    const std::string_view bytes = AsBytes(data, size);
    const std::string& path = FilePath();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        FUZZ_CHECK(f != nullptr);
        FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
        FUZZ_CHECK(std::fclose(f) == 0);
    }

    RecordFileReader reader(7, 2048);
    Expected expected;
    const FileScanResult scan = reader.Scan(path, expected);
    FUZZ_CHECK(scan.ok);
    FUZZ_CHECK(scan.bytes == bytes.size());
    FUZZ_CHECK(expected.covered == bytes.size());

    // The playback reader keeps sentences up to the scanner's own cap, so its
    // expectations come from a scan with that cap.
    RecordFileReader fullReader(4096);
    Expected full;
    FUZZ_CHECK(fullReader.Scan(path, full).ok);

    PlaybackReader playback;
    FUZZ_CHECK(playback.Open(path));
    std::vector<std::string> played;
    std::string sentence;
    bool looped = false;
    for (;;) {
        const auto step = playback.Next(sentence, !looped);
        if (step == PlaybackReader::Step::kLooped) {
            FUZZ_CHECK(played == full.played);
            looped = true;
            played.clear();
            continue;
        }
        if (step != PlaybackReader::Step::kSentence) {
            FUZZ_CHECK(step == PlaybackReader::Step::kEnd);
            break;
        }
        played.push_back(sentence);
        FUZZ_CHECK(played.size() <= full.played.size());
    }
    FUZZ_CHECK(played == full.played);
    FUZZ_CHECK(looped == !full.played.empty());
    std::remove(path.c_str());
    return 0;
}
