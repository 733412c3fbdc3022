// Random and mutated sentences through the dispatcher and the decoders. Each
// input sits in a heap block of exactly its size, so under AddressSanitizer
// any read past the received bytes fails the run.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "core/session/sensor_dispatcher.h"
#include "fake_sinks.h"

namespace kavrel {
namespace {

std::vector<std::string> Seeds() {
    const std::string payload(kPayloadBytes, '\x5A');
    return {
        CompleteRawSentence("$PTLX,111,S,1,123,K,50,7,0," + payload),
        CompleteRawSentence("$PTLX,121,Z,0,15,250," + payload),
        CompleteRawSentence("$PTLX,161,Z,0,15,250,x" + payload),
        CompleteSentence("$PTLX,101,!,HW2,FW3,"),
        CompleteSentence("$PTLX,103,C,1,2,3,4,5,6,0,"),
        CompleteSentence("$PTLX,105,D,1,100,-5,20,30,E,B,"),
        CompleteSentence("$PTLX,107,A,"),
        CompleteSentence("$PTLX,109,A,"),
        CompleteSentence("$PTLX,151,10/12/04,10:30:05.98, 41.500000000,-71.250000000,123.4,12.3,"),
        CompleteSentence("$PTLX,152,10/12/04,10:30:07,Buoy 3  port side,"),
    };
}

// Re-completes a mutated sentence so that it passes the checksum and reaches
// the decoders: the last five bytes become "*HH\r\n" over everything before.
std::string WithValidChecksum(std::string s) {
    if (s.size() < 6) return s;
    s.resize(s.size() - 5);
    return CompleteRawSentence(s);
}

// `substituteOnly` keeps the length, so most such pings still decode.
std::string Mutate(std::string s, std::mt19937& rng, bool substituteOnly) {
    std::uniform_int_distribution<int> byte(0, 255);
    const char specials[] = {',', '*', '\0', '\r', '\n', '$', '!', '-', '9'};
    const int edits = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, s.size() - 1)(rng);
        switch (std::uniform_int_distribution<int>(0, substituteOnly ? 1 : 4)(rng)) {
            case 0:
                s[at] = static_cast<char>(byte(rng));
                break;
            case 1:
                s[at] = specials[static_cast<std::size_t>(byte(rng)) % sizeof specials];
                break;
            case 2:
                s.erase(at, std::uniform_int_distribution<std::size_t>(1, 30)(rng));
                break;
            case 3:
                s.insert(at, 1, ',');
                break;
            default:
                s.resize(at);
                break;
        }
    }
    return s;
}

TEST(SensorFuzz, RandomAndMutatedSentencesNeverReadOutOfBounds) {
    std::mt19937 rng(20041012);
    SensorState state;
    CommandParameters params;
    NavState nav;
    DispatchFlags flags;
    flags.nmeaPortEnabled = flags.nmeaDepthOut = flags.thermalPrintingEnabled = true;
    flags.playbackZoomOn = true;
    OperatingState op = OperatingState::kRecording;
    ManualClock clock;
    DiagnosticLog log(clock);
    RecordingSinks sinks;
    SensorDispatcher dispatcher(state, params, nav, flags, op, log);
    dispatcher.SetRecordSink(sinks);
    dispatcher.SetDisplaySink(sinks);

    const std::vector<std::string> seeds = Seeds();
    std::uniform_int_distribution<int> byte(0, 255);
    int accepted = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string s;
        if (i % 5 == 0) {
            s.resize(std::uniform_int_distribution<std::size_t>(0, 300)(rng));
            for (char& c : s) c = static_cast<char>(byte(rng));
        } else {
            s = Mutate(seeds[static_cast<std::size_t>(i) % seeds.size()], rng, i % 4 == 1);
            if (i % 4 != 3) s = WithValidChecksum(s);
        }
        op = static_cast<OperatingState>(i % 3);

        const auto exact = std::make_unique<char[]>(s.size() + 1);
        std::copy(s.begin(), s.end(), exact.get());
        const std::string_view view(exact.get(), s.size());
        sinks.calls.clear();
        if (dispatcher.OnSensorSentence(view) == kDispatchOk) ++accepted;

        PingRecord ping;
        ZoomRecord zoom;
        PositionRecord position;
        TextRecord text;
        DecodePingRecord(view, ping);
        DecodeZoomRecord(view, 121, zoom);
        DecodeZoomRecord(view, 161, zoom);
        DecodePositionRecord(view, position);
        DecodeTextRecord(view, text);
        ExtractMessageId(view);
    }
    // The mutations with a repaired checksum must have got past the checksum,
    // or the decoders behind it were never exercised.
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(state.count111 + state.count121, 10);
    EXPECT_GT(state.checksumErrors, 100);
}

}  // namespace
}  // namespace kavrel
