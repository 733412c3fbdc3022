/*
 * Writes GPX with waypoints going straight into the output as marks arrive, while each accepted
 * ping's trkpt line goes to a spool. Finish wraps the spooled points in one trk and trkseg after
 * all the waypoints, then closes the document and publishes it.
 */
#include "core/export/gpx_writer.h"

#include "core/export/export_text.h"

namespace kavrel {

bool GpxWriter::Begin(const std::string& path, BlockWriter* blocks) {
    // The spool is checked before the output is opened; Error then reports the scratch file.
    if (!track_.Ok()) return false;
    text_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"Kavrel\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    return out_.Open(path, blocks) && out_.Write(text_);
}

bool GpxWriter::OnPing(const SurveyPing& ping) {
    // Pings the filter rejects are skipped without failing.
    if (!filter_.Accept(ping)) return true;
    text_ = "<trkpt lat=\"";
    AppendFixed(text_, ping.latitude, 7);
    text_ += "\" lon=\"";
    AppendFixed(text_, ping.longitude, 7);
    text_ += "\"><time>";
    AppendIsoTime(text_, ping.time);
    text_ += "</time></trkpt>\n";
    return track_.Write(text_);
}

bool GpxWriter::OnMark(const SurveyMark& mark) {
    // Marks without a position are dropped.
    if (!mark.positioned) return true;
    text_ = "<wpt lat=\"";
    AppendFixed(text_, mark.latitude, 7);
    text_ += "\" lon=\"";
    AppendFixed(text_, mark.longitude, 7);
    text_ += "\"><time>";
    AppendIsoTime(text_, mark.time);
    text_ += "</time><name>";
    // The mark text is converted to UTF-8 and XML-escaped here.
    AppendXmlText(text_, mark.text);
    text_ += "</name></wpt>\n";
    return out_.Write(text_);
}

bool GpxWriter::Finish() {
    // No trk element at all is written when no ping passed the filter.
    if (filter_.Points() > 0) {
        text_ = "<trk><name>";
        AppendXmlText(text_, name_);
        text_ += "</name><trkseg>\n";
        if (!out_.Write(text_) || !track_.CopyInto(out_) || !out_.Write("</trkseg></trk>\n")) {
            return false;
        }
    }
    // Publish happens only after the closing tag and Close have both succeeded.
    finished_ = out_.Write("</gpx>\n") && out_.Close() && out_.Publish();
    return finished_;
}

std::vector<std::string> GpxWriter::WrittenFiles() const {
    if (!finished_) return {};
    return {out_.FinalPath()};
}

std::string GpxWriter::Error() const {
    // An empty output error is taken as a spool failure.
    if (!out_.Error().empty()) return out_.Error();
    return "cannot write a scratch file";
}

}  // namespace kavrel
