#pragma once
// The depth line sent on the NMEA port after every depth the sensor reports,
// for chart plotters, chart recorders and loggers:
//   1 DPT   $SDDPT,   12.3,  0.0*hh               depth in metres, offset 0
//   2 DBT   $SDDBT,   40.5,f,  12.3,M,   6.7,F*hh  feet, metres, fathoms
//   3 PMC   " DT   12.3 MT"                      fixed-width chart recorder line
//   4 ZANT  $SDZNT,12:35:19,N48.07.0380,E011.31.0000,A,12.3,M,A
// Every line ends in CR LF. DPT and DBT carry the standard NMEA checksum; the
// chart recorder and the program's own ZANT line are read by devices that
// expect them exactly as they always were, without one.

#include <cstdint>
#include <string>

#include "core/util/clock.h"

namespace kavrel {

// "NMEA Depth Out" choices.
inline constexpr int kDepthOutputOff = 0;
inline constexpr int kDepthOutputDpt = 1;
inline constexpr int kDepthOutputDbt = 2;
inline constexpr int kDepthOutputPmc = 3;
inline constexpr int kDepthOutputZant = 4;

struct DepthOutputInputs {
    double depth = 0;     // as the sensor reported it, in its units
    int units = 0;        // the units value of the last 105 reply: 0 metres, 1 feet
    WallTime navTime{};   // only the time of day is sent
    double latitude = 0;  // decimal degrees, north positive
    double longitude = 0;
    char channel = 'A';  // ChannelIndicator() of the last zoom record
};

// "B" when the zoom record's field 3 says 2, "A" otherwise.
char ChannelIndicator(int zoomField3Value);

class DepthOutput {
public:
    // The line for `choice`, or empty when none is to be sent (choice off or
    // unknown, a units value other than 0 or 1 for DPT, DBT and PMC, or a
    // depth that is not a finite number). Call it once for every reported
    // depth. PMC keeps the run of zero depths and reports and clears
    // `annotationPending`; the other formats leave both alone.
    std::string Compose(int choice, const DepthOutputInputs& inputs, bool& annotationPending);

    int ZeroDepthRun() const { return zeroDepthRun_; }

private:
    std::string ComposePmc(const DepthOutputInputs& inputs, bool& annotationPending);

    int zeroDepthRun_ = 0;
};

}  // namespace kavrel
