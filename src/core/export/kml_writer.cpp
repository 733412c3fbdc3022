/*
 * Writes KML with mark placemarks going straight into the output, while each accepted ping adds a
 * when line to one spool and a gx:coord line to another. Finish writes one track placemark that
 * copies in the whole time spool and then the whole coordinate spool, then closes the document and
 * publishes it.
 */
#include "core/export/kml_writer.h"

#include "core/export/export_text.h"

namespace kavrel {

bool KmlWriter::Begin(const std::string& path, BlockWriter* blocks) {
    // Both spools are checked before the output is opened.
    if (!times_.Ok() || !coordinates_.Ok()) return false;
    text_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
        "xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n<Document><name>";
    // The track name is escaped for XML like record texts.
    AppendXmlText(text_, name_);
    text_ += "</name>\n";
    return out_.Open(path, blocks) && out_.Write(text_);
}

bool KmlWriter::OnPing(const SurveyPing& ping) {
    // Pings the filter rejects are skipped without failing.
    if (!filter_.Accept(ping)) return true;
    text_ = "<when>";
    AppendIsoTime(text_, ping.time);
    text_ += "</when>\n";
    if (!times_.Write(text_)) return false;
    text_ = "<gx:coord>";
    AppendFixed(text_, ping.longitude, 7);
    text_ += ' ';
    AppendFixed(text_, ping.latitude, 7);
    // gx:coord takes longitude, latitude and altitude separated by spaces; the altitude is always
    // 0.
    text_ += " 0</gx:coord>\n";
    return coordinates_.Write(text_);
}

bool KmlWriter::OnMark(const SurveyMark& mark) {
    // Marks without a position are dropped.
    if (!mark.positioned) return true;
    text_ = "<Placemark><name>";
    AppendXmlText(text_, mark.text);
    text_ += "</name><TimeStamp><when>";
    AppendIsoTime(text_, mark.time);
    text_ += "</when></TimeStamp><Point><coordinates>";
    AppendFixed(text_, mark.longitude, 7);
    text_ += ',';
    // Plain Point coordinates are comma-separated, unlike the gx:coord lines.
    AppendFixed(text_, mark.latitude, 7);
    text_ += "</coordinates></Point></Placemark>\n";
    return out_.Write(text_);
}

bool KmlWriter::Finish() {
    if (filter_.Points() > 0) {
        text_ = "<Placemark><name>";
        AppendXmlText(text_, name_);
        text_ += "</name><gx:Track>\n";
        // If any step fails, Finish returns false without the closing tags and finished_ stays
        // false.
        if (!out_.Write(text_) || !times_.CopyInto(out_) || !coordinates_.CopyInto(out_) ||
            !out_.Write("</gx:Track></Placemark>\n")) {
            return false;
        }
    }
    // Publish happens only after the closing tags and Close have both succeeded.
    finished_ = out_.Write("</Document>\n</kml>\n") && out_.Close() && out_.Publish();
    return finished_;
}

std::vector<std::string> KmlWriter::WrittenFiles() const {
    if (!finished_) return {};
    return {out_.FinalPath()};
}

std::string KmlWriter::Error() const {
    // An empty output error is taken as a spool failure.
    if (!out_.Error().empty()) return out_.Error();
    return "cannot write a scratch file";
}

}  // namespace kavrel
