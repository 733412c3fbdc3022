// znt dump: one line per sentence, in file order.

#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/protocol/ping_record.h"
#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"
#include "core/record/record_file_reader.h"
#include "json_writer.h"
#include "support.h"

namespace kavrel::znt {
namespace {

// One output line: a JSON object, or "key=value" pairs for reading. Values in
// the readable form are written as in JSON, so strings stay escaped.
class DumpLine {
public:
    // In JSON mode the object is opened here and closed by End, so every line must call End
    // exactly once.
    DumpLine(std::string& out, bool json) : out_(out), json_(json), writer_(out) {
        if (json_) writer_.BeginObject();
    }
    void End() {
        if (json_) writer_.EndObject();
        // The newline ends both forms, giving JSON Lines or one readable line per sentence.
        out_ += '\n';
    }

    void Int(std::string_view key, std::int64_t v) {
        Key(key);
        writer_.Int(v);
    }
    void UInt(std::string_view key, std::uint64_t v) {
        Key(key);
        writer_.UInt(v);
    }
    void Double(std::string_view key, double v) {
        Key(key);
        writer_.Double(v);
    }
    void Float(std::string_view key, float v) {
        Key(key);
        writer_.Float(v);
    }
    void Bool(std::string_view key, bool v) {
        Key(key);
        writer_.Bool(v);
    }
    void Text(std::string_view key, std::string_view v) {
        Key(key);
        writer_.String(v);
    }
    // Written as a JSON array of strings in both forms; the readable form shows it after key=.
    void TextList(std::string_view key, const std::vector<std::string_view>& items) {
        Key(key);
        writer_.BeginArray();
        for (const std::string_view item : items) writer_.String(item);
        writer_.EndArray();
    }
    // json must already be valid JSON text, such as HexPing's quoted string, because it is written
    // as given.
    void Raw(std::string_view key, std::string_view json) {
        Key(key);
        writer_.Raw(json);
    }

private:
    // In the readable form pairs are separated by single spaces, with none before the first.
    void Key(std::string_view key) {
        if (json_) {
            writer_.Key(key);
        } else {
            if (!first_) out_ += ' ';
            out_ += key;
            out_ += '=';  // the writer has no open object here: it writes bare values
        }
        first_ = false;
    }

