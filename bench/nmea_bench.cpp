// Cost of the GPS input: bytes from the NMEA port through the line assembly
// and the sentence parser into the nav state, with checksums checked.
//
// The lines are RMC and GGA sentences as real receivers send them (from the
// logs in tests/data/nmea), so the number of fields, digits and talkers is
// what the port sees. Half of them are of the type not selected: the parser
// still checks and splits them before it turns them away.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "core/link/nmea_line_assembler.h"
#include "core/link/nmea_line_sink.h"
#include "core/nav/nmea_parser.h"

namespace kavrel {
namespace {

constexpr std::string_view kReceiverLines[] = {
    "$GNRMC,014500.00,A,4404.1306024,N,12118.8446777,W,0.013,,231221,,,D,V*04",
    "$GNGGA,014500.00,4404.1306024,N,12118.8446777,W,2,12,0.49,1129.913,M,-21.350,M,,0278*4C",
    "$GPRMC,022021.00,A,3644.759368,S,17444.072860,E,0.0,301.9,071020,18.3,E,A,V*6E",
    "$GPGGA,022021.00,3644.759368,S,17444.072860,E,1,07,1.1,56.1,M,37.0,M,,*49",
    "$GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A*7D",
    "$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000*7D",
    "$GPRMC,225308,A,4527.458,S,16709.165,E,000.0,094.5,060601,024.1,E*6D",
    "$GPGGA,225308,4527.458,S,16709.165,E,1,05,2.1,14.7,M,1.1,M,,*53",
    "$GNRMC,012238.00,A,3454.4922,S,13835.7617,E,0.0,0.0,120821,,,D*5A",
    "$GNGGA,012238.00,3454.4922,S,13835.7617,E,2,12,99.0,53.3,M,-3.5,M,,*7B",
    "$GPRMC,094737,A,5251.0093,N,00518.8170,E,5.6,230.5,200818,1.4,E,A*1F",
    "$GPGGA,094736,5251.0094,N,00518.8172,E,1,12,0.60,-4,M,46.8,M,,*4B",
};

// Port reads of this size, as the serial channel hands them over.
constexpr std::size_t kReadSize = 255;

class ParsingSink final : public NmeaLineSink {
public:
    explicit ParsingSink(NmeaParser& parser) : parser_(parser) {}
    void OnNmeaLine(std::string_view line) override {
        accepted += parser_.ParseNmeaLine(line) == kNmeaAccepted ? 1 : 0;
    }
    std::int64_t accepted = 0;

private:
    NmeaParser& parser_;
};

void BM_NmeaInput(benchmark::State& state) {
    std::string bytes;
    std::int64_t lines = 0;
    while (bytes.size() < 64 * 1024) {
        for (const std::string_view line : kReceiverLines) {
            bytes.append(line);
            bytes.append("\r\n");
            ++lines;
        }
    }
    NavState nav;
    ManualClock clock;
    NmeaParser parser(nav, clock);
    parser.SetSelection({static_cast<int>(state.range(0)), kHeadingFromRmc, false});
    ParsingSink sink(parser);
    NmeaLineAssembler assembler(sink, [] { return false; });
    for (auto _ : state) {
        for (std::size_t at = 0; at < bytes.size(); at += kReadSize) {
            assembler.Feed(std::string_view(bytes).substr(at, kReadSize));
        }
        benchmark::DoNotOptimize(nav);
    }
    if (sink.accepted * 2 != lines * static_cast<std::int64_t>(state.iterations())) {
        state.SkipWithError("not every sentence of the selected type was accepted");
    }
    state.SetItemsProcessed(lines * static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) *
                            static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_NmeaInput)->Arg(kPositionFromRmc)->Arg(kPositionFromGga);

// The parser alone, one RMC line at a time.
void BM_ParseRmc(benchmark::State& state) {
    NavState nav;
    ManualClock clock;
    NmeaParser parser(nav, clock);
    const std::string_view line = kReceiverLines[2];
    for (auto _ : state) {
        benchmark::DoNotOptimize(line.data());
        if (parser.ParseNmeaLine(line) != kNmeaAccepted) state.SkipWithError("rejected");
        benchmark::DoNotOptimize(nav);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseRmc);

}  // namespace
}  // namespace kavrel

BENCHMARK_MAIN();
