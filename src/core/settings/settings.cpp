#include "core/settings/settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "core/settings/data_logging_path.h"

namespace kavrel {
namespace {

// ---------------------------------------------------------------------------
// Value rules: how one key's text is parsed, checked and written.

// Blanks around a stored number are tolerated (hand-edited profiles).
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// An integer key. Whatever whole number the profile holds is used as stored,
// also one the editing dialog would not offer (a 115200 baud link, a range the
// list lacks): the points of use that would be harmed by an odd value (an
// index, a divisor, a size) bound it themselves. Only text that is no number
// reads as the default.
struct IntRule {
    int defaultValue;

    std::optional<int> Parse(std::string_view text) const { return ParseInt(text); }
    std::string Format(int value) const { return std::to_string(value); }
};

// A boolean stored as an integer: any non-zero number is on, and it is
// written back as 0 or 1.
struct BoolRule {
    bool defaultValue;

    std::optional<bool> Parse(std::string_view text) const {
        const auto value = ParseInt(text);
        if (!value) {
            return std::nullopt;
        }
        return *value != 0;
    }
    std::string Format(bool value) const { return value ? "1" : "0"; }
};

// A real number stored as text with six decimals ("1.000000"), written and
// read without the user's locale, so a decimal comma never enters the profile.
// Any finite number is used as stored; "nan", "inf" and the like are no
// numbers a profile can have been given and read as the default.
struct RealRule {
    double defaultValue;

    std::optional<double> Parse(std::string_view text) const {
        text = Trim(text);
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size() || text.empty() ||
            !std::isfinite(value)) {
            return std::nullopt;
        }
        // Kept as it will be saved (six decimals), so that a load after a
        // save gives the same value: 1.000000104 would otherwise be saved
        // as 1.000000 and read back different.
        const std::string saved = Format(value);
        std::from_chars(saved.data(), saved.data() + saved.size(), value);
        return value;
    }
    std::string Format(double value) const {
        std::array<char, 64> buffer{};
        const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                std::chars_format::fixed, 6);
        if (error != std::errc{}) {
            return Format(defaultValue);
        }
        return std::string(buffer.data(), end);
    }
};

