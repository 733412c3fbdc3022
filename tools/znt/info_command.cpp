// znt info: a summary of each record file.

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "command.h"
#include "core/protocol/ping_record.h"
#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "core/record/record_file_reader.h"
#include "file_jobs.h"
#include "json_writer.h"
#include "support.h"

namespace kavrel::znt {
namespace {

// One file's counts, filled by SummarySink during the scan; bytes is set from the scan result
// afterwards.
struct FileSummary {
    std::uint64_t bytes = 0;
    std::uint64_t sentences = 0;
    std::uint64_t checksumErrors = 0;
    // A ping whose depth does not decode is counted in sentences and by id but not here.
    std::uint64_t pings = 0;  // 111s with a good checksum that decode
    std::uint64_t strayBytes = 0;
    std::uint64_t overlongBytes = 0;
    bool lastLineCut = false;
    // Ordered by id, so both outputs list ids from lowest to highest.
    std::map<int, std::uint64_t> byId;
    // Stays empty when no 151 or 152 record decodes.
    std::optional<WallTime> firstTime;  // of the 151/152 records, in file order
    std::optional<WallTime> lastTime;
    // Empty until the first ping decodes; the ping that sets one of the pair also sets the other.
    std::optional<double> depthMin;
    std::optional<double> depthMax;
};

// Receives sentences and garbage runs from RecordFileReader::Scan. Finish must be called after the
// scan, as it merges the flat id table into byId and sets lastTime.
class SummarySink final : public ScannedSentenceSink {
public:
    explicit SummarySink(FileSummary& summary) : s_(summary) {}

    void OnSentence(const ScannedSentence& sentence) override {
        // Playback hands on only sentences that end in CR LF, so a run from
        // "$PTLX" to the end of the file is never delivered: it is reported as
        // a cut last line and counts nowhere else.
        if (!sentence.terminated) {
            s_.lastLineCut = true;
            return;
        }
        // Sentences are counted before the checksum test, so sentences and by-id include sentences
        // with bad checksums.
        ++s_.sentences;
        const int id = ExtractMessageId(sentence.bytes);
        // The usual ids are counted in a flat table; the map only gets the rest.
        if (id >= 0 && id < static_cast<int>(commonIds_.size())) {
            ++commonIds_[static_cast<std::size_t>(id)];
        } else {
            ++s_.byId[id];
        }
        // A bad checksum ends the handling: the sentence is neither decoded as a ping nor used for
        // a time.
        if (!SentenceChecksumOk(sentence)) {
            ++s_.checksumErrors;
            return;
        }
        if (id == 111) {
            double depth = 0;
            if (DecodePingDepth(sentence.bytes, depth) != kDecodeOk) return;
            ++s_.pings;
            // value_or(depth) lets the first ping set both ends to its own depth; for depths 12.3,
            // 9.8 and 15.0 the span becomes 9.8 to 15.0.
            s_.depthMin = std::min(s_.depthMin.value_or(depth), depth);
            s_.depthMax = std::max(s_.depthMax.value_or(depth), depth);
        } else if (id == 151 || id == 152) {
            // Only the first and the last record's time matter: the last is
            // kept as text and decoded once at the end, so a long recording
            // does not pay for decoding every position record.
            if (!s_.firstTime) {
                // If the first record's time does not decode, firstTime stays empty and the next
                // 151 or 152 is tried as the first.
                s_.firstTime = RecordTime(id, sentence.bytes);
            } else {
                // assign copies the bytes into the sink's own string; each later record replaces
                // the one before.
                lastRecord_.assign(sentence.bytes);
                lastRecordId_ = id;
            }
        }
    }

    // Any run that is not stray is counted as overlong.
    void OnGarbage(const GarbageRun& run) override {
        (run.kind == GarbageKind::kStray ? s_.strayBytes : s_.overlongBytes) += run.length;
    }

    void Finish() {
        // lastRecordId_ stays 0 while at most one record has been seen.
        if (lastRecordId_ != 0) s_.lastTime = RecordTime(lastRecordId_, lastRecord_);
        // A single record, or a last record that does not decode, gives a last time equal to the
        // first; with no first time both stay empty.
        if (!s_.lastTime) s_.lastTime = s_.firstTime;
        for (std::size_t id = 0; id < commonIds_.size(); ++id) {
            // Only ids actually seen are added; the map holds no ids from 0 to 255 before this, so
            // += sets them.
            if (commonIds_[id] > 0) s_.byId[static_cast<int>(id)] += commonIds_[id];
        }
    }

private:
    // Only 151 and 152 reach this, so any id other than 151 is decoded as a text record; a decoder
    // result of 0 is taken as success, anything else gives no time.
    static std::optional<WallTime> RecordTime(int id, std::string_view sentence) {
        if (id == 151) {
            PositionRecord position;
            if (DecodePositionRecord(sentence, position) == 0) return position.time;
        } else {
            TextRecord text;
            if (DecodeTextRecord(sentence, text) == 0) return text.time;
        }
        return std::nullopt;
    }

