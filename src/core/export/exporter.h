#pragma once
// Exports a survey (one or more record files, read in the order given, as
// the files of a split recording) to one of the formats processing tools
// read. Reads through a fixed buffer and writes as it goes, so memory stays
// the same whatever the size of the recording.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/segy_writer.h"
#include "core/export/survey_reader.h"

namespace kavrel {

enum class ExportFormat { kSegy, kCsv, kGpx, kKml, kGeoJson };

// "segy", "csv", "gpx", "kml", "geojson".
std::optional<ExportFormat> ParseExportFormat(std::string_view name);
std::string_view ExportFormatName(ExportFormat format);
// ".sgy", ".csv", ...: what a chosen output name usually ends in.
std::string_view ExportFormatExtension(ExportFormat format);

struct ExportRequest {
    ExportFormat format = ExportFormat::kCsv;
    std::vector<std::string> inputs;
    std::string output;
    SurveyChannel channel = SurveyChannel::kMain;
    SegySamples samples = SegySamples::kSent;
    double soundSpeed = 1500;  // m/s
    // Where the output's full buffers go; null: written at once. Must
    // outlive RunExport.
    BlockWriter* blockWriter = nullptr;
};

// Told how far the export has got; answering false cancels it.
class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    virtual bool Continue(std::uint64_t bytesRead, std::uint64_t bytesTotal) = 0;
};

struct ExportResult {
    enum class Status { kOk, kCancelled, kFailed };
    Status status = Status::kFailed;
    std::string error;  // kFailed: what went wrong, for the operator
    std::uint64_t bytesRead = 0;
    std::uint64_t pings = 0;
    std::uint64_t pingsWithoutPosition = 0;
    std::uint64_t marks = 0;
    std::vector<std::string> written;  // kOk: the files written, in order
};

// Nothing is left under the output name(s) unless the result is kOk.
ExportResult RunExport(const ExportRequest& request, ExportProgress* progress = nullptr);

}  // namespace kavrel
