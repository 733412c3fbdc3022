#pragma once
// NMEA 0183 input: position, heading, speed and time from the sentences the
// operator selected, into the nav state.
//
// One sentence type gives the position (RMC, GGA or GLL) and one the heading
// (RMC, HDT, VHW or VTG); any talker is accepted ($GPRMC and $INRMC are both
// RMC), every other sentence is ignored. Only RMC carries a date, so only RMC
// sets the nav time, and with it (when enabled) the PC clock.
//
// Input is a line as cut by the port's line assembly, without CR or LF. A
// line that ends in "*hh" must carry the right checksum (XOR of the bytes
// between '$' and '*', hex digits of either case); older instruments send
// none, and a line without one is taken as it is. A line with a byte outside
// printable ASCII (a NUL, line noise) is rejected whole.

#include <string_view>

#include "core/nav/field_splitter.h"
#include "core/nav/nav_state.h"
#include "core/nav/nmea_parser_output.h"
#include "core/util/clock.h"

namespace kavrel {

// Results of ParseNmeaLine.
inline constexpr int kNmeaAccepted = 0;  // the selected handler took the sentence
inline constexpr int kNmeaEmptyLine = 1;
inline constexpr int kNmeaRejected = 2;     // too few (or too many) fields, or not printable
inline constexpr int kNmeaBadChecksum = 3;  // "*hh" present and wrong: nothing changed
inline constexpr int kNmeaNotSelected = 4;  // not an address field, or a type not selected

// Sentence choices, as the settings store them.
inline constexpr int kPositionFromRmc = 0;
inline constexpr int kPositionFromGga = 1;
inline constexpr int kPositionFromGll = 2;
inline constexpr int kHeadingFromRmc = 0;
inline constexpr int kHeadingFromHdt = 1;
inline constexpr int kHeadingFromVhw = 2;
inline constexpr int kHeadingFromVtg = 3;

struct NmeaSelection {
    int positionSentence = kPositionFromRmc;
    int headingSentence = kHeadingFromRmc;
    bool timeSync = false;  // set the PC clock from RMC time
};

// Reads a coordinate in the form ddmm.mmm (latitude) or dddmm.mmm
// (longitude) from field valueField, with its hemisphere letter in
// hemisphereField. Where the decimal point stands decides the number of
// degree digits. Returns kNmeaAccepted with signed decimal degrees (S and W
// negative; any other hemisphere text counts as N or E), or kNmeaRejected
// when the field is not such a number, the minutes are 60 or more, or the
// value lies beyond 90 degrees (hemisphere N or S, or a ddmm form without a
// known letter) or 180 degrees.
int ParseCoordinate(const FieldSplitter& fields, int valueField, int hemisphereField,
                    double& degrees);

class NmeaParser {
public:
    // `output` may be null: then nothing is echoed and the clock is never set.
    NmeaParser(NavState& nav, const Clock& clock, NmeaParserOutput* output = nullptr);

    // Also forgets an earlier refusal to set the clock, so a changed setting
    // tries again.
    void SetSelection(const NmeaSelection& selection);
    const NmeaSelection& Selection() const { return selection_; }

    // One line: kNmeaAccepted when the selected handler took it (the display
    // then shows the new nav state), otherwise why not. A handler takes what
    // parses: an empty or malformed value keeps the last one. A line that
    // holds "DERARI" anywhere is answered with "DERARI" on the port. With time
    // sync on, an RMC whose date and time differ from the PC's UTC clock by
    // more than a second asks for the clock to be set; after a refusal it
    // does not ask again until SetSelection.
    int ParseNmeaLine(std::string_view line);

private:
    int ParseRmc();
    int ParseGga();
    int ParseGll();
    int ParseHdt();
    int ParseVhw();
    int ParseVtg();
    // Both coordinates, stored together or not at all; true when stored.
    bool TakePosition(int latitudeField, int longitudeField);
    void TakeHeading(int field);
    void TakeSpeed(int field);
    // The RMC date (field 10) and time (field 2); true when the nav time was set.
    bool TakeRmcTime();
    void SyncClock();

    NavState& nav_;
    const Clock& clock_;
    NmeaParserOutput* output_;
    NmeaSelection selection_;
    FieldSplitter fields_;
    // The clock was refused once: asking every second would not change that.
    bool clockRefused_ = false;
};

}  // namespace kavrel
