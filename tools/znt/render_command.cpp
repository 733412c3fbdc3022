// znt render: the echogram of one or more record files as PNG images, drawn
// by the same column, palette and annotation code the echogram window uses.

#include "render_command.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/display/annotation_placement.h"
#include "core/display/bitmap_font.h"
#include "core/display/column_renderer.h"
#include "core/display/echogram_picture.h"
#include "core/display/history_redraw.h"
#include "core/display/palette.h"
#include "core/display/wiggle_trace.h"
#include "core/image/png_writer.h"
#include "core/protocol/ping_record.h"
#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "core/record/open_regular_file.h"
#include "core/record/record_file_reader.h"
#include "core/record/record_time.h"
#include "support.h"

namespace kavrel::znt {
namespace {

constexpr std::string_view kHelp =
    "usage: znt render FILE... -o OUT.png [--height N] [--palette NAME] [--invert]\n"
    "                  [--zoom] [--wiggle] [--no-annotations] [--axes]\n"
    "\n"
    "Draws the echogram of the files, in order, as a PNG image: one column per\n"
    "full-range ping (111), or per zoomed ping (121, 161) with --zoom; depth runs\n"
    "down, time to the right. Sentences with a bad checksum are skipped.\n"
    "\n"
    "  -o OUT.png        the image to write; a recording wider than 32768 columns\n"
    "                    is written as OUT-1.png, OUT-2.png, ...\n"
    "  --height N        image height in pixels, 1 to 16384 (default 800); row y\n"
    "                    shows sample trunc(y x 1600 / N) of each ping\n"
    "  --palette NAME    gray (default), ocean, rainbow, blue or custom\n"
    "  --invert          reverse the palette\n"
    "  --zoom            draw the zoomed pings instead of the full-range ones\n"
    "  --wiggle          draw each ping as a wiggle trace, 24 pixels wide\n"
    "  --no-annotations  leave out the text records (drawn by default at the\n"
    "                    ping where they arrive)\n"
    "  --axes            frame the echogram with a depth axis in the recording's\n"
    "                    units, ping times from the position records, the file\n"
    "                    and date as a title and the palette as a colour bar;\n"
    "                    every ping is drawn at the largest range in the files\n"
    "                    (full-range raster pings only)\n";

constexpr int kMaxColumns = 32768;
constexpr int kMaxHeight = 16384;
constexpr int kDefaultHeight = 800;
// One image is held in memory while it is drawn; tall images get fewer
// columns so that this stays bounded.
constexpr std::size_t kMaxImageBytes = 64u * 1024 * 1024;
// Rows are gathered from the column-major image this many at a time, which
// keeps the transposition inside the cache.
constexpr int kRowGroup = 64;

// Wiggle images use a small palette of their own.
constexpr std::uint8_t kWiggleBackground = 0;
constexpr std::uint8_t kWiggleTrace = 1;
constexpr std::uint8_t kWiggleText = 2;
constexpr std::uint8_t kWiggleTextBack = 3;

struct RenderOptions {
    std::vector<std::string> files;
    std::string out;
    int height = kDefaultHeight;
    int palette = kPaletteGray;
    bool invert = false;
    bool zoom = false;
    bool wiggle = false;
    bool annotations = true;
    bool axes = false;
};

// What the axes of a picture need to know of the whole recording: the depth
// every ping is drawn at and its units, and the date for the title.
struct AxesFrame {
    double range = 0;  // the largest range of the files
    bool feet = false;
    std::string title;
};

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "yyyy-mm-dd" of a day count since 1970-01-01.
std::string CivilDateText(std::int64_t days) {
    // Howard Hinnant's civil_from_days.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return text;
}

int Usage(const std::string& reason) {
    std::fprintf(stderr, "znt render: %s (see znt render --help)\n", reason.c_str());
    return kExitUsage;
}

// Returns -1 to go on, else the exit status.
int ParseArguments(const std::vector<std::string>& args, RenderOptions& o) {
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (onlyFiles || a.size() < 2 || a[0] != '-') {
            o.files.push_back(a);
        } else if (a == "--") {
            onlyFiles = true;
        } else if (a == "--help" || a == "-h") {
            std::printf("%.*s", static_cast<int>(kHelp.size()), kHelp.data());
            return kExitOk;
        } else if (a == "-o") {
            if (!value(o.out) || o.out.empty()) return Usage("-o needs a file name");
        } else if (a == "--height") {
            if (!value(v)) return Usage("--height needs a number");
            int h = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), h);
            if (ec != std::errc{} || end != v.data() + v.size() || h < 1 || h > kMaxHeight) {
                return Usage("--height must be 1 to 16384, not '" + v + "'");
            }
            o.height = h;
        } else if (a == "--palette") {
            if (!value(v)) return Usage("--palette needs a name");
            static constexpr std::string_view kNames[] = {"gray", "ocean", "rainbow", "blue",
                                                          "custom"};
            const auto it = std::find(std::begin(kNames), std::end(kNames), v);
            if (it == std::end(kNames)) return Usage("unknown palette '" + v + "'");
            o.palette = static_cast<int>(it - std::begin(kNames));
        } else if (a == "--invert") {
            o.invert = true;
        } else if (a == "--zoom") {
            o.zoom = true;
        } else if (a == "--wiggle") {
            o.wiggle = true;
        } else if (a == "--no-annotations") {
            o.annotations = false;
        } else if (a == "--axes") {
            o.axes = true;
        } else {
            return Usage("unknown option '" + a + "'");
        }
    }
    if (o.files.empty()) return Usage("no FILE given");
    if (o.out.empty()) return Usage("no output image given (-o OUT.png)");
    if (o.axes && (o.zoom || o.wiggle)) return Usage("--axes draws full-range raster pings only");
    return -1;
}

