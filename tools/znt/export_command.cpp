// znt export: a survey in the formats processing tools read.

#include <charconv>
#include <cstdio>
#include <string>

#include "command.h"
#include "core/export/exporter.h"
#include "support.h"
#include "threaded_block_writer.h"

namespace kavrel::znt {
namespace {

// Writes the reason to stderr and returns kExitUsage, so each check can return its result
// directly.
int ExportUsage(const std::string& reason) {
    std::fprintf(stderr, "znt export: %s (see znt export --help)\n", reason.c_str());
    return kExitUsage;
}

// Builds an ExportRequest from the options, hands it to the exporter's RunExport overload for
// ExportRequest, and prints one summary line. Every option error returns before anything is
// exported.
int RunExport(const Options& options) {
    ExportRequest request;
    // front() needs at least one file; RunCommand rejects fewer than the command's minFiles before
    // it calls run.
    const std::optional<ExportFormat> format = ParseExportFormat(options.files.front());
    if (!format) {
        return ExportUsage("unknown format '" + options.files.front() +
                           "' (segy, csv, gpx, kml, geojson)");
    }
    request.format = *format;
    // Every file after the format is an input, in the order given.
    request.inputs.assign(options.files.begin() + 1, options.files.end());
    // Value returns a string_view, copied here because the request keeps the name.
    request.output = std::string(options.Value("-o", ""));
    if (request.output.empty()) return ExportUsage("no output file given (-o OUT)");

    const std::string_view channel = options.Value("--channel", "main");
    // Only "zoom" changes the request; "main" keeps the channel the request was built with, and
    // any other word, such as "Zoom", is rejected.
    if (channel == "zoom") {
        request.channel = SurveyChannel::kZoom;
    } else if (channel != "main") {
        return ExportUsage("--channel takes main or zoom");
    }
    const std::string_view samples = options.Value("--samples", "sent");
    // Same pattern as the channel: "sent" leaves the request's sample choice as built, "display"
    // changes it.
    if (samples == "display") {
        request.samples = SegySamples::kDisplay;
    } else if (samples != "sent") {
        return ExportUsage("--samples takes sent or display");
    }
    const std::string_view speed = options.Value("--sound-speed", "1500");
    const auto parsed =
        std::from_chars(speed.data(), speed.data() + speed.size(), request.soundSpeed);
    // The whole text must parse: "1500m" stops at the m and is rejected, and an empty value fails
    // with an error code.
    if (parsed.ec != std::errc{} || parsed.ptr != speed.data() + speed.size()) {
        return ExportUsage("--sound-speed takes a number of metres per second");
    }

    // The writing of the output overlaps with the reading and composing: a
    // SEG-Y export writes several times the bytes it reads.
    ThreadedBlockWriter blocks;
    // The request only points at the writer; blocks lives in this scope, so it outlasts the
    // exporter call.
    request.blockWriter = &blocks;
    const ExportResult result = RunExport(request);
    if (result.status != ExportResult::Status::kOk) {
        // On failure only the exporter's error is shown, and the exit status is kExitUsage.
        std::fprintf(stderr, "znt export: %s; nothing written\n", result.error.c_str());
        return kExitUsage;
    }
    // For example "1200 pings (3 without a position), 4 text records; wrote out.sgy out-2.sgy",
    // one name for each file in result.written.
    std::string out = std::to_string(result.pings) + " pings (" +
                      std::to_string(result.pingsWithoutPosition) + " without a position), " +
                      std::to_string(result.marks) + " text records; wrote";
    for (const std::string& file : result.written) out += " " + file;
    out += "\n";
    if (!WriteOut(out, true)) {
        std::fprintf(stderr, "znt: cannot write the output\n");
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace

// The last list names the options RunCommand reads together with their following argument; the
// size_t(-1) limit is the largest size_t, so RunCommand's upper check on the file count never
// fails.
const Command kExportCommand{
    "export",
    "a survey as SEG-Y, CSV, GPX, KML or GeoJSON for processing tools",
    "usage: znt export FORMAT FILE... -o OUT [--channel main|zoom]\n"
    "                  [--samples sent|display] [--sound-speed M_PER_S]\n"
    "\n"
    "FORMAT is segy, csv, gpx, kml or geojson. The FILEs are one survey, read in\n"
    "the order given (the files of a split recording). Pings are the 111 sentences\n"
    "with a good checksum that decode (with --channel zoom the 121 and 161). Each\n"
    "ping takes position, heading, speed and time from the first position record\n"
    "(151) after it and before the next 111, else from the last one before it; a\n"
    "ping with neither keeps 0/0 and is counted in the summary line.\n"
    "\n"
    "  segy     SEG-Y rev 1, IEEE float, one trace per ping; coordinates in\n"
    "           arc-seconds x 1000, water depth in cm, UTC times. The sample interval\n"
    "           is 2 x range / (sound speed x samples); when the range or the units\n"
    "           change, the next traces go to OUT-2, OUT-3, ... (same extension).\n"
    "  csv      ping,time,lat,lon,heading,speed,depth_m,range_m,gain per ping\n"
    "  gpx, kml, geojson\n"
    "           the track of the ping positions with times, and each text record\n"
    "           (152) as a waypoint / placemark / point with its time and text\n"
    "\n"
    "  -o OUT          the output file; it appears only when the export is complete\n"
    "  --channel       main (default) or zoom\n"
    "  --samples       segy: sent (default, the 400 samples of the ping) or display\n"
    "                  (the 1600 samples the echogram shows)\n"
    "  --sound-speed   segy: metres per second, default 1500\n"
    "\n"
    "Prints one line: pings, pings without a position, text records, files written.\n"
    "Exit status 2 with a message and nothing written when the input holds no\n"
    "pings or no position records, a file cannot be read, or OUT cannot be written.\n",
    {"", ""},
    2,
    static_cast<std::size_t>(-1),
    RunExport,
    {"-o", "--channel", "--samples", "--sound-speed"},
};

}  // namespace kavrel::znt
