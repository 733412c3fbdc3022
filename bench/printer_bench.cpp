// Thermal recorder throughput: one ping composed into a 3552-dot recorder
// line (resampling, polarity, grid dots, label strips) and written to the
// paper roll, and the composition alone. The roll goes to a temporary
// folder and is removed afterwards.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/printer/bitmap_text_strip_renderer.h"
#include "core/printer/paper_roll_channel.h"
#include "core/printer/print_engine.h"
#include "core/protocol/ping_record.h"

namespace {

// Display pings as the sensor makes them: a noisy water column and a
// bottom echo that wanders, expanded from 4-bit samples; 64 of them in turn.
std::vector<std::array<std::uint8_t, kavrel::kDisplayPingBytes>> SamplePings() {
    std::vector<std::array<std::uint8_t, kavrel::kDisplayPingBytes>> pings(64);
    std::uint32_t seed = 12345;
    for (std::size_t p = 0; p < pings.size(); ++p) {
        std::array<std::uint8_t, kavrel::kPayloadBytes> payload{};
        const std::size_t bottom = 100 + p;
        for (std::size_t k = 0; k < payload.size(); ++k) {
            seed = seed * 1664525u + 1013904223u;
            int low = static_cast<int>(seed >> 28) / 4;
            int high = static_cast<int>((seed >> 24) & 15) / 4;
            if (k >= bottom && k < bottom + 6) low = high = 15;
            payload[k] = static_cast<std::uint8_t>(high << 4 | low);
        }
        kavrel::ExpandPing(payload, pings[p]);
    }
    return pings;
}

class NullChannel final : public kavrel::ThermalPrinter {
public:
    int Open(int type) override {
        lineWidth_ = kavrel::LineWidthForType(type);
        return kavrel::kPrinterOk;
    }
    int WriteLine(const kavrel::PrintLine* line) override {
        benchmark::DoNotOptimize(line->data[0]);
        return kavrel::kPrinterOk;
    }
    int WriteByte(std::uint8_t) override { return kavrel::kPrinterOk; }
    bool IsReady() override { return true; }
    int WriteControl(std::uint8_t) override { return kavrel::kPrinterOk; }
    int ReadStatus(std::uint8_t* s) override {
        *s = 0xFF;
        return kavrel::kPrinterOk;
    }
};

void Run(benchmark::State& state, kavrel::ThermalPrinter& channel) {
    kavrel::Settings settings;
    settings.trc.thermalPrinterType = 1;  // the 3552-dot head
    kavrel::BitmapTextStripRenderer renderer;
    kavrel::PrintEngine engine(channel, renderer, settings);
    if (!engine.StartPrinting()) {
        state.SkipWithError("printer did not start");
        return;
    }
    const auto pings = SamplePings();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& ping = pings[i++ % pings.size()];
        if (engine.PrintSampleLine(ping.data(), static_cast<int>(ping.size()), 0) !=
            kavrel::kPrinterOk) {
            state.SkipWithError("line not written");
            break;
        }
    }
    engine.StopPrinting();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * kavrel::kWideLineWidth);
}

void BM_ComposeLine3552(benchmark::State& state) {
    NullChannel channel;
    Run(state, channel);
}
BENCHMARK(BM_ComposeLine3552);

void BM_ComposeAndWriteRoll3552(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "kavrel-printer-bench";
    std::filesystem::create_directories(dir);
    {
        kavrel::PaperRollChannel roll([&dir](int n) {
            return (dir / ("bench-roll-" + std::to_string(n) + ".png")).string();
        });
        Run(state, roll);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ComposeAndWriteRoll3552)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
