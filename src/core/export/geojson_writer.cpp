/*
 * Writes mark features straight into the output as they arrive, while each accepted ping adds a
 * time to one spool and a coordinate pair to another. Finish copies both spools into a single
 * track feature after the marks and closes the collection. features_ counts every feature written,
 * so each one after the first is preceded by a comma.
 */
#include "core/export/geojson_writer.h"

#include "core/export/export_text.h"

namespace kavrel {

bool GeoJsonWriter::Begin(const std::string& path, BlockWriter* blocks) {
    // Both spools are checked before the output is opened; in that case Error has no output error
    // and reports the scratch file.
    if (!times_.Ok() || !coordinates_.Ok()) return false;
    return out_.Open(path, blocks) &&
           out_.Write("{\"type\":\"FeatureCollection\",\"features\":[\n");
}

bool GeoJsonWriter::OnPing(const SurveyPing& ping) {
    // A ping the filter rejects is skipped, not a failure.
    if (!filter_.Accept(ping)) return true;
    // The separator is chosen from Points() read after Accept: while it is 1 no comma is written,
    // and from 2 on each entry starts with ",\n".
    text_ = filter_.Points() > 1 ? ",\n\"" : "\"";
    AppendIsoTime(text_, ping.time);
    text_ += '"';
    if (!times_.Write(text_)) return false;
    text_ = filter_.Points() > 1 ? ",\n[" : "[";
    AppendFixed(text_, ping.longitude, 7);
    text_ += ',';
    AppendFixed(text_, ping.latitude, 7);
    text_ += ']';
    return coordinates_.Write(text_);
}

bool GeoJsonWriter::OnMark(const SurveyMark& mark) {
    // Marks without a position are dropped.
    if (!mark.positioned) return true;
    // The post-increment means only the first feature gets no leading comma.
    text_ = features_++ > 0 ? ",\n" : "";
    text_ += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[";
    AppendFixed(text_, mark.longitude, 7);
    text_ += ',';
    AppendFixed(text_, mark.latitude, 7);
    text_ += "]},\"properties\":{\"kind\":\"mark\",\"time\":\"";
    AppendIsoTime(text_, mark.time);
    text_ += "\",\"text\":";
    AppendJsonString(text_, mark.text);
    text_ += "}}";
    return out_.Write(text_);
}

bool GeoJsonWriter::Finish() {
    if (filter_.Points() > 0) {
        // A LineString needs two positions; a survey that never moved is
        // one Point.
        const bool line = filter_.Points() > 1;
        // The track is counted like a mark feature, so it needs a comma when any mark came first.
        text_ = features_++ > 0 ? ",\n" : "";
        text_ += "{\"type\":\"Feature\",\"properties\":{\"kind\":\"track\",\"name\":";
        AppendJsonString(text_, name_);
        text_ += ",\"times\":[";
        if (!out_.Write(text_) || !times_.CopyInto(out_)) return false;
        // With one point the coordinates spool holds a single "[lon,lat]", which becomes the
        // Point's coordinates as it is; a line wraps the list in brackets.
        text_ = line ? "]},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[\n"
                     : "]},\"geometry\":{\"type\":\"Point\",\"coordinates\":";
        if (!out_.Write(text_) || !coordinates_.CopyInto(out_) ||
            !out_.Write(line ? "]}}" : "}}")) {
            return false;
        }
    }
    // The closing brackets are written even with no points, so a survey without marks or track
    // gives an empty features list.
    finished_ = out_.Write("\n]}\n") && out_.Close() && out_.Publish();
    return finished_;
}

std::vector<std::string> GeoJsonWriter::WrittenFiles() const {
    if (!finished_) return {};
    return {out_.FinalPath()};
}

std::string GeoJsonWriter::Error() const {
    // The output's own error comes first; an empty one is taken as a spool failure.
    if (!out_.Error().empty()) return out_.Error();
    return "cannot write a scratch file";
}

}  // namespace kavrel
