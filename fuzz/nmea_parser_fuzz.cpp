// GPS input as the port delivers it: bytes cut into lines and parsed with
// every choice of position and heading sentence. Whatever comes, the nav
// state stays a real place (latitude within 90, longitude within 180
// degrees), a line refused changes nothing, and the clock is only ever asked
// for a plausible time.

#include <cmath>
#include <cstdint>
#include <string>

#include "core/link/nmea_line_assembler.h"
#include "core/nav/nmea_parser.h"
#include "fuzz_support.h"

namespace kavrel::fuzz {
namespace {

struct Output final : NmeaParserOutput {
    void WriteNmea(std::string_view bytes) override { FUZZ_CHECK(bytes == "DERARI"); }
    bool SetSystemClockUtc(const WallTime& t, std::string& reason) override {
        FUZZ_CHECK(t.year > 1970 && t.year < 2050 && t.month >= 1 && t.month <= 12 &&
                   t.day >= 1 && t.day <= 31 && t.hour < 24 && t.minute < 60 && t.second < 60);
        reason = "refused";
        return false;
    }
};

bool SameNav(const NavState& a, const NavState& b) {
    return a.latitude == b.latitude && a.longitude == b.longitude && a.heading == b.heading &&
           a.speed == b.speed && a.navTime == b.navTime && a.hasFix == b.hasFix;
}

struct Parser final : NmeaLineSink {
    NavState nav;
    ManualClock clock;
    Output output;
    NmeaParser parser{nav, clock, &output};

    void OnNmeaLine(std::string_view line) override {
        const NavState before = nav;
        const int result = parser.ParseNmeaLine(line);
        FUZZ_CHECK(result >= kNmeaAccepted && result <= kNmeaNotSelected);
        if (result == kNmeaBadChecksum || result == kNmeaEmptyLine) FUZZ_CHECK(SameNav(before, nav));
        FUZZ_CHECK(std::isfinite(nav.latitude) && std::fabs(nav.latitude) <= 90);
        FUZZ_CHECK(std::isfinite(nav.longitude) && std::fabs(nav.longitude) <= 180);
        FUZZ_CHECK(std::isfinite(nav.heading) && std::isfinite(nav.speed));
    }
};

}  // namespace
}  // namespace kavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel;
    using namespace kavrel::fuzz;
    std::string_view bytes = AsBytes(data, size);
    const std::uint8_t choice = TakeByte(bytes);

    Parser sink;
    NmeaSelection selection;
    selection.positionSentence = choice % 3;
    selection.headingSentence = (choice / 3) % 4;
    selection.timeSync = (choice & 0x80) != 0;
    sink.parser.SetSelection(selection);
    sink.clock.utc = WallTime{2026, 12, 13, 5, 0, 0, 0};
    NmeaLineAssembler assembler(sink, [] { return false; });
    for (const std::string_view chunk : Split(bytes, choice, 1 + choice % 64)) assembler.Feed(chunk);
    return 0;
}
