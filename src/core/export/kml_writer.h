#pragma once
// KML 2.2: each text record as a placemark with its time, and the track of
// the ping positions as one gx:Track, whose times all come before its
// coordinates; both lists are spooled until the end.

#include "core/export/export_writer.h"
#include "core/export/output_file.h"
#include "core/export/spool_file.h"
#include "core/export/track_filter.h"

namespace kavrel {

class KmlWriter final : public ExportWriter {
public:
    explicit KmlWriter(std::string name) : name_(std::move(name)) {}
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
    bool finished_ = false;
};

}  // namespace kavrel
