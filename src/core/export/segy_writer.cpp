/*
 * Writes SEG-Y: each ping becomes one trace, a 240-byte header followed by its samples as 4-byte
 * big-endian floats, composed directly in the output buffer through OutputFile::Reserve rather
 * than copied in. Begin opens the first file; OnPing starts a new part, closing the one before,
 * whenever the range value or the units differ from the current part's, and writes that part's
 * EBCDIC textual header and binary header first. Finish closes the last part and only then
 * publishes every part, so the files appear together. The first error is kept in error_, and from
 * then on OnPing and Finish return false.
 */
#include "core/export/segy_writer.h"

#include <segyio/segy.h>

#include <cmath>
#include <cstring>

#include "core/export/export_text.h"

namespace kavrel {
namespace {

// Each payload byte carries two 4-bit samples, so the sample count is twice the byte count.
constexpr int kSentSamples = static_cast<int>(kPayloadBytes * 2);
constexpr int kDisplaySamples = static_cast<int>(kDisplayPingBytes * 2);

// The printable ASCII characters in EBCDIC (code page 037), from 0x20 on;
// anything else becomes '?'.
constexpr unsigned char kEbcdic[95] = {
    0x40, 0x5A, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B, 0x60, 0x4B, 0x61,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E, 0x4C, 0x7E, 0x6E, 0x6F,
    0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6,
    0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xBA, 0xE0, 0xBB, 0xB0, 0x6D,
    0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC0, 0x4F, 0xD0, 0xA1};

// The table starts at the space character, hence the index byte - 0x20; bytes below 0x20 and from
// 0x7F up take the fallback.
char ToEbcdic(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return static_cast<char>(byte >= 0x20 && byte < 0x7F ? kEbcdic[byte - 0x20] : 0x6F);
}

// The four big-endian bytes of the IEEE float of each amplitude 0..15.
struct FloatBytes {
    // Built once, so OnPing copies four ready bytes per sample instead of converting each
    // amplitude; shifting by 24, 16, 8 and 0 puts the most significant byte first whatever the
    // host order, e.g. 1.0f, bits 0x3F800000, gives 3F 80 00 00.
    std::array<std::array<char, 4>, 16> value{};
    FloatBytes() {
        for (int i = 0; i < 16; ++i) {
            const float f = static_cast<float>(i);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            for (int b = 0; b < 4; ++b) {
                value[static_cast<std::size_t>(i)][static_cast<std::size_t>(b)] =
                    static_cast<char>(bits >> (24 - 8 * b));
            }
        }
    }
};
const FloatBytes kFloatBytes;

// Gregorian day of the year, 1 January being 1: 1 March 2024 gives kBefore[2] 59 + 1 + 1 for the
// leap year = 61; a month outside 1..12 gives 0.
int DayOfYear(const WallTime& t) {
    static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (t.month < 1 || t.month > 12) return 0;
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    return kBefore[t.month - 1] + t.day + (leap && t.month > 2 ? 1 : 0);
}

// Non-finite values become 0 and others are clamped to +-2147483647 before lround, so the result
// always fits a 32-bit header field; 1e10 gives 2147483647.
std::int32_t Rounded(double value) {
    if (!std::isfinite(value)) return 0;
    if (value > 2147483647.0) return 2147483647;
    if (value < -2147483647.0) return -2147483647;
    return static_cast<std::int32_t>(std::lround(value));
}

// Arc-seconds x 1000 (the trace scalar -1000 makes them arc-seconds).
std::int32_t ArcMilliseconds(double degrees) {
    // 10.5 degrees gives 37800000; even 180 degrees, 648000000, stays within the int32 range.
    return Rounded(degrees * 3600.0 * 1000.0);
}

// Trace-header fields; the binary-header fields are set with segy_set_bfield instead.
void SetField(char* header, int field, std::int32_t value) {
    segy_set_field(header, field, value);
}

}  // namespace

// The sample count is fixed for the writer's lifetime, so every part and every trace has the same
// length.
SegyWriter::SegyWriter(SegySettings settings)
    : settings_(std::move(settings)),
      sampleCount_(settings_.samples == SegySamples::kDisplay ? kDisplaySamples : kSentSamples) {}

// Puts "-N" before the extension; a dot counts as one only when it follows the last slash and is
// not the first character of the name, so "run.d/out" with 2 gives "run.d/out-2" and "dir/.sgy"
// with 2 gives "dir/.sgy-2".
std::string SegyWriter::PartPath(const std::string& path, std::size_t number) {
    if (number <= 1) return path;
    const std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1)) {
        dot = path.size();
    }
    return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