// The image being drawn, column by column. Columns are stored one after the
// other (column-major), which makes adding a ping a contiguous write; rows
// are gathered only when the image is written out.
class ImageSeries {
public:
    ImageSeries(std::string out, int height, std::vector<Rgb> palette,
                const std::vector<std::string>& inputs)
        : out_(std::move(out)), height_(height), palette_(std::move(palette)), inputs_(inputs) {
        maxColumns_ = static_cast<int>(
            std::min<std::size_t>(kMaxColumns, kMaxImageBytes / static_cast<std::size_t>(height)));
        pixels_.resize(static_cast<std::size_t>(maxColumns_) * height_);
    }

    int Height() const { return height_; }
    std::uint64_t TotalColumns() const { return total_; }

    // Each image gets axes: its columns' times go along the bottom.
    void SetAxes(const AxesFrame& frame, const ColourTable& echoPalette) {
        axes_ = frame;
        echoPalette_ = echoPalette;
        times_.assign(static_cast<std::size_t>(maxColumns_), 0);
    }
    // The time of the newest column, when it has none yet.
    void SetNewestColumnTime(std::int64_t ms) {
        if (!axes_ || count_ == 0) return;
        std::int64_t& t = times_[static_cast<std::size_t>(count_ - 1)];
        if (t == 0) t = ms;
    }
    const std::string& Error() const { return error_; }

    // A new column to fill (height bytes); the previous image is written out
    // first when it is full. Empty when writing it failed.
    std::span<std::uint8_t> NextColumn() {
        if (count_ == maxColumns_) {
            if (!WriteImage(NumberedName(++imagesWritten_))) return {};
            count_ = 0;
            first_ = total_;
            std::fill(times_.begin(), times_.end(), 0);
        }
        ++total_;
        return std::span(pixels_).subspan(static_cast<std::size_t>(count_++) * height_, height_);
    }

    // Writes a text mask with its top-left corner at column x (counted over
    // the whole series) and row y; the parts outside the current image are
    // clipped.
    void Stamp(long long x, int y, const TextMask& mask, std::uint8_t text, std::uint8_t back) {
        for (int mx = 0; mx < mask.width; ++mx) {
            const long long col = x + mx - static_cast<long long>(first_);
            if (col < 0 || col >= count_) continue;
            std::uint8_t* column = pixels_.data() + static_cast<std::size_t>(col) * height_;
            for (int my = 0; my < mask.height; ++my) {
                const int row = y + my;
                if (row < 0 || row >= height_) continue;
                column[row] =
                    mask.pixels[static_cast<std::size_t>(my) * mask.width + mx] != 0 ? text : back;
            }
        }
    }

