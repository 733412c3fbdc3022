#pragma once
// GeoJSON (RFC 7946): each text record as a Point feature with its time and
// text, and the track as a LineString feature whose "times" property lists
// the time of every point. The two lists are spooled until the end.

#include "core/export/export_writer.h"
#include "core/export/output_file.h"
#include "core/export/spool_file.h"
#include "core/export/track_filter.h"

namespace kavrel {

class GeoJsonWriter final : public ExportWriter {
public:
    explicit GeoJsonWriter(std::string name) : name_(std::move(name)) {}
    bool Begin(const std::string& path, BlockWriter* blocks) override;
    bool OnPing(const SurveyPing& ping) override;
    bool OnMark(const SurveyMark& mark) override;
    bool Finish() override;
    std::vector<std::string> WrittenFiles() const override;
    std::string Error() const override;

private:
    std::string name_;
    OutputFile out_;
    SpoolFile times_;
    SpoolFile coordinates_;
    TrackFilter filter_;
    std::string text_;
    std::uint64_t features_ = 0;
    bool finished_ = false;
};

}  // namespace kavrel
