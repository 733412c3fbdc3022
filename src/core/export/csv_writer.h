#pragma once
// One row per ping: ping,time,lat,lon,heading,speed,depth_m,range_m,gain.
// GIS tools read it as points from its lon and lat columns.

#include "core/export/export_writer.h"
#include "core/export/output_file.h"

namespace kavrel {

class CsvWriter final : public ExportWriter {
public:
    bool Begin(const std::string& path, BlockWriter* blocks) override;
    bool OnPing(const SurveyPing& ping) override;
    bool OnMark(const SurveyMark&) override { return true; }
    bool Finish() override;
    std::vector<std::string> WrittenFiles() const override;
    std::string Error() const override { return out_.Error(); }

private:
    OutputFile out_;
    std::string row_;
    bool finished_ = false;
};

}  // namespace kavrel