    // Writes what is left: OUT.png when everything fitted into one image,
    // else the last numbered image.
    bool Finish() {
        if (count_ == 0) return true;
        return WriteImage(imagesWritten_ == 0 ? out_ : NumberedName(++imagesWritten_));
    }

private:
    std::string NumberedName(int n) const {
        std::string base = out_;
        if (base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".png") == 0) {
            base.resize(base.size() - 4);
        }
        return base + "-" + std::to_string(n) + ".png";
    }

    bool WriteImage(const std::string& path) {
        // A numbered image name may also happen to be an input.
        if (IsSameFileAsAny(path, inputs_)) {
            error_ = path + ": is one of the input files; not overwritten";
            return false;
        }
        if (axes_) return WriteImageWithAxes(path);
        PngWriter png;
        if (!png.Open(path, count_, height_, palette_)) return Failed(path, png);
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(kRowGroup) * count_);
        for (int y0 = 0; y0 < height_; y0 += kRowGroup) {
            const int n = std::min(kRowGroup, height_ - y0);
            for (int x = 0; x < count_; ++x) {
                const std::uint8_t* src =
                    pixels_.data() + static_cast<std::size_t>(x) * height_ + y0;
                for (int r = 0; r < n; ++r) rows[static_cast<std::size_t>(r) * count_ + x] = src[r];
            }
            for (int r = 0; r < n; ++r) {
                if (!png.WriteRow(
                        std::span(rows).subspan(static_cast<std::size_t>(r) * count_, count_))) {
                    return Failed(path, png);
                }
            }
        }
        if (!png.Close()) return Failed(path, png);
        std::printf("%s: %d x %d\n", path.c_str(), count_, height_);
        return true;
    }

    bool WriteImageWithAxes(const std::string& path) {
        std::vector<std::uint8_t> echo(static_cast<std::size_t>(count_) * height_);
        for (int x = 0; x < count_; ++x) {
            const std::uint8_t* src = pixels_.data() + static_cast<std::size_t>(x) * height_;
            for (int y = 0; y < height_; ++y)
                echo[static_cast<std::size_t>(y) * count_ + x] = src[y];
        }
        PictureAxes axes;
        axes.title = axes_->title;
        axes.depthSpan = axes_->range;
        axes.unitsLabel = axes_->feet ? "(ft)" : "(m)";
        axes.columnTimesMs.assign(times_.begin(), times_.begin() + count_);
        const IndexedPicture picture =
            ComposeEchogramPicture(echo, count_, height_, echoPalette_, axes);
        PngWriter png;
        if (!png.Open(path, picture.width, picture.height, picture.palette)) {
            return Failed(path, png);
        }
        for (int y = 0; y < picture.height; ++y) {
            if (!png.WriteRow(std::span(picture.pixels)
                                  .subspan(static_cast<std::size_t>(y) * picture.width,
                                           static_cast<std::size_t>(picture.width)))) {
                return Failed(path, png);
            }
        }
        if (!png.Close()) return Failed(path, png);
        std::printf("%s: %d x %d\n", path.c_str(), picture.width, picture.height);
        return true;
    }

    bool Failed(const std::string& path, const PngWriter& png) {
        error_ = path + ": " + png.Error();
        return false;
    }

    std::string out_;
    int height_;
    std::vector<Rgb> palette_;
    const std::vector<std::string>& inputs_;
    int maxColumns_ = 0;
    int count_ = 0;            // columns in the current image
    std::uint64_t first_ = 0;  // series column of the current image's first column
    std::uint64_t total_ = 0;  // columns so far, all images
    int imagesWritten_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::string error_;
    std::optional<AxesFrame> axes_;
    ColourTable echoPalette_{};
    std::vector<std::int64_t> times_;  // of the current image's columns
};

