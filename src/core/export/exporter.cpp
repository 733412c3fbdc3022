/*
 * Runs one export from start to end. RunExport validates the request, stats every input to get the
 * progress total and the file identities, and refuses an output name that is one of the inputs. It
 * then builds the format's writer and streams each input through one 1 MiB buffer into a per-file
 * SentenceScanner, which feeds a SurveyReader that calls the writer. Progress is polled before
 * every read and once more before Finish, and failure to find pings or position records stops the
 * export before anything is published.
 */
#include "core/export/exporter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <system_error>

#include "core/export/csv_writer.h"
#include "core/export/geojson_writer.h"
#include "core/export/gpx_writer.h"
#include "core/export/kml_writer.h"

namespace kavrel {
namespace {

// Allocated once by RunExport and reused for every input file.
constexpr std::size_t kReadBytes = 1024 * 1024;

std::string SystemError(int error) {
    return std::generic_category().message(error);
}

// Owns one read-only descriptor and closes it on scope exit; copying is deleted so it is closed
// once. fd_ is negative when open failed, and errno is then still the one open set.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Basename of the first input, or the whole string when it has no '/': "/data/run1.rec" gives
// "run1.rec".
std::string TrackName(const ExportRequest& request) {
    const std::string& first = request.inputs.front();
    const std::size_t slash = first.rfind('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

// SEG-Y gets its settings from the request; each text format gets only the track name.
std::unique_ptr<ExportWriter> MakeWriter(const ExportRequest& request) {
    switch (request.format) {
        case ExportFormat::kSegy: {
            SegySettings settings;
            settings.samples = request.samples;
            settings.channel = request.channel;
            settings.soundSpeed = request.soundSpeed;
            settings.sources = request.inputs;
            return std::make_unique<SegyWriter>(std::move(settings));
        }
        case ExportFormat::kCsv:
            return std::make_unique<CsvWriter>();
        case ExportFormat::kGpx:
            return std::make_unique<GpxWriter>(TrackName(request));
        case ExportFormat::kKml:
            return std::make_unique<KmlWriter>(TrackName(request));
        case ExportFormat::kGeoJson:
            return std::make_unique<GeoJsonWriter>(TrackName(request));
    }
    return nullptr;
}

}  // namespace

// Matches exact, case-sensitive names through ExportFormatName, so the names live in one switch;
// an unknown name gives nullopt.
std::optional<ExportFormat> ParseExportFormat(std::string_view name) {
    for (const ExportFormat f : {ExportFormat::kSegy, ExportFormat::kCsv, ExportFormat::kGpx,
                                 ExportFormat::kKml, ExportFormat::kGeoJson}) {
        if (ExportFormatName(f) == name) return f;
    }
    return std::nullopt;
}

std::string_view ExportFormatName(ExportFormat format) {
    switch (format) {
        case ExportFormat::kSegy:
            return "segy";
        case ExportFormat::kCsv:
            return "csv";
        case ExportFormat::kGpx:
            return "gpx";
        case ExportFormat::kKml:
            return "kml";
        case ExportFormat::kGeoJson:
            return "geojson";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::string_view ExportFormatExtension(ExportFormat format) {
    switch (format) {
        case ExportFormat::kSegy:
            return ".sgy";
        case ExportFormat::kCsv:
            return ".csv";
        case ExportFormat::kGpx:
            return ".gpx";
        case ExportFormat::kKml:
            return ".kml";
        case ExportFormat::kGeoJson:
            return ".geojson";
    }
    return "";
}

ExportResult RunExport(const ExportRequest& request, ExportProgress* progress) {
    ExportResult result;
    // Marks the result failed with the message and returns it with whatever counts it holds so
    // far.
    auto fail = [&](std::string error) {
        result.status = ExportResult::Status::kFailed;
        result.error = std::move(error);
        return result;
    };
    if (request.inputs.empty()) return fail("no record file given");
    if (request.output.empty()) return fail("no output file given");
    // isfinite is checked first because NaN fails both range comparisons and would pass them.
    if (!std::isfinite(request.soundSpeed) || request.soundSpeed < 100 ||
        request.soundSpeed > 10000) {
        return fail("the sound speed must lie between 100 and 10000 m/s");
    }

    std::uint64_t total = 0;
    std::vector<std::pair<dev_t, ino_t>> inputIds;
    for (const std::string& input : request.inputs) {
        struct stat info {};
        if (::stat(input.c_str(), &info) != 0) return fail(input + ": " + SystemError(errno));
        if (!S_ISREG(info.st_mode)) return fail(input + ": not a regular file");
        // The summed sizes are the denominator passed to progress.
        total += static_cast<std::uint64_t>(info.st_size);
        // Device and inode identify a file however it is named, so a second path or a hard link to
        // an input is also caught.
        inputIds.emplace_back(info.st_dev, info.st_ino);
    }
    // The finished export is renamed onto its name: were that a record file
    // of the survey, the master copy would be gone.
    const std::size_t names = request.format == ExportFormat::kSegy ? SegyWriter::kMaxFiles : 1;
    for (std::size_t part = 1; part <= names; ++part) {
        const std::string output = SegyWriter::PartPath(request.output, part);
        struct stat info {};
        // An output name that does not exist yet cannot be an input and is skipped.
        if (::stat(output.c_str(), &info) != 0) continue;
        for (const auto& id : inputIds) {
            if (id.first == info.st_dev && id.second == info.st_ino) {
                return fail(output + " is one of the record files being exported");
            }
        }
    }

    std::unique_ptr<ExportWriter> writer = MakeWriter(request);
    if (!writer->Begin(request.output, request.blockWriter)) return fail(writer->Error());

    // The reader turns scanned sentences into pings and marks for the writer.
    SurveyReader reader(request.channel, *writer);
    std::vector<char> buffer(kReadBytes);
    for (const std::string& input : request.inputs) {
        ReadOnlyFile file(input);
        // errno still holds the failure from open in the ReadOnlyFile constructor.
        if (file.Get() < 0) return fail(input + ": " + SystemError(errno));
#ifdef POSIX_FADV_SEQUENTIAL
        ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
        // Each file is scanned on its own, so a sentence cut at the end of
        // one file is not joined to the start of the next.
        SentenceScanner scanner;
        while (true) {
            // Checked before every read, so a cancel takes effect within one buffer; a cancelled
            // result carries no error text.
            if (progress != nullptr && !progress->Continue(result.bytesRead, total)) {
                result.status = ExportResult::Status::kCancelled;
                return result;
            }
            const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
            if (got < 0) {
                // continue goes back through the progress check before retrying the read.
                if (errno == EINTR) continue;
                return fail(input + ": " + SystemError(errno));
            }
            if (got == 0) break;
            scanner.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)), reader);
            result.bytesRead += static_cast<std::uint64_t>(got);
            // A stopped reader means the writer refused a ping or mark, so the writer's error is
            // reported.
            if (reader.Stopped()) return fail(writer->Error());
        }
        // Flushes this file's pending input before the next file gets a fresh scanner.
        scanner.Finish(reader);
    }
    // Called once, after the last file.
    reader.Finish();
    if (reader.Stopped()) return fail(writer->Error());

    result.pings = reader.Pings();
    result.pingsWithoutPosition = reader.PingsWithoutPosition();
    result.marks = reader.Marks();
    // The message names the sentences the chosen channel reads.
    if (reader.Pings() == 0) {
        return fail(request.channel == SurveyChannel::kZoom
                        ? "no zoom pings (121 or 161 sentences with a good checksum) in the input"
                        : "no pings (111 sentences with a good checksum) in the input");
    }
    // Pings alone are not enough; without any position record the export fails.
    if (reader.PositionRecords() == 0) {
        return fail("no position records (151) in the input: the pings have no positions");
    }
    // The last chance to cancel before Finish puts the output under its name.
    if (progress != nullptr && !progress->Continue(result.bytesRead, total)) {
        result.status = ExportResult::Status::kCancelled;
        return result;
    }
    if (!writer->Finish()) return fail(writer->Error());
    // The file list is taken only after a successful Finish.
    result.written = writer->WrittenFiles();
    result.status = ExportResult::Status::kOk;
    return result;
}

}  // namespace kavrel
