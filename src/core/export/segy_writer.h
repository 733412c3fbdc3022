#pragma once
// SEG-Y rev 1, big-endian, IEEE float samples, one trace per ping.
//
// A SEG-Y file has one sample interval, and the interval follows from the
// range, so when the range or the units change the next traces go to a new
// file: OUT.sgy, then OUT-2.sgy, OUT-3.sgy, ...
//
// The header fields are set with libsegyio's field setters; the traces are
// composed here and written in large blocks, because writing them one call
// per trace through the library was several times too slow for a day's
// recording.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/export/export_writer.h"
#include "core/export/output_file.h"
#include "core/export/survey_reader.h"

namespace kavrel {

enum class SegySamples {
    kSent,     // the 400 samples of the ping as the sensor sent them
    kDisplay,  // the 1600 samples the echogram shows
};

struct SegySettings {
    SegySamples samples = SegySamples::kSent;
    SurveyChannel channel = SurveyChannel::kMain;
    double soundSpeed = 1500;          // m/s
    std::vector<std::string> sources;  // the record files, for the textual header
};

class SegyWriter final : public ExportWriter {
public:
    static constexpr std::size_t kTextHeaderBytes = 3200;
    static constexpr std::size_t kBinaryHeaderBytes = 400;
    static constexpr std::size_t kTraceHeaderBytes = 240;
    // A recording whose range changes all the time would make a file per
    // ping; past this many files the export stops with a message instead.
    static constexpr std::size_t kMaxFiles = 100;

    explicit SegyWriter(SegySettings settings);

    bool Begin(const std::string& path, BlockWriter* blocks) override;
    bool OnPing(const SurveyPing& ping) override;
    bool OnMark(const SurveyMark&) override { return true; }
    bool Finish() override;
    std::vector<std::string> WrittenFiles() const override;
    std::string Error() const override { return error_; }

    // "survey.sgy", 3 -> "survey-3.sgy"; 1 gives the path unchanged.
    static std::string PartPath(const std::string& path, std::size_t number);
    // The 3200 bytes of the textual header, in EBCDIC.
    std::string TextHeader(double rangeMetres, std::size_t part) const;

private:
    bool StartPart(const SurveyPing& ping);
    bool Fail(const std::string& error);

    SegySettings settings_;
    int sampleCount_;
    std::string path_;
    BlockWriter* blocks_ = nullptr;
    std::vector<std::unique_ptr<OutputFile>> parts_;
    bool havePart_ = false;  // a ping has set the current part's range and units
    double partRange_ = 0;
    int partUnits_ = 0;
    std::uint64_t traceInPart_ = 0;
    std::int32_t intervalUs_ = 0;
    std::uint64_t traces_ = 0;
    std::string error_;
    bool finished_ = false;
    std::array<std::uint8_t, kDisplayPingBytes> display_{};
};

}  // namespace kavrel