// Reads the files once before drawing, for the axes: the largest range, the
// units of the last sensor configuration and the date of the first record.
class AxesSurvey final : public ScannedSentenceSink {
public:
    void OnSentence(const ScannedSentence& sentence) override {
        if (!SentenceChecksumOk(sentence)) return;
        const int id = ExtractMessageId(sentence.bytes);
        if (id == 111) {
            PingRecord ping;
            if (DecodePingRecord(sentence.bytes, ping) == kDecodeOk) {
                frame.range = std::max(frame.range, ping.rangeValue);
            }
        } else if (id == 105) {
            // Field 3 of the configuration reply: 1 when depths are in feet.
            std::size_t pos = 0;
            for (int field = 0; field < 3 && pos != std::string_view::npos; ++field) {
                pos = sentence.bytes.find(',', pos);
                if (pos != std::string_view::npos) ++pos;
            }
            if (pos != std::string_view::npos && pos < sentence.bytes.size()) {
                frame.feet = sentence.bytes[pos] == '1' &&
                             (pos + 1 == sentence.bytes.size() || sentence.bytes[pos + 1] == ',');
            }
        } else if (id == 151 && firstTimeMs == 0) {
            firstTimeMs = RecordTimeMs(sentence.bytes).value_or(0);
        }
    }
    void OnGarbage(const GarbageRun&) override {}

    AxesFrame frame;
    std::int64_t firstTimeMs = 0;
};

class RenderSink final : public ScannedSentenceSink {
public:
    RenderSink(const RenderOptions& o, ImageSeries& image) : o_(o), image_(image) {
        column_.resize(static_cast<std::size_t>(image.Height()));
        const ColourTable palette = BuildEchogramPalette({o.palette, o.invert});
        const Rgb textColour = AnnotationTextColour(o.palette, o.invert);
        if (o.wiggle) {
            textIndex_ = kWiggleText;
            backIndex_ = kWiggleTextBack;
        } else {
            textIndex_ = NearestPaletteIndex(palette, textColour);
            // White text (Blue, or Gray inverted) gets a black cell rather
            // than an invisible white one.
            backIndex_ = NearestPaletteIndex(palette, textColour == kWhite ? kBlack : kWhite);
        }
        textColour_ = textColour;
    }

    bool Failed() const { return failed_; }
    void SetDepthWindow(DepthWindow window) { window_ = window; }

    void OnSentence(const ScannedSentence& sentence) override {
        if (failed_) return;
        const int id = ExtractMessageId(sentence.bytes);
        const bool wanted = o_.zoom ? (id == 121 || id == 161) : id == 111;
        if (!wanted && !(id == 152 && o_.annotations) && !(id == 151 && o_.axes)) return;
        if (!SentenceChecksumOk(sentence)) return;
        if (id == 151 && o_.axes) {
            if (const auto t = RecordTimeMs(sentence.bytes)) image_.SetNewestColumnTime(*t);
            return;
        }
        if (id == 111) {
            PingRecord ping;
            if (DecodePingRecord(sentence.bytes, ping) != kDecodeOk) return;
            ExpandPing(ping.samples, display_);
            pingRange_ = ping.rangeValue;
            AddPing();
        } else if (id == 121 || id == 161) {
            ZoomRecord zoom;
            if (DecodeZoomRecord(sentence.bytes, id, zoom) != kDecodeOk) return;
            ExpandPing(zoom.samples, display_);
            AddPing();
        } else {
            TextRecord text;
            if (DecodeTextRecord(sentence.bytes, text) != 0) return;
            Annotate(text.text);
        }
    }

