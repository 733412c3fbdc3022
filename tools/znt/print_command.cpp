// znt print: the hard copy of a recording, as the thermal recorder would have
// printed it during the survey, written to the paper roll.

#include <strings.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "command.h"
#include "core/printer/bitmap_text_strip_renderer.h"
#include "core/printer/paper_roll_channel.h"
#include "core/printer/print_engine.h"
#include "core/protocol/ping_record.h"
#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "core/record/record_file_reader.h"
#include "support.h"

namespace kavrel::znt {
namespace {

// Feeds the engine what the dispatcher would during a replay with printing
// on: the chosen ping lines, the zoom window and range for the labels, and
// every text record as an annotation strip.
class PrintSink final : public ScannedSentenceSink {
public:
    // The lambda captures `this`, so each call returns the sink's current `scale_`. The sink must
    // therefore stay alive for every call the engine makes through `scaleSource`.
    PrintSink(PrintEngine& engine, bool zoom) : engine_(engine), zoom_(zoom) {
        engine_.scaleSource = [this] { return scale_; };
    }

    // Counts every line handed to the engine, including one that failed.
    std::uint64_t Lines() const { return lines_; }
    bool Failed() const { return failed_; }

    // The id is checked before the checksum, so unwanted sentences are never checksummed. A 111
    // updates the range even in zoom mode, so labels keep the full range. A 161 only moves the
    // zoom window; only a 121 is printed with `--zoom`.
    void OnSentence(const ScannedSentence& sentence) override {
        // After the first failed line, every later sentence is ignored.
        if (failed_) return;
        const int id = ExtractMessageId(sentence.bytes);
        if (id != 111 && id != 121 && id != 161 && id != 152) return;
        if (!SentenceChecksumOk(sentence)) return;
        if (id == 111) {
            PingRecord ping;
            if (DecodePingRecord(sentence.bytes, ping) != kDecodeOk) return;
            scale_.range = ping.rangeValue;
            if (!zoom_) Print(ping.samples);
        } else if (id == 121 || id == 161) {
            ZoomRecord zoom;
            if (DecodeZoomRecord(sentence.bytes, id, zoom) != kDecodeOk) return;
            scale_.zoomStart = zoom.offsetValue;
            scale_.zoomSpan = zoom.rangeValue;
            if (zoom_ && id == 121) Print(zoom.samples);
        } else {
            TextRecord text;
            if (DecodeTextRecord(sentence.bytes, text) != 0) return;
            engine_.RenderAnnotationText(text.text, -1);
        }
    }
    void OnGarbage(const GarbageRun&) override {}

private:
    // The samples are expanded into the sink's own `display_` buffer before printing. `lines_` is
    // raised even when the engine reports a failure.
    void Print(std::span<const std::uint8_t, kPayloadBytes> samples) {
        ExpandPing(samples, display_);
        const int result = engine_.PrintSampleLine(display_.data(), kDisplayPingBytes, 0);
        if (result != kPrinterOk) failed_ = true;
        ++lines_;
    }

