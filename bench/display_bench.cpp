// Echogram raster throughput: one ping added as a column of a full-HD raster
// (the per-ping cost of the display), and the row-major export a painter or an
// image export pays per frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/display/echogram_raster.h"
#include "core/display/history_redraw.h"
#include "core/display/ping_history.h"

namespace {

std::vector<std::uint8_t> SamplePing() {
    std::vector<std::uint8_t> ping(800);
    for (std::size_t i = 0; i < ping.size(); ++i) ping[i] = static_cast<std::uint8_t>(i * 37);
    return ping;
}

void BM_AddPingFullHd(benchmark::State& state) {
    kavrel::EchogramRaster raster;
    raster.Resize(1920, 1080);
    if (state.range(0) != 0) raster.Renderer().SetZoomBand(25, 75);
    const std::vector<std::uint8_t> ping = SamplePing();
    for (auto _ : state) {
        raster.AddPing(ping);
        benchmark::DoNotOptimize(raster.Pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddPingFullHd)->Arg(0)->Arg(1)->ArgName("zoomBand");

void BM_ExportFullHd(benchmark::State& state) {
    kavrel::EchogramRaster raster;
    raster.Resize(1920, 1080);
    const std::vector<std::uint8_t> ping = SamplePing();
    for (int i = 0; i < 777; ++i) raster.AddPing(ping);  // rotate the ring
    for (auto _ : state) {
        auto image = raster.ExportRowMajor();
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExportFullHd);

// The whole picture drawn again from the history at 1600 x 1000 (a resize, a
// mode or unit change, a step of the held view): half the pings at the
// display's range, half at another range that must be scaled (the worst case).
void BM_RedrawFromHistory1600x1000(benchmark::State& state) {
    kavrel::PingHistory history;
    const std::vector<std::uint8_t> ping = SamplePing();
    for (int i = 0; i < 3000; ++i) {
        kavrel::PingMeta meta;
        meta.range = state.range(0) != 0 && i % 3000 < 2200 ? 50 : 80;
        history.Add(ping, meta);
    }
    kavrel::EchogramRaster raster;
    raster.Resize(1600, 1000);
    for (auto _ : state) {
        kavrel::RedrawFromHistory(history, history.EndSerial(), {0, 80}, raster);
        benchmark::DoNotOptimize(raster.Pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedrawFromHistory1600x1000)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("rescaled")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
