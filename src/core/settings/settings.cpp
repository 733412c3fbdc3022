#include "core/settings/settings.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <span>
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

// An integer key: any value inside [min, max] or listed in oneOf.
struct IntRule {
    int defaultValue;
    int min = INT_MIN;
    int max = INT_MAX;
    std::span<const int> oneOf{};

    bool Allows(int value) const {
        if (value >= min && value <= max) {
            return true;
        }
        for (const int allowed : oneOf) {
            if (value == allowed) {
                return true;
            }
        }
        return false;
    }
    std::optional<int> Parse(std::string_view text) const {
        const auto value = ParseInt(text);
        if (!value || !Allows(*value)) {
            return std::nullopt;
        }
        return value;
    }
    std::string Format(int value) const { return std::to_string(value); }
};

constexpr IntRule Any(int defaultValue) {
    return IntRule{defaultValue};
}
constexpr IntRule Range(int defaultValue, int min, int max) {
    return IntRule{defaultValue, min, max};
}
constexpr IntRule OneOf(int defaultValue, std::span<const int> values) {
    return IntRule{defaultValue, 1, 0, values};  // empty range: only the listed values
}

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
struct RealRule {
    double defaultValue;
    double min;  // exclusive
    double max;  // inclusive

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
        // as 1.000000 and read back different, and 0.0000001 saved as a
        // zero that the next load refuses.
        const std::string saved = Format(value);
        std::from_chars(saved.data(), saved.data() + saved.size(), value);
        if (value <= min || value > max) return std::nullopt;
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
// the field that holds it, its default and the values it may take. A stored
// value outside those values reads as the default.

constexpr std::array kBaudRates{4800, 9600, 19200, 38400};
constexpr std::array kDataBits{7, 8};
constexpr std::array kStopBits{0, 2};  // 0 one stop bit, 2 two
constexpr std::array kZoomModes{0, 2, 3, 4};
constexpr std::array kAutoGain{98};  // the "Auto" entry of the gain list

constexpr int kMaxPortIndex = 255;
constexpr int kMaxColor = 0xFFFFFF;
constexpr double kMaxUnitsScalar = 1000.0;

constexpr std::string_view kDataLoggingPathKey = "Data Logging Path";

// The port keys of "Nav IO" and "Event IO", which share names and defaults.
template <class Port, class Visit>
void VisitSerialIo(std::string_view section, Port& port, Visit& visit) {
    visit(section, "Enable Serial IO", port.enableSerialIo, BoolRule{false});
    visit(section, "Port Index", port.portIndex, Range(-1, -1, kMaxPortIndex));
    visit(section, "Port Name", port.portName, TextRule{"", NoControlCharacters});
    visit(section, "Baud Rate", port.baudRate, OneOf(4800, kBaudRates));
    visit(section, "Data Bits", port.dataBits, OneOf(8, kDataBits));
    visit(section, "Stop Bits", port.stopBits, OneOf(0, kStopBits));
    visit(section, "Parity", port.parity, Range(0, 0, 2));
}

// S is Settings or const Settings; visit(section, key, field, rule).
template <class S, class Visit>
void ForEachKey(S& s, Visit&& visit) {
    {
        constexpr std::string_view k = kNavIoSection;
        auto& nav = s.navIo;
        visit(k, "NMEA POS Sentence (0=RMC,1=GGA,2=GLL)", nav.posSentence, Range(0, 0, 2));
        // The legend says HDM, but the choices are RMC, HDT, VHW and VTG.
        visit(k, "NMEA HDG Sentence (0=RMC,1=HDM,2=VHW)", nav.hdgSentence, Range(0, 0, 3));
        VisitSerialIo(k, nav.port, visit);
        visit(k, "Position Format", nav.positionFormat, Any(1));  // unknown layouts print radians
        visit(k, "Position Decimal Places", nav.positionDecimalPlaces, Range(5, 0, 9));
        visit(k, "Enable GPS Time Sync", nav.enableGpsTimeSync, BoolRule{false});
        visit(k, "NMEA Depth Out", nav.nmeaDepthOut, Range(0, 0, 4));
    }
    VisitSerialIo(kEventIoSection, s.eventIo, visit);
    {
        constexpr std::string_view k = kSonarIoSection;
        auto& sonar = s.sonarIo;
        visit(k, "Enable Serial IO", sonar.enableSerialIo, BoolRule{true});
        visit(k, "Port Index", sonar.portIndex, Range(0, -1, kMaxPortIndex));
        visit(k, "Port Name", sonar.portName, TextRule{"", NoControlCharacters});
        visit(k, "bEnableGUIZoom", sonar.enableGuiZoom, BoolRule{false});
        visit(k, "bLockZoomToBottomTracker", sonar.lockZoomToBottomTracker, BoolRule{false});
        // The mode command's fields are the sensor's codes; only those with
        // known choices are checked.
        visit(k, "103 ClutterSize", sonar.clutterSize, Range(0, 0, 9));
        visit(k, "103 DisplaySize", sonar.displaySize, Any(0));
        visit(k, "103 PingMode", sonar.pingMode, Any(1));
        visit(k, "103 ZoomMode", sonar.zoomMode, OneOf(0, kZoomModes));
        visit(k, "103 MarkerZoomDepth", sonar.markerZoomDepth, Any(0));
        visit(k, "103 MagnificationFactor", sonar.magnificationFactor, Any(1));
    }
    {
        constexpr std::string_view k = kSonarConfigurationSection;
        auto& config = s.sonarConfiguration;
        visit(k, "104 Units", config.units, Range(0, 0, 1));
        visit(k, "104 DepthRange", config.depthRange, Any(50));
        // The shift box takes digits only, below 151 m or 451 ft.
        visit(k, "104 DepthOffset", config.depthOffset, Range(0, 0, 450));
        IntRule lowGain = Range(35, 0, 75);
        lowGain.oneOf = kAutoGain;
        visit(k, "104 LowFreqGain", config.lowFreqGain, lowGain);
        visit(k, "104 HighFreqGain", config.highFreqGain, Any(35));
        visit(k, "Units Scalar", config.unitsScalar, RealRule{1.0, 0.0, kMaxUnitsScalar});
        visit(k, "Max Ping Rate", config.maxPingRate, Range(10, 1, 10));
    }
    {
        constexpr std::string_view k = kConfigurationSection;
        auto& c = s.configuration;
        visit(k, "Contrast Lower Clip", c.contrastLowerClip, Any(0));
        visit(k, "Contrast Upper Clip", c.contrastUpperClip, Any(255));
        // Indices above 4 build the custom palette; negative ones are refused.
        visit(k, "Contrast Palette Index", c.contrastPaletteIndex, Range(0, 0, INT_MAX));
        visit(k, "Contrast Palette Invert", c.contrastPaletteInvert, BoolRule{false});
        visit(k, "Custom Palette Start Color", c.customPaletteStartColor,
              Range(65535, 0, kMaxColor));
        visit(k, "Custom Palette End Color", c.customPaletteEndColor, Range(2763429, 0, kMaxColor));
        // Resolved against the program's and the user's folders at load.
        visit(k, kDataLoggingPathKey, c.dataLoggingPath,
              TextRule{"", UsableFolderOrEmpty, EnsureTrailingSeparator});
        visit(k, "Automatic File Size (MB)", c.automaticFileSizeMb, Range(10, 1, 100));
        visit(k, "Enable Automatic File Size", c.enableAutomaticFileSize, BoolRule{false});
        visit(k, "Minimum Disk Space Alarm Threshold (MB)", c.minimumDiskSpaceAlarmThresholdMb,
              Range(10, 0, INT_MAX));
        visit(k, "Replay at end of File", c.replayAtEndOfFile, BoolRule{false});
        visit(k, "Distance Units", c.distanceUnits, Any(0));
        visit(k, "Time Reference (0=local, 1=UTC)", c.timeReference, Range(1, 0, 1));
        visit(k, "Display Mode 0=raster;1=wiggle", c.displayMode, Range(0, 0, 1));
    }
    {
        constexpr std::string_view k = kTrcSection;
        auto& trc = s.trc;
        visit(k, "Thermal Printer Type", trc.thermalPrinterType, Range(0, 0, 2));
        visit(k, "Thermal Printer Enabled", trc.thermalPrinterEnabled, BoolRule{false});
        visit(k, "Thermal Printer Flip Raster", trc.flipRaster, BoolRule{false});
        visit(k, "Thermal Printer Relax Busy Line Monitor", trc.relaxBusyLineMonitor,
              BoolRule{true});
        visit(k, "Thermal Printer Invert Raster", trc.invertRaster, BoolRule{false});
        visit(k, "Thermal Printer Raster Repeat", trc.rasterRepeat, Range(1, 1, 10));
        visit(k, "Thermal Printer Scale Line Interval", trc.scaleLineInterval,
              Range(2000, 200, 5000));
        visit(k, "Thermal Printer Scale Lines", trc.scaleLines, BoolRule{true});
        visit(k, "Thermal Printer Print Text Transparently", trc.printTextTransparently,
              BoolRule{false});
        visit(k, "Thermal Printer Print Zoom Data", trc.printZoomData, BoolRule{false});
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
        // The period in seconds (minutes x 60) must fit an int.
        visit(k, "EventMinutes", e.eventMinutes, Range(1, 0, INT_MAX / 60));
        visit(k, "EventingModeIdx", e.eventingModeIdx, Range(0, 0, 1));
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
