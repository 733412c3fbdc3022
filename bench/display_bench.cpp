// Echogram raster throughput: one ping added as a column of a full-HD raster
// (the per-ping cost of the display), and the row-major export a painter or an
// image export pays per frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/display/echogram_raster.h"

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

}  // namespace

BENCHMARK_MAIN();
