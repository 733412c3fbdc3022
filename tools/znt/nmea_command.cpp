// znt nmea: what the program makes of an NMEA log, line by line, through the
// same line assembly and parser as the GPS port.

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "command.h"
#include "core/link/nmea_line_assembler.h"
#include "core/link/nmea_line_sink.h"
#include "core/nav/nmea_parser.h"
#include "json_writer.h"
#include "support.h"

namespace kavrel::znt {
namespace {

// 1 << 20 = 1,048,576 bytes per `fread`. The buffer is allocated on the heap once in `RunNmea`.
constexpr std::size_t kReadBlock = 1 << 20;

// The parser asks the clock for a tick when it takes a position; here the
// tick is the number of the line being parsed, so a position taken by this
// line is one whose tick is this line's. The wall time is never needed: the
// tool does not set the clock.
class LineClock final : public Clock {
public:
    // Counts lines handed to the parser, not file lines. The LF-ended file line number is tracked
    // separately as `fileLine_`.
    std::int64_t line = 0;

    WallTime LocalNow() const override { return {}; }
    WallTime UtcNow() const override { return {}; }
    std::int64_t TickMs() const override { return line; }
};

struct Bounds {
    double min = 0;
    double max = 0;
};

// `byResult` has 5 slots for result codes 0 to 4. `firstTime` and `lastTime` stay empty until an
// accepted line leaves a nav time set.
struct NmeaSummary {
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
    std::array<std::uint64_t, 5> byResult{};  // index: the parser's result code
    std::uint64_t positions = 0;
    std::optional<WallTime> firstTime;
    std::optional<WallTime> lastTime;
    std::optional<Bounds> latitude;
    std::optional<Bounds> longitude;
};

// The first value opens the range on itself. For example, 3, 1 and 5 give {3,3}, then {1,3}, then
// {1,5}.
void Widen(std::optional<Bounds>& bounds, double value) {
    if (!bounds) {
        bounds = Bounds{value, value};
    } else {
        bounds->min = std::min(bounds->min, value);
        bounds->max = std::max(bounds->max, value);
    }
}

// `nav_` and `clock_` are declared before `parser_`, so they are constructed before the parser
// that is given references to them. Reordering these members would hand the parser unconstructed
// objects.
class NmeaRun final : public NmeaLineSink {
public:
    NmeaRun(const NmeaSelection& selection, bool json, std::string& out)
        : parser_(nav_, clock_), json_(json), out_(out) {
        parser_.SetSelection(selection);
    }

    // The 1-based number of the LF-ended file line the next bytes belong to.
    void SetFileLine(std::uint64_t line) { fileLine_ = line; }

    void OnNmeaLine(std::string_view line) override {
        ++clock_.line;
        const int result = parser_.ParseNmeaLine(line);
        ++s_.lines;
        // A result outside 0 to 4 is still counted in `lines` but in no bucket.
        if (result >= 0 && result < static_cast<int>(s_.byResult.size())) {
            ++s_.byResult[static_cast<std::size_t>(result)];
        }
        if (result == kNmeaAccepted) {
            if (nav_.hasFix && nav_.positionTickMs == clock_.line) {
                ++s_.positions;
                Widen(s_.latitude, nav_.latitude);
                Widen(s_.longitude, nav_.longitude);
            }
            // The nav time can persist from earlier lines. `lastTime` is simply the value after
            // the latest accepted line that has one.
            if (nav_.hasNavTime) {
                if (!s_.firstTime) s_.firstTime = nav_.navTime;
                s_.lastTime = nav_.navTime;
            }
        }
        // One JSON object is written for every parsed line, whatever its result.
        if (json_) WriteLine(result);
    }

    NmeaSummary& Summary() { return s_; }

private:
    // Degrees in their shortest exact form: the tool shows what the parser
    // holds, not a rounding of it.
    static std::string Degrees(double value) {
        char text[40];
        // Forty characters are ample for the shortest round-trip form of a double. `Raw` writes it
        // unquoted, as a JSON number.
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return std::string(text, end);
    }

