#pragma once
// GPX 1.1: the text records as waypoints, then the track of the ping
// positions with their times. GPX wants every waypoint before the track, so
// the track is spooled until the end.

#include "core/export/export_writer.h"
#include "core/export/output_file.h"
#include "core/export/spool_file.h"
#include "core/export/track_filter.h"

namespace kavrel {

class GpxWriter final : public ExportWriter {
public:
    explicit GpxWriter(std::string name) : name_(std::move(name)) {}
    bool Begin(const std::string& path, BlockWriter* blocks) override;
    bool OnPing(const SurveyPing& ping) override;
    bool OnMark(const SurveyMark& mark) override;
    bool Finish() override;
    std::vector<std::string> WrittenFiles() const override;
    std::string Error() const override;

private:
    std::string name_;
    OutputFile out_;
    SpoolFile track_;
    TrackFilter filter_;
    std::string text_;
    bool finished_ = false;
};

}  // namespace kavrel
