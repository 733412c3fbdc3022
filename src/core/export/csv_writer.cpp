/*
 * Builds each ping's row in one reused string and hands it to OutputFile. The file is put under
 * its final name only when Finish's Close and then Publish both succeed, and only after that does
 * WrittenFiles report it.
 */
#include "core/export/csv_writer.h"

#include "core/export/export_text.h"

namespace kavrel {

bool CsvWriter::Begin(const std::string& path, BlockWriter* blocks) {
    // The header row is written only if Open succeeded.
    return out_.Open(path, blocks) &&
           out_.Write("ping,time,lat,lon,heading,speed,depth_m,range_m,gain\n");
}

bool CsvWriter::OnPing(const SurveyPing& ping) {
    // Reusing row_ keeps its capacity from ping to ping.
    row_.clear();
    AppendUnsigned(row_, ping.number);
    row_ += ',';
    // A ping without any position has no time either: its time is left
    // empty and its position stays 0/0.
    if (ping.positioned) AppendIsoTime(row_, ping.time);
    row_ += ',';
    AppendFixed(row_, ping.latitude, 7);
    row_ += ',';
    AppendFixed(row_, ping.longitude, 7);
    row_ += ',';
    AppendFixed(row_, ping.heading, 1);
    row_ += ',';
    AppendFixed(row_, ping.speed, 1);
    row_ += ',';
    AppendFixed(row_, ping.depthMetres, 2);
    row_ += ',';
    AppendFixed(row_, ping.rangeMetres, 2);
    row_ += ',';
    // Gain goes through std::to_string, not the fixed-decimal helper used for the other numbers.
    row_ += std::to_string(ping.gain);
    row_ += '\n';
    return out_.Write(row_);
}

bool CsvWriter::Finish() {
    // Publish is not tried when Close fails; either failure leaves finished_ false.
    finished_ = out_.Close() && out_.Publish();
    return finished_;
}

std::vector<std::string> CsvWriter::WrittenFiles() const {
    // Nothing is reported until Finish has succeeded.
    if (!finished_) return {};
    return {out_.FinalPath()};
}

}  // namespace kavrel
