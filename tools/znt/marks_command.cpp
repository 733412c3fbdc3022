// znt marks: the event marks and annotations (152) of record files, each with
// the position of the nearest position record (151) before it.

#include <cstdio>
#include <optional>
#include <string>

#include "command.h"
#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "core/record/record_file_reader.h"
#include "json_writer.h"
#include "support.h"

namespace kavrel::znt {
namespace {

// The coordinates of one decoded position record (151), in the form the record decoder gives them.
// `MarksSink` only reads them through `std::optional`, so the zero defaults are never printed.
struct Position {
    double latitude = 0;
    double longitude = 0;
};

// Receives the sentences of one file in file order from `RecordFileReader::Scan`. `RunMarks`
// builds a new sink for each file, so the remembered position and the mark count never carry over
// from one file to the next.
class MarksSink final : public ScannedSentenceSink {
public:
    MarksSink(const std::string& file, bool json, std::string& out)
        : file_(file), json_(json), out_(out) {}

    // A 151 that fails to decode leaves the earlier position in place. A 152 is written with
    // whatever position is held when it arrives, so a 151 that comes after a mark never changes
    // that mark's line.
    void OnSentence(const ScannedSentence& sentence) override {
        // Only what the program itself would take in on playback.
        if (!SentenceChecksumOk(sentence)) return;
        const int id = ExtractMessageId(sentence.bytes);
        if (id == 151) {
            PositionRecord record;
            if (DecodePositionRecord(sentence.bytes, record) == 0) {
                position_ = Position{record.latitude, record.longitude};
            }
        } else if (id == 152) {
            TextRecord record;
            if (DecodeTextRecord(sentence.bytes, record) == 0) Write(sentence.offset, record);
        }
    }

    void OnGarbage(const GarbageRun&) override {}

private:
    // `count_` is raised before anything is written, so the first mark of each file has n = 1.
    // Both the JSON and the text form end with the same newline and are then handed to `WriteOut`
    // on the shared buffer.
    void Write(std::uint64_t offset, const TextRecord& record) {
        ++count_;
        if (json_) {
            JsonWriter w(out_);
            w.BeginObject();
            w.Key("file");
            w.String(file_);
            w.Key("n");
            w.UInt(count_);
            w.Key("offset");
            w.UInt(offset);
            w.Key("time");
            w.String(FormatWallTime(record.time));
            w.Key("lat");
            // `w.Null()` is written while this file has had no decodable 151 before the mark.
            position_ ? w.Double(position_->latitude) : w.Null();
            w.Key("lon");
            position_ ? w.Double(position_->longitude) : w.Null();
            w.Key("text");
            w.String(record.text);
            w.EndObject();
        } else {
            out_ += FormatWallTime(record.time);
            // The two dashes fill the latitude and longitude columns when there is no position. 64
            // bytes hold two `%.6f` degree values with room to spare, for example "  -12.345678
            // -123.456789" is 24 characters.
            char where[64] = "  -  -";
            if (position_) {
                std::snprintf(where, sizeof where, "  %.6f %.6f", position_->latitude,
                              position_->longitude);
            }
            out_ += where;
            out_ += "  ";
            // Escaped as in JSON, so that a text's control bytes cannot
            // reach the terminal.
            JsonWriter::AppendEscaped(out_, record.text);
        }
        out_ += '\n';
        WriteOut(out_);
    }

    // `file_` is held by reference, so the sink must not outlive the string. In `RunMarks` that
    // string is the loop's file name, which lives for the whole iteration.
    const std::string& file_;
    bool json_;
    std::string& out_;
    std::optional<Position> position_;
    std::uint64_t count_ = 0;
};

// One reader and one output buffer serve every file. A file that cannot be scanned is reported and
// the remaining files are still read, but the exit status stays `kExitUsage`.
int RunMarks(const Options& options) {
    const bool json = options.Has("--json");
    RecordFileReader reader;
    std::string out;
    int status = kExitOk;
    for (const std::string& file : options.files) {
        // The header line is written only in text mode with more than one file. JSON lines carry
        // the file name in their "file" key instead.
        if (!json && options.files.size() > 1) {
            out += "# ";
            JsonWriter::AppendEscaped(out, file);
            out += '\n';
        }
        MarksSink sink(file, json, out);
        const FileScanResult scanned = reader.Scan(file, sink);
        if (!scanned.ok) {
            WriteOut(out, true);  // keep the order of earlier output and this error
            PrintFileError(file, scanned.error);
            status = kExitUsage;
        }
    }
    // The final flush. If it fails, the whole run fails whatever the files gave.
    if (!WriteOut(out, true)) {
        std::fprintf(stderr, "znt: cannot write the output\n");
        return kExitUsage;
    }
    return status;
}

}  // namespace

// The bounds 1 and the largest `size_t` (against 1 and 1 for nmea) go with the "FILE..." usage.
// "--json" is the one flag.
const Command kMarksCommand{
    "marks",
    "event marks and annotations (152) with the position of the 151 before each",
    "usage: znt marks FILE... [--json]\n"
    "\n"
    "One line per text record (152: event marks, annotations, external events) with\n"
    "a good checksum, in file order: its time, the latitude and longitude (decimal\n"
    "degrees) of the nearest position record (151) before it in the same file, or\n"
    "'-' when there is none, and its text (escaped as in JSON). With several files\n"
    "each file's marks follow a line '# FILE'.\n"
    "\n"
    "  --json   JSON Lines, one object per mark, with the keys file, n (from 1 in\n"
    "           each file), offset (byte offset of the '$'), time, lat and lon (null\n"
    "           without an earlier 151) and text\n",
    {"--json"},
    1,
    static_cast<std::size_t>(-1),
    RunMarks,
};

}  // namespace kavrel::znt