bool NoControlCharacters(std::string_view text) {
    if (text.size() > 4096) {
        return false;
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

bool UsableFolderOrEmpty(std::string_view text) {
    return text.empty() || IsUsableFolderText(text);
}

struct TextRule {
    std::string_view defaultValue;
    bool (*valid)(std::string_view);
    std::string (*normalise)(std::string) = nullptr;

    std::optional<std::string> Parse(std::string_view text) const {
        if (!valid(text)) {
            return std::nullopt;
        }
        return Format(text);
    }
    std::string Format(std::string_view value) const {
        return normalise != nullptr ? normalise(std::string(value)) : std::string(value);
    }
};

// ---------------------------------------------------------------------------
// The key table. Every key of the profile is listed here once, with its
// section, its exact name (the parenthesised legends are part of the name),
// the field that holds it and its default. The values the dialogs offer are
// noted beside the fields in settings.h; they are not enforced here.

constexpr std::string_view kDataLoggingPathKey = "Data Logging Path";

// The port keys of "Nav IO" and "Event IO", which share names and defaults.
template <class Port, class Visit>
void VisitSerialIo(std::string_view section, Port& port, Visit& visit) {
    visit(section, "Enable Serial IO", port.enableSerialIo, BoolRule{false});
    visit(section, "Port Index", port.portIndex, IntRule{-1});
    visit(section, "Port Name", port.portName, TextRule{"", NoControlCharacters});
    visit(section, "Baud Rate", port.baudRate, IntRule{4800});
    visit(section, "Data Bits", port.dataBits, IntRule{8});
    visit(section, "Stop Bits", port.stopBits, IntRule{0});
    visit(section, "Parity", port.parity, IntRule{0});
}

// S is Settings or const Settings; visit(section, key, field, rule).
template <class S, class Visit>
void ForEachKey(S& s, Visit&& visit) {
    {
        constexpr std::string_view k = kNavIoSection;
        auto& nav = s.navIo;
        visit(k, "NMEA POS Sentence (0=RMC,1=GGA,2=GLL)", nav.posSentence, IntRule{0});
        // The legend says HDM, but the choices are RMC, HDT, VHW and VTG.
        visit(k, "NMEA HDG Sentence (0=RMC,1=HDM,2=VHW)", nav.hdgSentence, IntRule{0});
        VisitSerialIo(k, nav.port, visit);
        visit(k, "Position Format", nav.positionFormat,
              IntRule{1});  // unknown layouts print radians
        visit(k, "Position Decimal Places", nav.positionDecimalPlaces, IntRule{5});
        visit(k, "Enable GPS Time Sync", nav.enableGpsTimeSync, BoolRule{false});
        visit(k, "NMEA Depth Out", nav.nmeaDepthOut, IntRule{0});
    }
    VisitSerialIo(kEventIoSection, s.eventIo, visit);
    {
        constexpr std::string_view k = kSonarIoSection;
        auto& sonar = s.sonarIo;
        visit(k, "Enable Serial IO", sonar.enableSerialIo, BoolRule{true});
        visit(k, "Port Index", sonar.portIndex, IntRule{0});
        visit(k, "Port Name", sonar.portName, TextRule{"", NoControlCharacters});
        visit(k, "bEnableGUIZoom", sonar.enableGuiZoom, BoolRule{false});
        visit(k, "bLockZoomToBottomTracker", sonar.lockZoomToBottomTracker, BoolRule{false});
        visit(k, "Resume Pinging After Sensor Restart", sonar.resumePingingAfterRestart,
              BoolRule{true});
        visit(k, "103 ClutterSize", sonar.clutterSize, IntRule{0});
        visit(k, "103 DisplaySize", sonar.displaySize, IntRule{0});
        visit(k, "103 PingMode", sonar.pingMode, IntRule{1});
        visit(k, "103 ZoomMode", sonar.zoomMode, IntRule{0});
        visit(k, "103 MarkerZoomDepth", sonar.markerZoomDepth, IntRule{0});
        visit(k, "103 MagnificationFactor", sonar.magnificationFactor, IntRule{1});
    }
    {
        constexpr std::string_view k = kSonarConfigurationSection;
        auto& config = s.sonarConfiguration;
        visit(k, "104 Units", config.units, IntRule{0});
        visit(k, "104 DepthRange", config.depthRange, IntRule{50});
        // The shift box takes digits only, below 151 m or 451 ft.
        visit(k, "104 DepthOffset", config.depthOffset, IntRule{0});
        visit(k, "104 LowFreqGain", config.lowFreqGain, IntRule{35});
        visit(k, "104 HighFreqGain", config.highFreqGain, IntRule{35});
        visit(k, "Units Scalar", config.unitsScalar, RealRule{1.0});
        visit(k, "Max Ping Rate", config.maxPingRate, IntRule{10});
    }
    {
        constexpr std::string_view k = kConfigurationSection;
        auto& c = s.configuration;
        visit(k, "Contrast Lower Clip", c.contrastLowerClip, IntRule{0});
        visit(k, "Contrast Upper Clip", c.contrastUpperClip, IntRule{255});
        // Indices the program has no table for build the custom palette.
        visit(k, "Contrast Palette Index", c.contrastPaletteIndex, IntRule{0});
        visit(k, "Contrast Palette Invert", c.contrastPaletteInvert, BoolRule{false});
        visit(k, "Custom Palette Start Color", c.customPaletteStartColor, IntRule{65535});
        visit(k, "Custom Palette End Color", c.customPaletteEndColor, IntRule{2763429});
        // Resolved against the program's and the user's folders at load.
        visit(k, kDataLoggingPathKey, c.dataLoggingPath,
              TextRule{"", UsableFolderOrEmpty, EnsureTrailingSeparator});
        visit(k, "Automatic File Size (MB)", c.automaticFileSizeMb, IntRule{10});
        visit(k, "Enable Automatic File Size", c.enableAutomaticFileSize, BoolRule{false});
        visit(k, "Minimum Disk Space Alarm Threshold (MB)", c.minimumDiskSpaceAlarmThresholdMb,
              IntRule{10});
        visit(k, "Replay at end of File", c.replayAtEndOfFile, BoolRule{false});
        visit(k, "Distance Units", c.distanceUnits, IntRule{0});
        visit(k, "Time Reference (0=local, 1=UTC)", c.timeReference, IntRule{1});
        visit(k, "Display Mode 0=raster;1=wiggle", c.displayMode, IntRule{0});
    }
    {
        constexpr std::string_view k = kTrcSection;
        auto& trc = s.trc;
        visit(k, "Thermal Printer Type", trc.thermalPrinterType, IntRule{0});
        visit(k, "Thermal Printer Enabled", trc.thermalPrinterEnabled, BoolRule{false});
        visit(k, "Thermal Printer Flip Raster", trc.flipRaster, BoolRule{false});
        visit(k, "Thermal Printer Relax Busy Line Monitor", trc.relaxBusyLineMonitor,
              BoolRule{true});
        visit(k, "Thermal Printer Invert Raster", trc.invertRaster, BoolRule{false});
        visit(k, "Thermal Printer Raster Repeat", trc.rasterRepeat, IntRule{1});
        visit(k, "Thermal Printer Scale Line Interval", trc.scaleLineInterval, IntRule{2000});
        visit(k, "Thermal Printer Scale Lines", trc.scaleLines, BoolRule{true});
        visit(k, "Thermal Printer Print Text Transparently", trc.printTextTransparently,
              BoolRule{false});
        visit(k, "Thermal Printer Print Zoom Data", trc.printZoomData, BoolRule{false});
        visit(k, "Thermal Printer Device", trc.thermalPrinterDevice,
              TextRule{kPaperRollDevice, NoControlCharacters});
    }
    {
        constexpr std::string_view k = kEventingSection;
        auto& e = s.eventing;
        visit(k, "EventNumber", e.eventNumber, BoolRule{false});
        visit(k, "EventFilename", e.eventFilename, BoolRule{false});
        visit(k, "EventLine", e.eventLine, BoolRule{false});
        visit(k, "EventPosition", e.eventPosition, BoolRule{false});
        visit(k, "EventSpeed", e.eventSpeed, BoolRule{false});
        visit(k, "EventHeading", e.eventHeading, BoolRule{false});
        visit(k, "EventTime", e.eventTime, BoolRule{true});
        visit(k, "EventMinutes", e.eventMinutes, IntRule{1});
        visit(k, "EventingModeIdx", e.eventingModeIdx, IntRule{0});
    }
    {
        constexpr std::string_view k = kWindowSection;
        auto& w = s.window;
        visit(k, "Theme (0=day,1=dusk,2=night)", w.theme, IntRule{0});
        visit(k, "Link Silence Amber (s)", w.linkSilenceAmberS, IntRule{5});
        visit(k, "Link Silence Red (s)", w.linkSilenceRedS, IntRule{15});
        visit(k, "Bottom Lost Amber (s)", w.bottomLostAmberS, IntRule{5});
        visit(k, "Bottom Lost Red (s)", w.bottomLostRedS, IntRule{15});
        visit(k, "Recording Time Left Amber (min)", w.recordTimeLeftAmberMin, IntRule{60});
        visit(k, "Recording Time Left Red (min)", w.recordTimeLeftRedMin, IntRule{15});
    }
}

}  // namespace

Settings::Settings() {
    ForEachKey(*this, [](std::string_view, std::string_view, auto& field, const auto& rule) {
        field = rule.defaultValue;
    });
}

Settings LoadSettings(const SettingsStore& store, const DataLoggingEnvironment& environment) {
    Settings settings;
    ForEachKey(settings, [&store](std::string_view section, std::string_view key, auto& field,
                                  const auto& rule) {
        if (const auto text = store.Read(section, key)) {
            if (auto value = rule.Parse(*text)) {
                field = std::move(*value);
            }
        }
    });
    std::string& path = settings.configuration.dataLoggingPath;
    path = ResolveDataLoggingPath(path.empty() ? std::nullopt : std::optional<std::string>(path),
                                  environment.programFolder, environment.homeFolder,
                                  environment.isWritable);
    return settings;
}

void SaveSettings(const Settings& settings, SettingsStore& store) {
    ForEachKey(settings,
               [&store](std::string_view section, std::string_view key, const auto& field,
                        const auto& rule) { store.Write(section, key, rule.Format(field)); });
}

std::vector<SettingKeyInfo> SettingKeys() {
    std::vector<SettingKeyInfo> keys;
    const Settings defaults;
    ForEachKey(defaults, [&keys](std::string_view section, std::string_view key, const auto&,
                                 const auto& rule) {
        keys.push_back({section, key, rule.Format(rule.defaultValue)});
    });
    return keys;
}

}  // namespace kavrel