// The first part keeps the path unchanged; path_ and blocks_ are kept because StartPart derives
// and opens the later parts from them.
bool SegyWriter::Begin(const std::string& path, BlockWriter* blocks) {
    path_ = path;
    parts_.push_back(std::make_unique<OutputFile>());
    blocks_ = blocks;
    if (!parts_.back()->Open(path, blocks_)) return Fail(parts_.back()->Error());
    return true;
}

// Forty 80-character card lines make the 3200 bytes; rows 39 and 40 carry the fixed revision and
// end lines, so only the first 38 content lines can appear and longer lines are cut at 80
// characters.
std::string SegyWriter::TextHeader(double rangeMetres, std::size_t part) const {
    std::vector<std::string> lines;
    auto number = [](double v, int decimals) {
        std::string s;
        AppendFixed(s, v, decimals);
        return s;
    };
    lines.push_back("KAVREL SUB-BOTTOM PROFILER DATA, EXPORTED BY THE KAVREL PROGRAM");
    lines.push_back(std::string("CHANNEL ") +
                    (settings_.channel == SurveyChannel::kZoom ? "ZOOM (MESSAGES 121/161)"
                                                               : "MAIN (MESSAGE 111)") +
                    ", ONE TRACE PER PING");
    lines.push_back("SOURCE FILES:");
    constexpr std::size_t kSourceLines = 16;
    // At most 16 source names, each without its folder; with 20 sources the last line reads "AND 4
    // MORE".
    for (std::size_t i = 0; i < settings_.sources.size() && i < kSourceLines; ++i) {
        const std::string& source = settings_.sources[i];
        const std::size_t slash = source.rfind('/');
        lines.push_back("  " + (slash == std::string::npos ? source : source.substr(slash + 1)));
    }
    if (settings_.sources.size() > kSourceLines) {
        lines.push_back("  AND " + std::to_string(settings_.sources.size() - kSourceLines) +
                        " MORE");
    }
    lines.push_back("SOUND SPEED " + number(settings_.soundSpeed, 1) + " M/S");
    if (settings_.samples == SegySamples::kDisplay) {
        lines.push_back("SAMPLES: 1600 PER TRACE, THE DISPLAY PING (THE 400 SENT SAMPLES");
        lines.push_back("  INTERPOLATED FOUR TIMES), AMPLITUDES 0 TO 15 AS IEEE FLOAT");
    } else {
        lines.push_back("SAMPLES: 400 PER TRACE, THE PING AS SENT, 4-BIT AMPLITUDES 0 TO 15");
        lines.push_back("  AS IEEE FLOAT");
    }
    lines.push_back("SAMPLE 0 AT THE TRANSDUCER (ZOOM: AT THE WINDOW TOP, DELAY 109-110),");
    lines.push_back("  THE LAST AT THE RANGE; INTERVAL = 2 X RANGE / (SPEED X SAMPLES)");
    lines.push_back("THIS FILE: PART " + std::to_string(part) + ", RANGE " +
                    number(rangeMetres, 2) + " M");
    lines.push_back("COORDINATES: ARC SECONDS X 1000 (SCALAR -1000, UNITS 2),");
    lines.push_back("  X = LONGITUDE, Y = LATITUDE; SOURCE, GROUP AND CDP ALIKE");
    lines.push_back("WATER DEPTH AT 61-64 IN CM (SCALAR -100); TIMES UTC (BASIS 4)");

    std::string ascii;
    ascii.reserve(kTextHeaderBytes);
    for (int row = 1; row <= 40; ++row) {
        char prefix[8];
        // Gives "C 1 " for row 1 and "C40 " for row 40, so the text starts in the fifth column of
        // every card.
        std::snprintf(prefix, sizeof prefix, "C%2d ", row);
        std::string line = prefix;
        if (row == 39) {
            line += "SEG Y REV1";
        } else if (row == 40) {
            line += "END TEXTUAL HEADER";
        } else if (static_cast<std::size_t>(row) <= lines.size() && row < 39) {
            line += lines[static_cast<std::size_t>(row - 1)];
        }
        line.resize(80, ' ');
        ascii += line;
    }
    // Converted after padding, so the filler spaces become EBCDIC spaces too.
    for (char& c : ascii) c = ToEbcdic(c);
    return ascii;
}