    void WriteLine(int result) {
        JsonWriter json(out_);
        json.BeginObject();
        json.Key("line");
        json.UInt(fileLine_);
        json.Key("result");
        json.Int(result);
        json.Key("lat");
        // These fields show the nav state after the line, which may have been set by an earlier
        // line.
        nav_.hasFix ? json.Raw(Degrees(nav_.latitude)) : json.Null();
        json.Key("lon");
        nav_.hasFix ? json.Raw(Degrees(nav_.longitude)) : json.Null();
        json.Key("heading");
        nav_.hasHeading ? json.Float(nav_.heading) : json.Null();
        json.Key("speed");
        nav_.hasSpeed ? json.Float(nav_.speed) : json.Null();
        json.Key("time");
        nav_.hasNavTime ? json.String(FormatWallTime(nav_.navTime)) : json.Null();
        json.EndObject();
        out_ += '\n';
        WriteOut(out_);
    }

    NavState nav_;
    LineClock clock_;
    NmeaParser parser_;
    bool json_;
    std::string& out_;
    std::uint64_t fileLine_ = 1;
    NmeaSummary s_;
};

// The position of a name in its array becomes the selection code: `rmc`, `gga`, `gll` give 0, 1,
// 2, and `--heading vtg` gives 3. When both values are bad, only the position error is reported.
bool ParseSelection(const Options& options, NmeaSelection& selection, std::string& error) {
    const std::string_view position = options.Value("--position", "rmc");
    const std::string_view heading = options.Value("--heading", "rmc");
    constexpr std::array<std::string_view, 3> kPositions = {"rmc", "gga", "gll"};
    constexpr std::array<std::string_view, 4> kHeadings = {"rmc", "hdt", "vhw", "vtg"};
    const auto p = std::find(kPositions.begin(), kPositions.end(), position);
    const auto h = std::find(kHeadings.begin(), kHeadings.end(), heading);
    if (p == kPositions.end()) {
        error = "--position takes rmc, gga or gll, not '" + std::string(position) + "'";
        return false;
    }
    if (h == kHeadings.end()) {
        error = "--heading takes rmc, hdt, vhw or vtg, not '" + std::string(heading) + "'";
        return false;
    }
    selection.positionSentence = static_cast<int>(p - kPositions.begin());
    selection.headingSentence = static_cast<int>(h - kHeadings.begin());
    selection.timeSync = false;
    return true;
}

// `firstTime` and `lastTime` are always set together, and so are the latitude and longitude
// bounds. That is why one check guards each pair here.
void WriteSummary(const std::string& file, const NmeaSummary& s, const NmeaInputStatistics& input,
                  std::string& out) {
    char line[256];
    auto count = [&](const char* label, std::uint64_t value) {
        std::snprintf(line, sizeof line, "  %-24s %llu\n", label,
                      static_cast<unsigned long long>(value));
        out += line;
    };
    out += file + "\n";
    count("bytes", s.bytes);
    count("lines", s.lines);
    // This count comes from the assembler's own statistics, since dropped lines never reach
    // `OnNmeaLine`.
    count("overlong lines dropped", static_cast<std::uint64_t>(input.overlongLines));
    count("accepted", s.byResult[kNmeaAccepted]);
    count("rejected: empty (1)", s.byResult[kNmeaEmptyLine]);
    count("rejected: fields (2)", s.byResult[kNmeaRejected]);
    count("rejected: checksum (3)", s.byResult[kNmeaBadChecksum]);
    count("rejected: other (4)", s.byResult[kNmeaNotSelected]);
    count("positions", s.positions);
    if (s.firstTime) {
        out += "  fix time                 " + FormatWallTime(*s.firstTime) + " to " +
               FormatWallTime(*s.lastTime) + "\n";
    } else {
        out += "  fix time                 none\n";
    }
    if (s.latitude) {
        std::snprintf(line, sizeof line,
                      "  latitude                 %.7f to %.7f\n"
                      "  longitude                %.7f to %.7f\n",
                      s.latitude->min, s.latitude->max, s.longitude->min, s.longitude->max);
        out += line;
    }
}

// The command takes exactly one file. An unknown selection or an unopenable file ends the run
// before anything is written.
int RunNmea(const Options& options) {
    NmeaSelection selection;
    std::string error;
    if (!ParseSelection(options, selection, error)) {
        std::fprintf(stderr, "znt nmea: %s (see znt nmea --help)\n", error.c_str());
        return kExitUsage;
    }
    const std::string& file = options.files.front();
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        PrintFileError(file, std::strerror(errno));
        return kExitUsage;
    }
    const bool json = options.Has("--json");
    std::string out;
    NmeaRun run(selection, json, out);
    NmeaLineAssembler assembler(run, nullptr);
    const auto buffer = std::make_unique<char[]>(kReadBlock);
    std::uint64_t fileLine = 1;
    std::uint64_t bytes = 0;
    bool readError = false;
    // An `fread` of 0 ends the loop. `ferror` then tells a read error apart from end of file.
    for (;;) {
        const std::size_t got = std::fread(buffer.get(), 1, kReadBlock, in);
        if (got == 0) {
            readError = std::ferror(in) != 0;
            break;
        }
        bytes += got;
        // Fed up to each LF at a time, so every line the assembler hands on
        // is known to come from the current file line.
        std::string_view rest(buffer.get(), got);
        // A line split across two blocks is fed in two pieces. Say one block ends in "$GPRMC,12"
        // and the next begins "3...\n": the first piece has no LF, so `fileLine` is not raised,
        // and both pieces are tagged with the same file line.
        while (!rest.empty()) {
            const auto* lf = static_cast<const char*>(std::memchr(rest.data(), '\n', rest.size()));
            const std::size_t length =
                lf ? static_cast<std::size_t>(lf - rest.data()) + 1 : rest.size();
            // This must be set before `Feed`, because the assembler may call `OnNmeaLine` during
            // that feed.
            run.SetFileLine(fileLine);
            assembler.Feed(rest.substr(0, length));
            rest.remove_prefix(length);
            if (lf) ++fileLine;
        }
    }
    std::fclose(in);
    // The output gathered so far is flushed before the error is printed, and no summary follows.
    if (readError) {
        WriteOut(out, true);
        PrintFileError(file, "read error");
        return kExitUsage;
    }
    // The byte count is kept here rather than in `NmeaRun`, which only sees assembled lines.
    run.Summary().bytes = bytes;
    // With `--json` the per-line objects are already in `out`, and no summary is added.
    if (!json) WriteSummary(file, run.Summary(), assembler.Statistics(), out);
    if (!WriteOut(out, true)) {
        std::fprintf(stderr, "znt: cannot write the output\n");
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace

// "--json" is a flag. The bounds 1 and 1 allow a single file. `--position` and `--heading` take
// values.
const Command kNmeaCommand{
    "nmea",
    "what the GPS input makes of an NMEA log: results, positions, times",
    "usage: znt nmea FILE [--position rmc|gga|gll] [--heading rmc|hdt|vhw|vtg] [--json]\n"
    "\n"
    "Feeds the bytes of FILE through the program's NMEA input as if they came from\n"
    "the GPS port: lines cut at CR or LF, lines longer than 255 bytes dropped whole,\n"
    "each line parsed with the position and heading sentences chosen (default rmc\n"
    "for both). A line that ends in \"*hh\" must carry the right checksum. The last\n"
    "line is parsed only when it has its line end, as on the port.\n"
    "\n"
    "Without --json: a summary: bytes, lines handed to the parser, overlong lines\n"
    "dropped, lines accepted and rejected by result code, positions taken, the first\n"
    "and last fix time and the bounding box of the positions.\n"
    "\n"
    "  --json   one JSON object per line handed to the parser, with the keys\n"
    "           line (the 1-based number of the LF-ended line of FILE it came from),\n"
    "           result (0 accepted, 1 empty, 2 too few fields or malformed, 3 wrong\n"
    "           checksum, 4 not an NMEA address or a sentence not selected), and the\n"
    "           nav state after it: lat, lon (decimal degrees, north and east\n"
    "           positive), heading (degrees), speed (knots), time (\"YYYY-MM-DD\n"
    "           hh:mm:ss\", UTC as sent); each null while never set\n",
    {"--json", ""},
    1,
    1,
    RunNmea,
    {"--position", "--heading"},
};

}  // namespace kavrel::znt