    FileSummary& s_;
    // One counter for each id from 0 to 255.
    std::array<std::uint64_t, 256> commonIds_{};
    std::string lastRecord_;
    int lastRecordId_ = 0;
};

// One JSON object with the keys in a fixed order; missing times and depths become null, and the
// closing newline makes each file one JSON Lines line.
void WriteJson(const std::string& file, const FileSummary& s, std::string& out) {
    JsonWriter json(out);
    auto optionalTime = [&](const std::optional<WallTime>& t) {
        if (t) {
            json.String(FormatWallTime(*t));
        } else {
            json.Null();
        }
    };
    auto optionalDouble = [&](const std::optional<double>& v) {
        if (v) {
            json.Double(*v);
        } else {
            json.Null();
        }
    };
    json.BeginObject();
    json.Key("file");
    json.String(file);
    json.Key("bytes");
    json.UInt(s.bytes);
    json.Key("sentences");
    json.UInt(s.sentences);
    json.Key("by_id");
    json.BeginObject();
    for (const auto& [id, count] : s.byId) {
        json.Key(std::to_string(id));
        json.UInt(count);
    }
    json.EndObject();
    json.Key("checksum_errors");
    json.UInt(s.checksumErrors);
    json.Key("pings");
    json.UInt(s.pings);
    json.Key("first_time");
    optionalTime(s.firstTime);
    json.Key("last_time");
    optionalTime(s.lastTime);
    json.Key("depth_min");
    optionalDouble(s.depthMin);
    json.Key("depth_max");
    optionalDouble(s.depthMax);
    json.Key("stray_bytes");
    json.UInt(s.strayBytes);
    json.Key("overlong_bytes");
    json.UInt(s.overlongBytes);
    json.Key("last_line_cut");
    json.Bool(s.lastLineCut);
    json.EndObject();
    out += '\n';
}

// Labels are padded to one column, and each part is formatted into a 256-byte buffer, which
// snprintf truncates rather than overruns.
void WriteText(const std::string& file, const FileSummary& s, std::string& out) {
    char line[256];
    out += file + "\n";
    std::snprintf(line, sizeof line, "  bytes            %llu\n  sentences        %llu\n",
                  static_cast<unsigned long long>(s.bytes),
                  static_cast<unsigned long long>(s.sentences));
    out += line;
    out += "  by id           ";
    // Pairs such as " 111:5000 151:400", in ascending id order.
    for (const auto& [id, count] : s.byId) {
        std::snprintf(line, sizeof line, " %d:%llu", id, static_cast<unsigned long long>(count));
        out += line;
    }
    out += '\n';
    std::snprintf(line, sizeof line,
                  "  checksum errors  %llu\n  stray bytes      %llu\n  overlong bytes   %llu\n",
                  static_cast<unsigned long long>(s.checksumErrors),
                  static_cast<unsigned long long>(s.strayBytes),
                  static_cast<unsigned long long>(s.overlongBytes));
    out += line;
    if (s.lastLineCut) out += "  last line        has no CR LF\n";
    std::snprintf(line, sizeof line, "  pings            %llu\n",
                  static_cast<unsigned long long>(s.pings));
    out += line;
    // One test covers both ends, since each decoded ping sets min and max together.
    if (s.depthMin) {
        std::snprintf(line, sizeof line, "  depth            %.1f to %.1f\n", *s.depthMin,
                      *s.depthMax);
        out += line;
    }
    // Finish sets lastTime whenever firstTime is set, so both are present here.
    if (s.firstTime) {
        out += "  time             " + FormatWallTime(*s.firstTime) + " to " +
               FormatWallTime(*s.lastTime) + "\n";
    }
}

// Parses the file list and job count, then summarises each file through RunFileJobs. A failed
// option exits with kExitUsage before any file is read.
int RunInfo(const Options& options) {
    const bool json = options.Has("--json");
    std::vector<std::string> files;
    std::string error;
    int jobs = 1;
    if (!CollectFiles(options, files, error) || !JobCount(options, jobs, error)) {
        std::fprintf(stderr, "znt info: %s (see znt info --help)\n", error.c_str());
        return kExitUsage;
    }
    const int status =
        RunFileJobs(files, jobs, [json](const std::string& file, FileReport& report) {
            RecordFileReader reader;
            FileSummary summary;
            SummarySink sink(summary);
            const FileScanResult scanned = reader.Scan(file, sink);
            // A file that cannot be scanned prints nothing to stdout; its reason goes to stderr
            // and its status is kExitUsage.
            if (!scanned.ok) {
                report.error = scanned.error;
                report.status = kExitUsage;
                return;
            }
            // Finish has to run before the summary is written, as it completes byId and lastTime.
            sink.Finish();
            summary.bytes = scanned.bytes;
            std::string out;
            json ? WriteJson(file, summary, out) : WriteText(file, summary, out);
            report.Add(out);
        });
    // A final flush shows write errors still held in stdout's buffer.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "znt: cannot write the output\n");
        return kExitUsage;
    }
    return status;
}

}  // namespace

// A minimum of 0 files lets all files come from --from; CollectFiles rejects a run that ends with
// none.
const Command kInfoCommand{
    "info",
    "summary of each file: sentences by id, checksum errors, pings, time span, depths",
    "usage: znt info FILE... [--from LISTFILE] [-j N] [--json]\n"
    "\n"
    "A summary of each record file: size, sentences by message id (whatever their\n"
    "checksum), checksum errors, bytes outside any sentence, pings (111 with a good\n"
    "checksum that decode) with their depth span, and the time span of the position\n"
    "and text records (151, 152). A last line without CR LF, which playback never\n"
    "delivers, is left out of all of these and reported as cut.\n"
    "\n"
    "  --json   one JSON object per file and line, with the keys file, bytes,\n"
    "           sentences, by_id, checksum_errors, pings, first_time, last_time,\n"
    "           depth_min, depth_max, stray_bytes, overlong_bytes, last_line_cut\n"
    "  --from LISTFILE   also the files listed in LISTFILE, one per line\n"
    "  -j N     read N files at once (default 1); the output keeps the file order\n",
    {"--json", ""},
    0,
    static_cast<std::size_t>(-1),
    RunInfo,
    {"-j", "--from"},
};

}  // namespace kavrel::znt
