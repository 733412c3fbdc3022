/*
 * Builds the depth line for one reported depth. Compose checks that the depth is finite and, for
 * DPT, DBT and PMC, that the units are metres or feet. It converts the depth, prints it through a
 * bounded snprintf helper and adds the checksum tail to the two standard sentences. PMC goes
 * through ComposePmc, which keeps the zero-depth run across calls and uses up the pending
 * annotation. Format returns empty on overflow and WithChecksum passes empty through, so a failure
 * at any step sends no line.
 */
#include "core/nav/depth_output.h"

#include <cmath>
#include <cstdio>

#include "core/nav/position_format.h"
#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kFeetPerMetre = 3.28084;
constexpr double kFathomsPerMetre = 0.546806649168854;
constexpr double kFathomsPerFoot = 0.16667;

// A chart recorder shows "E" once this many depths in a row were zero.
constexpr int kZeroDepthsForError = 5;

constexpr int kUnitsMetres = 0;
constexpr int kUnitsFeet = 1;

// Fixed formats of finite depths stay far below this; anything longer is
// not sent rather than cut.
constexpr int kMaxLine = 160;

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[kMaxLine];
    const int length = std::snprintf(text, sizeof text, format, args...);
    // A length of kMaxLine or more means snprintf cut the text, so nothing is returned rather than
    // a partial line.
    if (length < 0 || length >= kMaxLine) return {};
    return std::string(text, static_cast<std::size_t>(length));
}

// "*hh\r\n" after a standard sentence.
std::string WithChecksum(std::string body) {
    // An empty body from a failed Format stays empty, so no lone checksum tail is ever sent.
    if (body.empty()) return body;
    char tail[8];
    // The tail "*hh\r\n" is five characters plus the terminator, which fits the 8-byte buffer.
    std::snprintf(tail, sizeof tail, "*%02X\r\n", static_cast<unsigned>(SentenceChecksum(body)));
    return body + tail;
}

}  // namespace

char ChannelIndicator(int zoomField3Value) {
    return zoomField3Value == 2 ? 'B' : 'A';
}

std::string DepthOutput::Compose(int choice, const DepthOutputInputs& in, bool& annotationPending) {
    if (!std::isfinite(in.depth)) return {};
    const bool knownUnits = in.units == kUnitsMetres || in.units == kUnitsFeet;
    switch (choice) {
        case kDepthOutputDpt: {
            if (!knownUnits) return {};
            // A depth in feet is converted: 40 ft gives 12.192 m, printed as "   12.2".
            const double metres = in.units == kUnitsMetres ? in.depth : in.depth * kMetresPerFoot;
            return WithChecksum(Format("$SDDPT,%7.1f,%5.1f", metres, 0.0));
        }
        case kDepthOutputDbt: {
            if (!knownUnits) return {};
            // Start from feet and replace all three values for metres: 12.3 m gives 40.4 ft, 12.3
            // m and 6.7 fathoms.
            double feet = in.depth;
            double metres = in.depth * kMetresPerFoot;
            double fathoms = in.depth * kFathomsPerFoot;
            if (in.units == kUnitsMetres) {
                feet = in.depth * kFeetPerMetre;
                metres = in.depth;
                fathoms = in.depth * kFathomsPerMetre;
            }
            return WithChecksum(Format("$SDDBT,%7.1f,f,%6.1f,M,%6.1f,F", feet, metres, fathoms));
        }
        case kDepthOutputPmc:
            return ComposePmc(in, annotationPending);
        // ZANT does not check the units: any value other than 0 is labelled F. A zero depth gets
        // status V, any other depth A, and the line has no checksum.
        case kDepthOutputZant: {
            const std::string latitude = FormatLatitude(in.latitude * kDegreesToRadians, 11, 4);
            const std::string longitude = FormatLongitude(in.longitude * kDegreesToRadians, 11, 4);
            return Format("$SDZNT,%02d:%02d:%02d,%s,%s,%c,%.1f,%c,%c\r\n", in.navTime.hour,
                          in.navTime.minute, in.navTime.second, latitude.c_str(), longitude.c_str(),
                          in.channel, in.depth, in.units == kUnitsMetres ? 'M' : 'F',
                          in.depth == 0 ? 'V' : 'A');
        }
        default:
            return {};
    }
}

std::string DepthOutput::ComposePmc(const DepthOutputInputs& in, bool& annotationPending) {
    // The run counts depth messages, whether or not a line can be sent.
    if (in.depth == 0) {
        // The run is capped at kZeroDepthsForError, so a long stretch of zeros cannot overflow it.
        // Five zeros in a row give 'E', and one nonzero depth resets it.
        if (zeroDepthRun_ < kZeroDepthsForError) ++zeroDepthRun_;
    } else {
        zeroDepthRun_ = 0;
    }
    const bool knownUnits = in.units == kUnitsMetres || in.units == kUnitsFeet;
    // The mark stays pending until a line can carry it.
    if (!knownUnits) return {};
    char status = zeroDepthRun_ >= kZeroDepthsForError ? 'E' : ' ';
    // The annotation mark 'F' takes precedence over 'E', and it is cleared only here, once a line
    // will carry it.
    if (annotationPending) {
        status = 'F';
        annotationPending = false;
    }
    // For 12.3 in metres with no mark, the line is " DT   12.3 MT\r\n".
    return Format(in.units == kUnitsMetres ? "%cDT   %3.1f MT\r\n" : "%cDT   %3.1f FT\r\n", status,
                  in.depth);
}

}  // namespace kavrel
