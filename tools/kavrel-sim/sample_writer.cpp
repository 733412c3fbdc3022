/*
 * Builds a sample recording offline. It drives the simulated sensor with a manual millisecond
 * clock and feeds its output into the recorder. The start-up exchange runs first, and its three
 * replies are passed to StartRecording. After a 108 command, the engine is stepped every 10 ms for
 * the requested number of seconds. Each ping is followed by a position record from the simulated
 * track, and text records are added at fixed times. The recorder writes into a scratch folder, and
 * the finished file is then renamed to the requested name.
 */
#include "sample_writer.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "core/record/recorder.h"
#include "sim/sensor_engine.h"

namespace kavrel::sim {

namespace {

// 12 June 2024, 10:30:00 UTC: a fixed start, so the file can be made again.
constexpr std::time_t kSampleStart = 1718188200;
// The engine step and clock resolution: 60 seconds give 6000 steps.
constexpr std::int64_t kStepMs = 10;

// Converts milliseconds from the fixed start into wall time, keeping the milliseconds apart from
// the seconds. Example: 2500 ms gives the start plus 2 s, with ms 500.
WallTime WallTimeAt(std::int64_t ms) {
    const std::time_t t = kSampleStart + static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return WallTime{
        tm.tm_year + 1900,          tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
        static_cast<int>(ms % 1000)};
}

// A note written into the recording once the loop time reaches atMs.
struct Annotation {
    std::int64_t atMs;
    const char* text;
};
// Must stay in ascending atMs order, because the loop takes the entries one after another and
// never looks back.
constexpr Annotation kAnnotations[] = {
    {2000, "Line 1 start"},
    {20000, "Buoy 3, port side"},
    {40000, "Event"},
};

}  // namespace

std::string WriteSampleRecording(const std::string& file, std::uint64_t seed, int seconds) {
    namespace fs = std::filesystem;
    SensorOptions options;
    options.seed = seed;
    options.powerUpDelayMs = 0;
    SensorEngine engine(options);
    ManualClock clock;
    std::int64_t now = 0;
    // Sends one completed sentence at the current now, advances the engine to that same time and
    // returns everything it wrote, joined. now is captured by reference, so later calls use the
    // loop's time.
    auto exchange = [&](const std::string& body) {
        engine.Receive(CompleteSentence(body), now);
        engine.Advance(now);
        std::string out;
        for (auto& w : engine.TakeWrites()) out += w;
        return out;
    };

    // The program's start-up: announcement, diagnostic, configuration, mode.
    engine.PortOpened(now);
    // Collects what the engine writes once it sees the port opened; this becomes the first of the
    // three texts given to the recorder.
    engine.Advance(now);
    std::string last101;
    for (auto& w : engine.TakeWrites()) last101 += w;
    // The reply to this command is not kept.
    exchange("$PTLX,106,B,1,");
    const std::string last105 = exchange("$PTLX,104,C,0,50,0,35,10,B,");
    const std::string last103 = exchange("$PTLX,102,D,0,0,1,0,0,10,C,");

    // The recorder names its file from the start time; it is moved to the
    // requested name afterwards.
    const fs::path target(file);
    // A bare file name has an empty parent, so the scratch folder goes in the current directory.
    const fs::path work = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const fs::path folder = work / (target.filename().string() + ".partial");
    std::error_code ec;
    // Leftovers of an earlier run are removed; errors are ignored here, and create_directory
    // reports any that matter.
    fs::remove_all(folder, ec);
    if (!fs::create_directory(folder, ec)) {
        return "cannot create " + folder.string() + ": " + ec.message();
    }
    // Both clocks read the fixed start before the recorder is made, so the name and times it
    // derives come out the same on every run.
    clock.local = clock.utc = WallTimeAt(0);
    Recorder recorder(clock);
    RecorderSettings settings;
    settings.folder = folder.string() + "/";
    if (recorder.StartRecording(settings, {last101, last103, last105}) != Recorder::kStarted) {
        fs::remove_all(folder, ec);
        return "cannot record: " + recorder.LastError();
    }
    bool ok = true;
    // ok is combined after the write, so every record is still attempted after a failure, and any
    // single failure marks the whole run as failed.
    auto record = [&](const std::string& s) { ok = recorder.WriteRecord(s) && ok; };

    record(exchange("$PTLX,108,E,10,"));
    std::size_t nextAnnotation = 0;
    for (now = kStepMs; now <= static_cast<std::int64_t>(seconds) * 1000; now += kStepMs) {
        clock.local = clock.utc = WallTimeAt(now);
        engine.Advance(now);
        for (auto& w : engine.TakeWrites()) {
            record(w);
            // Each 111 ping is followed by a position record for the same instant, taken from the
            // engine's track.
            if (ExtractMessageId(w) == 111) {
                const TrackPoint p = engine.Track().At(now);
                record(CompleteSentence(FormatPositionRecordBody(
                    clock.utc, p.latitude, p.longitude, static_cast<float>(p.heading),
                    static_cast<float>(p.speedKnots))));
            }
        }
        // Writes every annotation whose time has come; with 10 ms steps, each lands within one
        // step of its atMs.
        while (nextAnnotation < std::size(kAnnotations) &&
               kAnnotations[nextAnnotation].atMs <= now) {
            record(FormatTextRecord(kAnnotations[nextAnnotation++].text, clock.utc));
        }
    }
    record(exchange("$PTLX,108,F,0,"));
    // The name of the file the recorder wrote in the scratch folder, read before StopRecording.
    const std::string written = recorder.ActiveFileName();
    recorder.StopRecording();
    if (!ok) {
        fs::remove_all(folder, ec);
        return "writing the recording failed: " + recorder.LastError();
    }
    // A rename failure leaves ec set; the scratch folder is removed before the error is reported.
    fs::rename(written, target, ec);
    fs::remove_all(folder);
    if (ec) {
        return "cannot move the recording to " + file + ": " + ec.message();
    }
    return {};
}

}  // namespace kavrel::sim
