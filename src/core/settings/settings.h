#pragma once
// Every persistent setting of the program, by profile section.
//
// The key names, types and defaults are described once, in the key table of
// settings.cpp, which drives the defaults, LoadSettings and SaveSettings. A
// Settings object starts with the defaults of that table (the section structs
// on their own are only zeroed); a key missing from the store or unparseable
// reads as its default. A number outside the values its dialog offers (noted
// beside the fields below) is kept as stored and written back unchanged; the
// code that uses it as an index, divisor or size bounds it there.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings_store.h"

namespace kavrel {

inline constexpr std::string_view kNavIoSection = "Nav IO";
inline constexpr std::string_view kEventIoSection = "Event IO";
inline constexpr std::string_view kSonarIoSection = "Sonar IO";
inline constexpr std::string_view kSonarConfigurationSection = "Sonar Configuration";
inline constexpr std::string_view kConfigurationSection = "Configuration";
inline constexpr std::string_view kTrcSection = "TRC";
// "Thermal Printer Device" naming the paper-roll file back end.
inline constexpr std::string_view kPaperRollDevice = "roll";
inline constexpr std::string_view kEventingSection = "Eventing";
inline constexpr std::string_view kWindowSection = "Window";

// Port keys shared by the NMEA and the external event port.
struct SerialIoSettings {
    bool enableSerialIo{};
    int portIndex{};       // zero-based COM index; -1 none
    std::string portName;  // device name (e.g. /dev/ttyUSB0); empty: use portIndex
    int baudRate{};        // 4800, 9600, 19200 or 38400
    int dataBits{};        // 7 or 8
    int stopBits{};        // 0 one stop bit, 2 two stop bits
    int parity{};          // 0 none, 1 odd, 2 even

    friend bool operator==(const SerialIoSettings&, const SerialIoSettings&) = default;
};

struct NavIoSettings {
    int posSentence{};  // 0 RMC, 1 GGA, 2 GLL
    int hdgSentence{};  // 0 RMC, 1 HDT, 2 VHW, 3 VTG
    SerialIoSettings port;
    int positionFormat{};         // layout index of the position texts
    int positionDecimalPlaces{};  // 0..9
    bool enableGpsTimeSync{};
    int nmeaDepthOut{};  // 0 off, 1 DPT, 2 DBT, 3 PMC, 4 ZANT

    friend bool operator==(const NavIoSettings&, const NavIoSettings&) = default;
};

// The sensor port and the display options kept beside it.
struct SonarIoSettings {
    bool enableSerialIo{};
    int portIndex{};
    std::string portName;
    bool enableGuiZoom{};
    bool lockZoomToBottomTracker{};
    // A sensor that restarts (power cut, a lost link that comes back) while
    // the program was pinging is started again once it is idle.
    bool resumePingingAfterRestart{};
    // Fields of the mode command (102).
    int clutterSize{};  // 0..9
    int displaySize{};
    int pingMode{};
    int zoomMode{};  // 0 normal, 2 bottom, 3 marker, 4 bottom lock
    int markerZoomDepth{};
    int magnificationFactor{};

    friend bool operator==(const SonarIoSettings&, const SonarIoSettings&) = default;
};

// Fields of the configuration command (104) and the ping rate (108).
struct SonarConfigurationSettings {
    int units{};       // 0 metres, 1 feet
    int depthRange{};  // 0 automatic
    int depthOffset{};
    int lowFreqGain{};     // 0..75 dB, 98 automatic
    int highFreqGain{};    // tenths of a dB, 0..20
    double unitsScalar{};  // display factor on depths: 1.0, or two-way travel time in ms
    int maxPingRate{};     // 1..10

    friend bool operator==(const SonarConfigurationSettings&,
                           const SonarConfigurationSettings&) = default;
};

struct ConfigurationSettings {
    int contrastLowerClip{};
    int contrastUpperClip{};
    int contrastPaletteIndex{};  // 0 Gray, 1 Ocean, 2 Rainbow, 3 Blue, 4 Custom
    bool contrastPaletteInvert{};
    int customPaletteStartColor{};  // 0x00BBGGRR
    int customPaletteEndColor{};    // 0x00BBGGRR
    std::string dataLoggingPath;    // absolute, ends with the path separator
    int automaticFileSizeMb{};      // 1..100
    bool enableAutomaticFileSize{};
    int minimumDiskSpaceAlarmThresholdMb{};
    bool replayAtEndOfFile{};
    int distanceUnits{};
    int timeReference{};  // 0 local, 1 UTC
    int displayMode{};    // 0 raster, 1 wiggle

    friend bool operator==(const ConfigurationSettings&, const ConfigurationSettings&) = default;
};

// The thermal recorder.
struct TrcSettings {
    int thermalPrinterType{};  // model index 0..2
    bool thermalPrinterEnabled{};
    bool flipRaster{};
    bool relaxBusyLineMonitor{};
    bool invertRaster{};
    int rasterRepeat{};       // 1..10
    int scaleLineInterval{};  // pings between range marks, 200..5000
    bool scaleLines{};
    bool printTextTransparently{};
    bool printZoomData{};
    // Where printed lines go: kPaperRollDevice, or a parallel port device
    // such as /dev/parport0.
    std::string thermalPrinterDevice;

    friend bool operator==(const TrcSettings&, const TrcSettings&) = default;
};

// What an event mark's text holds, and periodic marks.
struct EventingSettings {
    bool eventNumber{};    // the depth
    bool eventFilename{};  // the record file name
    bool eventLine{};      // the range
    bool eventPosition{};
    bool eventSpeed{};
    bool eventHeading{};
    bool eventTime{};
    int eventMinutes{};     // period of periodic marks; 0 counts as 1
    int eventingModeIdx{};  // 0 manual only, 1 periodic

    friend bool operator==(const EventingSettings&, const EventingSettings&) = default;
};

// The main window: its theme and when the status strip turns amber and red.
struct WindowSettings {
    int theme{};              // 0 day, 1 dusk, 2 night
    int linkSilenceAmberS{};  // no data from a pinging sensor for this long
    int linkSilenceRedS{};
    int bottomLostAmberS{};  // depth 0 while pinging for this long
    int bottomLostRedS{};
    int recordTimeLeftAmberMin{};  // disk full in less than this at the current rate
    int recordTimeLeftRedMin{};

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

struct Settings {
    Settings();  // every key at its default

    NavIoSettings navIo;
    SerialIoSettings eventIo;
    SonarIoSettings sonarIo;
    SonarConfigurationSettings sonarConfiguration;
    ConfigurationSettings configuration;
    TrcSettings trc;
    EventingSettings eventing;
    WindowSettings window;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// What the data logging folder is resolved against at load.
struct DataLoggingEnvironment {
    std::string programFolder;                           // folder of the program's executable
    std::string homeFolder;                              // the user's documents folder (else home)
    std::function<bool(const std::string&)> isWritable;  // TestFolderWritable when empty
};

// Reads every key; a missing or unparseable value gives the key's default. The data
// logging folder is then resolved with ResolveDataLoggingPath.
Settings LoadSettings(const SettingsStore& store, const DataLoggingEnvironment& environment);

// Writes every key. Cheap enough to call after each change.
void SaveSettings(const Settings& settings, SettingsStore& store);

// One row of the key table, for listings and checks.
struct SettingKeyInfo {
    std::string_view section;
    std::string_view key;
    std::string defaultText;  // the default as it is stored; empty for the data logging path
};
std::vector<SettingKeyInfo> SettingKeys();

}  // namespace kavrel