bool SegyWriter::StartPart(const SurveyPing& ping) {
    // The first part was opened by Begin; only later parts close the previous one here, and the
    // file limit is checked after that close.
    if (havePart_) {
        // The range or the units changed: this part is complete.
        if (!parts_.back()->Close()) return Fail(parts_.back()->Error());
        if (parts_.size() >= kMaxFiles) {
            return Fail("the range or the units change too often: more than " +
                        std::to_string(kMaxFiles) +
                        " SEG-Y files would be needed (one per range); export CSV instead");
        }
        parts_.push_back(std::make_unique<OutputFile>());
        // parts_.size() already counts the new part, so the second file gets "-2".
        if (!parts_.back()->Open(PartPath(path_, parts_.size()), blocks_)) {
            return Fail(parts_.back()->Error());
        }
    }
    // Two-way travel time across the range divided among the samples: 50 m at 1500 m/s with 400
    // samples gives 2 x 50 / 600000 s = 166.67 us, rounded to 167.
    const double interval =
        2.0 * ping.rangeMetres / (settings_.soundSpeed * sampleCount_) * 1e6;  // microseconds
    const long intervalUs = std::isfinite(interval) ? std::lround(interval) : 0;
    // The binary header holds the interval in 16 bits; a zero or non-finite range lands below 1
    // and stops the export.
    if (intervalUs < 1 || intervalUs > 65535) {
        return Fail("ping " + std::to_string(ping.number) + ": a range of " +
                    std::to_string(ping.rangeMetres) +
                    " m gives a sample interval SEG-Y cannot hold (1 to 65535 microseconds)");
    }
    havePart_ = true;
    // Stored in the sensor's units as sent, so OnPing compares raw values and a conversion to
    // metres cannot start a part by itself.
    partRange_ = ping.rangeValue;
    partUnits_ = ping.units;
    traceInPart_ = 0;

    OutputFile& out = *parts_.back();
    if (!out.Write(TextHeader(ping.rangeMetres, parts_.size()))) return Fail(out.Error());
    char* binary = out.Reserve(kBinaryHeaderBytes);
    if (binary == nullptr) return Fail(out.Error());
    // The reserved space is zeroed so every field not set below reads 0.
    std::memset(binary, 0, kBinaryHeaderBytes);
    segy_set_bfield(binary, SEGY_BIN_JOB_ID, 1);
    segy_set_bfield(binary, SEGY_BIN_LINE_NUMBER, 1);
    // The reel number is the part number, 1 for the first file.
    segy_set_bfield(binary, SEGY_BIN_REEL_NUMBER, static_cast<std::int32_t>(parts_.size()));
    segy_set_bfield(binary, SEGY_BIN_TRACES, 1);
    segy_set_bfield(binary, SEGY_BIN_INTERVAL, static_cast<std::int32_t>(intervalUs));
    segy_set_bfield(binary, SEGY_BIN_SAMPLES, sampleCount_);
    segy_set_bfield(binary, SEGY_BIN_FORMAT, SEGY_IEEE_FLOAT_4_BYTE);
    segy_set_bfield(binary, SEGY_BIN_ENSEMBLE_FOLD, 1);
    segy_set_bfield(binary, SEGY_BIN_SORTING_CODE, 1);        // as recorded
    segy_set_bfield(binary, SEGY_BIN_MEASUREMENT_SYSTEM, 1);  // metres
    segy_set_bfield(binary, SEGY_BIN_SEGY_REVISION, 0x0100);
    segy_set_bfield(binary, SEGY_BIN_TRACE_FLAG, 1);  // every trace has the same length
    segy_set_bfield(binary, SEGY_BIN_EXT_HEADERS, 0);
    // Kept for the trace headers of this part, which must repeat the binary header's interval.
    intervalUs_ = static_cast<std::int32_t>(intervalUs);
    return true;
}