    PrintEngine& engine_;
    bool zoom_;
    PrintScale scale_;
    std::array<std::uint8_t, kDisplayPingBytes> display_{};
    std::uint64_t lines_ = 0;
    bool failed_ = false;
};

// The whole text must be a number within [low, high]. For example, "12x" fails the end check, and
// "0" for `--repeat` fails the low bound of 1. An out-of-range number makes `from_chars` return an
// error.
bool ParseWhole(std::string_view text, int low, int high, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

int Usage(const std::string& reason) {
    std::fprintf(stderr, "znt print: %s (see znt print --help)\n", reason.c_str());
    return kExitUsage;
}

// With n = 1 the name is returned as given. Otherwise a ".png" suffix in any case is cut before
// "-n.png" is added: "roll.PNG" with n = 3 gives "roll-3.png". A bare ".png" is four characters
// long, so it is not cut.
std::string RollName(const std::string& out, int n) {
    if (n == 1) return out;
    std::string base = out;
    if (base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".png") == 0) {
        base.resize(base.size() - 4);
    }
    return base + "-" + std::to_string(n) + ".png";
}

int RunPrint(const Options& options) {
    const std::string out(options.Value("-o", ""));
    if (out.empty()) return Usage("no roll given (-o ROLL.png)");
    Settings settings;  // every printer option at its default
    TrcSettings& trc = settings.trc;
    // `value` refers into `trc`, so a successful parse writes the setting directly.
    struct Number {
        std::string_view option;
        std::string_view fallback;
        int low;
        int high;
        int& value;
    };
    const Number numbers[] = {
        {"--type", "0", 0, 2, trc.thermalPrinterType},
        {"--repeat", "1", 1, 10, trc.rasterRepeat},
        {"--interval", "2000", 1, 1000000, trc.scaleLineInterval},
    };
    // The first bad number stops the run with its own message.
    for (const Number& n : numbers) {
        const std::string_view text = options.Value(n.option, n.fallback);
        if (!ParseWhole(text, n.low, n.high, n.value)) {
            return Usage(std::string(n.option) + " must be " + std::to_string(n.low) + " to " +
                         std::to_string(n.high) + ", not '" + std::string(text) + "'");
        }
    }
    trc.invertRaster = options.Has("--invert");
    trc.flipRaster = options.Has("--flip");
    trc.scaleLines = !options.Has("--no-scale");
    trc.printTextTransparently = options.Has("--transparent");
    trc.printZoomData = options.Has("--zoom");

    // Every file must be readable before any roll is written.
    for (const std::string& file : options.files) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (f == nullptr) {
            PrintFileError(file, std::strerror(errno));
            return kExitUsage;
        }
        std::fclose(f);
    }
    // The naming lambda captures `out` by reference, and `out` lives for the whole function.
    PaperRollChannel roll([&out](int n) { return RollName(out, n); });
    BitmapTextStripRenderer renderer;
    PrintEngine engine(roll, renderer, settings);
    if (!engine.StartPrinting()) return Usage("the paper roll could not be started");
    // The sink prints zoomed pings exactly when `printZoomData` is set.
    PrintSink sink(engine, trc.printZoomData);
    RecordFileReader reader;
    for (const std::string& file : options.files) {
        // A scan error returns at once, without `StopPrinting`.
        const FileScanResult scan = reader.Scan(file, sink);
        if (!scan.ok) {
            PrintFileError(file, scan.error);
            return kExitUsage;
        }
        if (sink.Failed()) break;
    }
    // Printing is stopped whether or not a line failed. The roll's error is read only after this.
    engine.StopPrinting();
    if (sink.Failed() || !roll.Error().empty()) {
        std::fprintf(stderr, "znt print: %s\n", roll.Error().c_str());
        return kExitUsage;
    }
    // A roll with no lines is a distinct failure, `kExitFaults`, rather than a usage error.
    if (sink.Lines() == 0) {
        std::fprintf(stderr, "znt print: no %s pings to print\n",
                     trc.printZoomData ? "zoomed" : "full-range");
        return kExitFaults;
    }
    // Each roll written is listed on standard output, one path per line.
    for (const std::string& path : roll.Rolls()) std::printf("%s\n", path.c_str());
    return kExitOk;
}

}  // namespace

// Five flags, 1 to 1,000,000 files, and four options that take values.
const Command kPrintCommand{
    "print",
    "the hard copy of the files, as the thermal recorder prints it",
    "usage: znt print FILE... -o ROLL.png [--type 0|1|2] [--invert] [--flip] [--no-scale]\n"
    "                 [--transparent] [--zoom] [--repeat N] [--interval N]\n"
    "\n"
    "Runs the files, in order, through the print engine as a replay with printing\n"
    "on, and writes the paper roll: an 8-bit grey PNG, one row per printed line\n"
    "(each repeat is a row), column c = dot c, 0 ink and 255 paper. Each full-range\n"
    "ping (111) is printed, or each zoomed ping (121) with --zoom; range labels\n"
    "come after the first line and every --interval lines, grid dots stand at 20,\n"
    "40, 60 and 80 % of the width, and every text record (152) prints as an\n"
    "annotation strip. Defaults are those of the program's printer settings.\n"
    "\n"
    "  -o ROLL.png     the roll to write; past 20000 rows it goes on in\n"
    "                  ROLL-2.png, ROLL-3.png, ...\n"
    "  --type N        recorder: 0 TRC-A (1728 dots, default), 1 TRC-B (3552 dots),\n"
    "                  2 TRC-C (1728 dots)\n"
    "  --invert        negative image: dots are the samples, not 255 minus them\n"
    "  --flip          text strips print from their top row\n"
    "  --no-scale      no grid dots and no range labels\n"
    "  --transparent   annotation text without its background box\n"
    "  --zoom          print the zoomed pings instead of the full-range ones\n"
    "  --repeat N      times each line is printed, 1 to 10 (default 1)\n"
    "  --interval N    lines between range labels, 1 or more (default 2000)\n",
    {"--invert", "--flip", "--no-scale", "--transparent", "--zoom"},
    1,
    1000000,
    RunPrint,
    {"-o", "--type", "--repeat", "--interval"},
};

}  // namespace kavrel::znt
