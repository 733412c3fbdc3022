// Cost of handling one ping sentence (checksum check, decode, expansion to
// the display ping) and throughput of finding sentences in record bytes.
//
// Also writes realistic recordings for the end-to-end figures:
//   protocol_bench --make-recording FILE MEBIBYTES

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/protocol/ping_record.h"
#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "core/record/playback_reader.h"
#include "core/record/sentence_scanner.h"

namespace kavrel {
namespace {

// A 111 as the sensor sends it: nine comma-separated fields, then 200 raw
// payload bytes (any value but the pair CR LF), star, checksum, CR LF.
std::string MakePing(std::uint32_t seed, int depthX10) {
    std::string body = "$PTLX,111,A,7," + std::to_string(depthX10) + ",M,50,35,0,";
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < kPayloadBytes; ++i) {
        x = x * 1664525u + 1013904223u;
        char c = static_cast<char>(x >> 24);
        if (c == '\r') c = '\x0E';  // keep CR LF out of the payload
        body += c;
    }
    return CompleteRawSentence(body);
}

// A block of ping and position record pairs, as a recording with GPS holds them.
std::string MakeRecordingBlock(int pairs) {
    std::string block;
    for (int i = 0; i < pairs; ++i) {
        block += MakePing(static_cast<std::uint32_t>(i), 100 + i % 400);
        const WallTime when{2004, 10, 12, 10, 30 + (i / 600) % 30, (i / 10) % 60, (i % 10) * 100};
        block += CompleteSentence(FormatPositionRecordBody(when, 41.5 + i * 1e-6, -71.25 - i * 1e-6,
                                                           static_cast<float>(i % 360), 4.5f));
    }
    return block;
}

void BM_HandlePing(benchmark::State& state) {
    const std::string sentence = MakePing(1, 123);
    PingRecord record;
    std::array<std::uint8_t, kDisplayPingBytes> display{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(sentence.data());
        if (!ReceivedChecksumOk(sentence)) state.SkipWithError("checksum");
        if (DecodePingRecord(sentence, record) != kDecodeOk) state.SkipWithError("decode");
        ExpandPing(record.samples, display);
        benchmark::DoNotOptimize(display.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandlePing);

void BM_ChecksumOnly(benchmark::State& state) {
    const std::string sentence = MakePing(1, 123);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sentence.data());
        benchmark::DoNotOptimize(ReceivedChecksumOk(sentence));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChecksumOnly);

void BM_ExpandPingOnly(benchmark::State& state) {
    PingRecord record;
    DecodePingRecord(MakePing(1, 123), record);
    std::array<std::uint8_t, kDisplayPingBytes> display{};
    for (auto _ : state) {
        ExpandPing(record.samples, display);
        benchmark::DoNotOptimize(display.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpandPingOnly);

class CountingSink final : public ScannedSentenceSink {
public:
    std::uint64_t sentences = 0;
    void OnSentence(const ScannedSentence&) override { ++sentences; }
    void OnGarbage(const GarbageRun&) override {}
};

// Finding sentences in 1 MiB chunks of a recording, as the file reader feeds them.
void BM_ScanRecording(benchmark::State& state) {
    std::string data;
    const std::string block = MakeRecordingBlock(500);
    while (data.size() < (16u << 20)) data += block;
    constexpr std::size_t kChunk = 1 << 20;
    for (auto _ : state) {
        SentenceScanner scanner;
        CountingSink sink;
        for (std::size_t at = 0; at < data.size(); at += kChunk) {
            scanner.Feed(std::string_view(data).substr(at, kChunk), sink);
        }
        scanner.Finish(sink);
        benchmark::DoNotOptimize(sink.sentences);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ScanRecording);

int MakeRecording(const char* path, long mebibytes);

// Playback's sentence source over a cached 64 MiB file: how fast sentences
// are found and handed over, before any pacing.
void BM_PlaybackReader(benchmark::State& state) {
    const std::string path = "kavrel-playback-bench.znt";
    if (MakeRecording(path.c_str(), 64) != 0) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    std::uint64_t bytes = 0;
    std::string sentence;
    for (auto _ : state) {
        PlaybackReader reader;
        if (!reader.Open(path)) state.SkipWithError("cannot open the recording");
        while (reader.Next(sentence, false) == PlaybackReader::Step::kSentence) {
            bytes += sentence.size();
        }
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_PlaybackReader)->Unit(benchmark::kMillisecond);

int MakeRecording(const char* path, long mebibytes) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        std::perror(path);
        return 1;
    }
    const std::string block = MakeRecordingBlock(2000);
    const auto target = static_cast<std::uint64_t>(mebibytes) << 20;
    std::uint64_t written = 0;
    while (written < target) {
        if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
            std::perror(path);
            std::fclose(out);
            return 1;
        }
        written += block.size();
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kavrel

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--make-recording") == 0) {
        return kavrel::MakeRecording(argv[2], std::strtol(argv[3], nullptr, 10));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