    std::string& out_;
    bool json_;
    // Writes into the same string as out_, so the keys added by Key and the values added by the
    // writer interleave in order.
    JsonWriter writer_;
    bool first_ = true;
};

// Fields 2 up to the '*' of a reply that carries only texts (101, 103, 105).
std::vector<std::string_view> ReplyFields(std::string_view s) {
    std::vector<std::string_view> fields;
    // The data starts after the second comma; without one, the list is empty.
    std::size_t start = PositionAfterComma(s, 2);
    if (start == std::string_view::npos) return fields;
    // It ends at the '*' before the checksum; without one, at the first CR or LF, or else at the
    // end of the text.
    std::size_t end = s.find('*', start);
    if (end == std::string_view::npos) {
        end = s.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = s.size();
    }
    const std::string_view data = s.substr(start, end - start);
    start = 0;
    while (true) {
        const std::size_t comma = data.find(',', start);
        // Splits on every comma and keeps empty fields: data "A,,B" gives A, an empty field and B.
        // npos as a length takes the rest for the last field.
        fields.push_back(
            data.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

// Expands the samples to the display width with ExpandPing and writes each byte as two lower-case
// hex digits, high nibble first, inside quotes so the result can go to Raw. Example: byte 0xA7
// gives "a7".
std::string HexPing(std::span<const std::uint8_t, kPayloadBytes> samples) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::array<std::uint8_t, kDisplayPingBytes> display{};
    ExpandPing(samples, display);
    std::string json = "\"";
    for (const std::uint8_t b : display) {
        json += kHex[b >> 4];
        json += kHex[b & 0x0F];
    }
    json += '"';
    return json;
}

class DumpSink final : public ScannedSentenceSink {
public:
    DumpSink(std::string& out, bool json, bool samples)
        : out_(out), json_(json), samples_(samples) {}

    // Each sentence becomes one line: its position, length, id and checksum always, and decoded
    // values only when the checksum is good; the buffer is passed to WriteOut after each line.
    void OnSentence(const ScannedSentence& sentence) override {
        const std::string_view s = sentence.bytes;
        const int id = ExtractMessageId(s);
        const bool checksumOk = SentenceChecksumOk(sentence);
        DumpLine line(out_, json_);
        // n counts sentences from 1 across the whole file.
        line.UInt("n", ++count_);
        line.UInt("offset", sentence.offset);
        line.UInt("length", s.size());
        line.Int("id", id);
        line.Bool("checksum_ok", checksumOk);
        // This key is written only when it is false, so complete sentences keep their lines short.
        if (!sentence.terminated) line.Bool("terminated", false);
        if (checksumOk) Describe(id, s, line);
        line.End();
        WriteOut(out_);
    }

    // Bytes outside any sentence are not shown.
    void OnGarbage(const GarbageRun&) override {}

private:
    void Describe(int id, std::string_view s, DumpLine& line) const {
        switch (id) {
            case 111: {
                PingRecord ping;
                // decode always shows the decoder's code; the other values follow only on
                // kDecodeOk.
                const int rc = DecodePingRecord(s, ping);
                line.Int("decode", rc);
                if (rc != kDecodeOk) return;
                line.Double("depth", ping.depthValue);
                line.Double("range", ping.rangeValue);
                line.Int("gain", ping.gainValue);
                if (samples_) line.Raw("ping", HexPing(ping.samples));
                return;
            }
            case 121:
            case 161: {
                ZoomRecord zoom;
                const int rc = DecodeZoomRecord(s, id, zoom);
                line.Int("decode", rc);
                if (rc != kDecodeOk) return;
                line.Double("zoom_offset", zoom.offsetValue);
                line.Double("zoom_range", zoom.rangeValue);
                if (samples_) line.Raw("ping", HexPing(zoom.samples));
                return;
            }
            case 151: {
                PositionRecord position;
                const int rc = DecodePositionRecord(s, position);
                line.Int("decode", rc);
                if (rc != 0) return;
                line.Text("time", FormatWallTime(position.time));
                line.Double("lat", position.latitude);
                line.Double("lon", position.longitude);
                line.Float("heading", position.heading);
                line.Float("speed", position.speed);
                return;
            }
            case 152: {
                TextRecord text;
                const int rc = DecodeTextRecord(s, text);
                line.Int("decode", rc);
                if (rc != 0) return;
                line.Text("time", FormatWallTime(text.time));
                line.Text("text", text.text);
                return;
            }
            case 101:
            case 103:
            case 105:
                // Only these replies are split into fields; any other id shows only the common
                // keys.
                line.TextList("fields", ReplyFields(s));
                return;
            default:
                return;
        }
    }

    std::string& out_;
    bool json_;
    bool samples_;
    std::uint64_t count_ = 0;
};

int RunDump(const Options& options) {
    // The command's table entry allows exactly one file, so front() names it.
    const std::string& file = options.files.front();
    std::string out;
    DumpSink sink(out, options.Has("--json"), options.Has("--samples"));
    RecordFileReader reader;
    const FileScanResult scanned = reader.Scan(file, sink);
    // The output is written before the scan result is checked, so lines dumped before a read error
    // still appear.
    const bool written = WriteOut(out, true);
    // A file that cannot be read gives kExitUsage, as command.h defines.
    if (!scanned.ok) {
        PrintFileError(file, scanned.error);
        return kExitUsage;
    }
    if (!written) {
        std::fprintf(stderr, "znt: cannot write the output\n");
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace

// The table entry takes exactly one file and two flags; its help text documents the keys that
// DumpSink writes.
const Command kDumpCommand{
    "dump",
    "one line per sentence: offset, length, id, checksum and decoded values",
    "usage: znt dump FILE [--json] [--samples]\n"
    "\n"
    "One line per sentence, in file order: n (from 1), offset (byte offset of the\n"
    "'$'), length (bytes, CR LF included), id and checksum_ok; terminated=false for\n"
    "a last sentence without CR LF. Sentences with a good checksum also show, by id:\n"
    "  111       decode (the decoder's result, 0 is success), depth, range, gain\n"
    "  121, 161  decode, zoom_offset, zoom_range\n"
    "  151       decode, time, lat, lon, heading, speed\n"
    "  152       decode, time, text\n"
    "  101, 103, 105  fields (field 2 up to the '*')\n"
    "Bytes outside any sentence are not shown (see znt verify).\n"
    "\n"
    "  --json     JSON Lines, one object per sentence\n"
    "  --samples  decoded 111, 121 and 161 also carry ping: the 800-byte display ping\n"
    "             as 1600 lower-case hex digits\n",
    {"--json", "--samples"},
    1,
    1,
    RunDump,
};

}  // namespace kavrel::znt