bool SegyWriter::OnPing(const SurveyPing& ping) {
    // After any failure nothing more is written.
    if (!error_.empty()) return false;
    if (!havePart_ || ping.rangeValue != partRange_ || ping.units != partUnits_) {
        if (!StartPart(ping)) return false;
    }
    OutputFile& out = *parts_.back();
    const std::size_t sampleBytes = static_cast<std::size_t>(sampleCount_) * 4;
    // Header and samples are reserved in one piece; the sample loops below overwrite every sample
    // byte, so only the header needs zeroing.
    char* trace = out.Reserve(kTraceHeaderBytes + sampleBytes);
    if (trace == nullptr) return Fail(out.Error());
    std::memset(trace, 0, kTraceHeaderBytes);
    ++traces_;
    ++traceInPart_;
    // traces_ counts across all parts while traceInPart_ restarts at 1 in each.
    SetField(trace, SEGY_TR_SEQ_LINE, static_cast<std::int32_t>(traces_));
    SetField(trace, SEGY_TR_SEQ_FILE, static_cast<std::int32_t>(traceInPart_));
    SetField(trace, SEGY_TR_FIELD_RECORD, static_cast<std::int32_t>(ping.number));
    SetField(trace, SEGY_TR_NUMBER_ORIG_FIELD, 1);
    SetField(trace, SEGY_TR_TRACE_ID, 1);  // seismic data
    SetField(trace, SEGY_TR_SUMMED_TRACES, 1);
    SetField(trace, SEGY_TR_STACKED_TRACES, 1);
    SetField(trace, SEGY_TR_DATA_USE, 1);  // production
    // Centimetres with scalar -100: 12.34 m becomes 1234.
    SetField(trace, SEGY_TR_SOURCE_WATER_DEPTH, Rounded(ping.depthMetres * 100.0));
    SetField(trace, SEGY_TR_ELEV_SCALAR, -100);
    SetField(trace, SEGY_TR_SOURCE_GROUP_SCALAR, -1000);
    const std::int32_t x = ArcMilliseconds(ping.longitude);
    const std::int32_t y = ArcMilliseconds(ping.latitude);
    SetField(trace, SEGY_TR_SOURCE_X, x);
    SetField(trace, SEGY_TR_SOURCE_Y, y);
    SetField(trace, SEGY_TR_GROUP_X, x);
    SetField(trace, SEGY_TR_GROUP_Y, y);
    SetField(trace, SEGY_TR_COORD_UNITS, 2);  // arc seconds
    // The delay is two-way time in milliseconds to the top of the zoom window: 30 m at 1500 m/s
    // gives 40; with offset 0 the field stays 0.
    if (ping.offsetMetres > 0) {
        SetField(trace, SEGY_TR_DELAY_REC_TIME,
                 Rounded(2.0 * ping.offsetMetres / settings_.soundSpeed * 1000.0));
    }
    SetField(trace, SEGY_TR_SAMPLE_COUNT, sampleCount_);
    SetField(trace, SEGY_TR_SAMPLE_INTER, intervalUs_);
    // Without a position the time fields stay 0; the time basis is still written.
    if (ping.positioned) {
        SetField(trace, SEGY_TR_YEAR_DATA_REC, ping.time.year);
        SetField(trace, SEGY_TR_DAY_OF_YEAR, DayOfYear(ping.time));
        SetField(trace, SEGY_TR_HOUR_OF_DAY, ping.time.hour);
        SetField(trace, SEGY_TR_MIN_OF_HOUR, ping.time.minute);
        SetField(trace, SEGY_TR_SEC_OF_MIN, ping.time.second);
    }
    SetField(trace, SEGY_TR_TIME_BASE_CODE, 4);  // UTC
    SetField(trace, SEGY_TR_CDP_X, x);
    SetField(trace, SEGY_TR_CDP_Y, y);

    char* sample = trace + kTraceHeaderBytes;
    if (settings_.samples == SegySamples::kDisplay) {
        ExpandPing(ping.samples, display_);
        // Display pings hold the earlier sample in the high nibble.
        for (const std::uint8_t byte : display_) {
            // byte >> 4 and byte & 0x0F each give 0..15, the index of a precomputed float; each
            // byte yields 8 output bytes.
            std::memcpy(sample, kFloatBytes.value[byte >> 4].data(), 4);
            std::memcpy(sample + 4, kFloatBytes.value[byte & 0x0F].data(), 4);
            sample += 8;
        }
    } else {
        // The sensor sends the earlier sample in the low nibble.
        for (const std::uint8_t byte : ping.samples) {
            std::memcpy(sample, kFloatBytes.value[byte & 0x0F].data(), 4);
            std::memcpy(sample + 4, kFloatBytes.value[byte >> 4].data(), 4);
            sample += 8;
        }
    }
    return true;
}

bool SegyWriter::Finish() {
    if (!error_.empty()) return false;
    // Earlier parts were closed by StartPart, so only the last is still open; no part is renamed
    // until this close succeeds.
    if (!parts_.empty() && !parts_.back()->Close()) return Fail(parts_.back()->Error());
    for (const auto& part : parts_) {
        if (!part->Publish()) return Fail(part->Error());
    }
    // Set only when every part is published, so WrittenFiles lists nothing after a failure.
    finished_ = true;
    return true;
}

std::vector<std::string> SegyWriter::WrittenFiles() const {
    std::vector<std::string> files;
    if (!finished_) return files;
    for (const auto& part : parts_) files.push_back(part->FinalPath());
    return files;
}

// Keeps only the first error and always returns false, so callers can return its result directly.
bool SegyWriter::Fail(const std::string& error) {
    if (error_.empty()) error_ = error;
    return false;
}

}  // namespace kavrel