    void OnGarbage(const GarbageRun&) override {}

private:
    void AddPing() {
        if (!o_.wiggle) {
            const std::span<std::uint8_t> column = image_.NextColumn();
            if (column.empty()) {
                failed_ = true;
                return;
            }
            if (o_.axes) {
                // At the common depth scale of the picture, so one axis
                // serves every ping.
                PingMeta meta;
                meta.range = pingRange_;
                RenderPingAt(renderer_, column, display_, meta, window_);
            } else {
                renderer_.RenderColumn(column, display_);
            }
            return;
        }
        // A wiggle cell as the window draws it at its right edge: black, with
        // the trace's baseline 11 pixels in from the cell's right end.
        renderer_.RenderColumn(column_, display_);
        const int cellWidth = kWiggleScrollPx;
        const std::vector<WigglePoint> trace = WiggleTrace(column_, cellWidth + 1);
        std::vector<std::span<std::uint8_t>> cell;
        for (int x = 0; x < cellWidth; ++x) {
            cell.push_back(image_.NextColumn());
            if (cell.back().empty()) {
                failed_ = true;
                return;
            }
            std::fill(cell.back().begin(), cell.back().end(), kWiggleBackground);
        }
        for (std::size_t k = 1; k < trace.size(); ++k) {
            const int y = trace[k].y;
            const int x0 = std::min(trace[k - 1].x, trace[k].x);
            const int x1 = std::max(trace[k - 1].x, trace[k].x);
            for (int x = std::max(x0, 0); x <= std::min(x1, cellWidth - 1); ++x) {
                cell[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = kWiggleTrace;
            }
        }
    }

    // The overlay method of the window: text running down from the top, its
    // origin 10 columns left of the newest column's right edge, glyphs to
    // the origin's left, on an opaque white cell.
    void Annotate(const std::string& text) {
        const auto columns = static_cast<long long>(image_.TotalColumns());
        const AnnotationPlacement place =
            PlaceAnnotation(AnnotationMethod::kOverlay, 0, textColour_);
        const TextMask mask = DownwardTextMask(text, image_.Height() - place.originY);
        const long long originX = columns + place.originX;
        image_.Stamp(originX - mask.width, place.originY, mask, textIndex_, backIndex_);
    }

    const RenderOptions& o_;
    ImageSeries& image_;
    ColumnRenderer renderer_;
    std::array<std::uint8_t, kDisplayPingBytes> display_{};
    std::vector<std::uint8_t> column_;
    Rgb textColour_{};
    std::uint8_t textIndex_ = 0;
    std::uint8_t backIndex_ = 0;
    bool failed_ = false;
    double pingRange_ = 0;
    DepthWindow window_;
};

std::vector<Rgb> ImagePalette(const RenderOptions& o) {
    if (o.wiggle) {
        const Rgb text = AnnotationTextColour(o.palette, o.invert);
        return {kBlack, kWiggleTraceColour, text, text == kWhite ? kBlack : kWhite};
    }
    const ColourTable table = BuildEchogramPalette({o.palette, o.invert});
    return {table.begin(), table.end()};
}

int Render(const RenderOptions& o) {
    // Every file must be readable before any image is written.
    for (const std::string& file : o.files) {
        std::string reason;
        const int fd = OpenRegularFile(file, reason);
        if (fd < 0) {
            PrintFileError(file, reason);
            return kExitUsage;
        }
        ::close(fd);
    }
    if (IsSameFileAsAny(o.out, o.files)) {
        PrintFileError(o.out, "is one of the input files; not overwritten");
        return kExitUsage;
    }
    ImageSeries image(o.out, o.height, ImagePalette(o), o.files);
    RenderSink sink(o, image);
    RecordFileReader reader;
    if (o.axes) {
        AxesSurvey survey;
        for (const std::string& file : o.files) {
            const FileScanResult scan = reader.Scan(file, survey);
            if (!scan.ok) {
                PrintFileError(file, scan.error);
                return kExitUsage;
            }
        }
        std::string title = BaseName(o.files.front());
        if (o.files.size() > 1) title += " ... " + BaseName(o.files.back());
        if (survey.firstTimeMs > 0) {
            const std::int64_t days = survey.firstTimeMs / 86400000;
            title += "  " + CivilDateText(days);
        }
        survey.frame.title = title;
        image.SetAxes(survey.frame, BuildEchogramPalette({o.palette, o.invert}));
        sink.SetDepthWindow({0, survey.frame.range});
    }
    for (const std::string& file : o.files) {
        const FileScanResult scan = reader.Scan(file, sink);
        if (!scan.ok) {
            PrintFileError(file, scan.error);
            return kExitUsage;
        }
        if (sink.Failed()) break;
    }
    if (sink.Failed() || !image.Finish()) {
        std::fprintf(stderr, "znt render: %s\n", image.Error().c_str());
        return kExitUsage;
    }
    if (image.TotalColumns() == 0) {
        std::fprintf(stderr, "znt render: no %s pings to draw\n", o.zoom ? "zoomed" : "full-range");
        return kExitFaults;
    }
    return kExitOk;
}

// Not reached: the tool hands render its raw arguments (RunRenderArguments).
int RunParsedOptions(const Options&) {
    return Usage("options were not parsed by render");
}

}  // namespace

int RunRenderArguments(const std::vector<std::string>& args) {
    RenderOptions o;
    const int status = ParseArguments(args, o);
    if (status >= 0) return status;
    return Render(o);
}

const Command kRenderCommand{
    "render", "the echogram of the files as PNG images", kHelp, {}, 1, 1000000, &RunParsedOptions,
};

}  // namespace kavrel::znt
