// The NMEA port's line assembly, fed whole and in reads of random sizes: the
// same lines, none longer than the limit, none holding a line end.

#include <cstdint>
#include <string>
#include <vector>

#include "core/link/nmea_line_assembler.h"
#include "fuzz_support.h"

namespace kavrel::fuzz {
namespace {

struct Lines : NmeaLineSink {
    std::vector<std::string> lines;
    void OnNmeaLine(std::string_view line) override {
        FUZZ_CHECK(line.size() <= NmeaLineAssembler::kMaxLineLength);
        FUZZ_CHECK(line.find('\n') == std::string_view::npos);
        lines.emplace_back(line);
    }
};

}  // namespace
}  // namespace kavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel;
    using namespace kavrel::fuzz;
    std::string_view bytes = AsBytes(data, size);
    const std::uint8_t seed = TakeByte(bytes);

    Lines whole;
    NmeaLineAssembler wholeAssembler(whole, [] { return false; });
    wholeAssembler.Feed(bytes);

    Lines split;
    NmeaLineAssembler splitAssembler(split, [] { return false; });
    for (const std::string_view chunk : Split(bytes, seed, 1 + seed % 32)) {
        splitAssembler.Feed(chunk);
    }
    FUZZ_CHECK(whole.lines == split.lines);
    FUZZ_CHECK(wholeAssembler.Statistics().overlongLines ==
               splitAssembler.Statistics().overlongLines);
    return 0;
}
