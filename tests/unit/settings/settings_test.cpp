/*
 * Tests LoadSettings and SaveSettings against an in-memory store. An empty store loads every
 * default and saves the full profile with each key once. Settings with every field changed survive
 * a save and a load. Stored text that is numeric but unusual is kept, while text that is no number
 * falls back to the key's default. The data logging folder is checked with a predicate that
 * accepts every folder, so a stored path is used as given; Saved and DefaultText turn settings and
 * the key table into text the cases can compare.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/settings/memory_settings_store.h"

namespace kavrel {
namespace {

using KeyTexts = std::map<MemorySettingsStore::Key, std::string>;

// Every folder counts as writable, so the stored path is kept as it is.
DataLoggingEnvironment AllWritable() {
    // The program folder, a home folder and a predicate that accepts any folder; with nothing
    // stored, the path therefore resolves to the program folder plus separator, as the first-start
    // profile expects.
    return {"/opt/kavrel", "/home/surveyor", [](const std::string&) { return true; }};
}

// Saves into a fresh store and returns its map, so a comparison sees exactly the keys one save
// writes and nothing from earlier writes.
KeyTexts Saved(const Settings& settings) {
    MemorySettingsStore store;
    SaveSettings(settings, store);
    return store.Values();
}

// Looks the pair up in SettingKeys. An unknown pair fails the running test but returns an empty
// string, so the caller's comparison still runs.
std::string DefaultText(std::string_view section, std::string_view key) {
    for (const auto& info : SettingKeys()) {
        if (info.section == section && info.key == key) {
            return info.defaultText;
        }
    }
    ADD_FAILURE() << "no key " << section << " / " << key;
    return {};
}

// The profile as a first start writes it: every section, exact key name and
// default as the profile has always held them, plus the device name keys.
const KeyTexts kFirstStartProfile = {
    {{"Nav IO", "NMEA POS Sentence (0=RMC,1=GGA,2=GLL)"}, "0"},
    {{"Nav IO", "NMEA HDG Sentence (0=RMC,1=HDM,2=VHW)"}, "0"},
    {{"Nav IO", "Enable Serial IO"}, "0"},
    {{"Nav IO", "Port Index"}, "-1"},
    {{"Nav IO", "Port Name"}, ""},
    {{"Nav IO", "Baud Rate"}, "4800"},
    {{"Nav IO", "Data Bits"}, "8"},
    {{"Nav IO", "Stop Bits"}, "0"},
    {{"Nav IO", "Parity"}, "0"},
    {{"Nav IO", "Position Format"}, "1"},
    {{"Nav IO", "Position Decimal Places"}, "5"},
    {{"Nav IO", "Enable GPS Time Sync"}, "0"},
    {{"Nav IO", "NMEA Depth Out"}, "0"},
    {{"Event IO", "Enable Serial IO"}, "0"},
    {{"Event IO", "Port Index"}, "-1"},
    {{"Event IO", "Port Name"}, ""},
    {{"Event IO", "Baud Rate"}, "4800"},
    {{"Event IO", "Data Bits"}, "8"},
    {{"Event IO", "Stop Bits"}, "0"},
    {{"Event IO", "Parity"}, "0"},
    {{"Sonar IO", "Enable Serial IO"}, "1"},
    {{"Sonar IO", "Port Index"}, "0"},
    {{"Sonar IO", "Port Name"}, ""},
    {{"Sonar IO", "bEnableGUIZoom"}, "0"},
    {{"Sonar IO", "bLockZoomToBottomTracker"}, "0"},
    {{"Sonar IO", "Resume Pinging After Sensor Restart"}, "1"},
    {{"Sonar IO", "103 ClutterSize"}, "0"},
    {{"Sonar IO", "103 DisplaySize"}, "0"},
    {{"Sonar IO", "103 PingMode"}, "1"},
    {{"Sonar IO", "103 ZoomMode"}, "0"},
    {{"Sonar IO", "103 MarkerZoomDepth"}, "0"},
    {{"Sonar IO", "103 MagnificationFactor"}, "1"},
    {{"Sonar Configuration", "104 Units"}, "0"},
    {{"Sonar Configuration", "104 DepthRange"}, "50"},
    {{"Sonar Configuration", "104 DepthOffset"}, "0"},
    {{"Sonar Configuration", "104 LowFreqGain"}, "35"},
    {{"Sonar Configuration", "104 HighFreqGain"}, "35"},
    {{"Sonar Configuration", "Units Scalar"}, "1.000000"},
    {{"Sonar Configuration", "Max Ping Rate"}, "10"},
    {{"Configuration", "Contrast Lower Clip"}, "0"},
    {{"Configuration", "Contrast Upper Clip"}, "255"},
    {{"Configuration", "Contrast Palette Index"}, "0"},
    {{"Configuration", "Contrast Palette Invert"}, "0"},
    {{"Configuration", "Custom Palette Start Color"}, "65535"},
    {{"Configuration", "Custom Palette End Color"}, "2763429"},
    {{"Configuration", "Data Logging Path"}, "/opt/kavrel/"},
    {{"Configuration", "Automatic File Size (MB)"}, "10"},
    {{"Configuration", "Enable Automatic File Size"}, "0"},
    {{"Configuration", "Minimum Disk Space Alarm Threshold (MB)"}, "10"},
    {{"Configuration", "Replay at end of File"}, "0"},
    {{"Configuration", "Distance Units"}, "0"},
    {{"Configuration", "Time Reference (0=local, 1=UTC)"}, "1"},
    {{"Configuration", "Display Mode 0=raster;1=wiggle"}, "0"},
    {{"TRC", "Thermal Printer Type"}, "0"},
    {{"TRC", "Thermal Printer Enabled"}, "0"},
    {{"TRC", "Thermal Printer Flip Raster"}, "0"},
    {{"TRC", "Thermal Printer Relax Busy Line Monitor"}, "1"},
    {{"TRC", "Thermal Printer Invert Raster"}, "0"},
    {{"TRC", "Thermal Printer Raster Repeat"}, "1"},
    {{"TRC", "Thermal Printer Scale Line Interval"}, "2000"},
    {{"TRC", "Thermal Printer Scale Lines"}, "1"},
    {{"TRC", "Thermal Printer Print Text Transparently"}, "0"},
    {{"TRC", "Thermal Printer Print Zoom Data"}, "0"},
    {{"TRC", "Thermal Printer Device"}, "roll"},
    {{"Eventing", "EventNumber"}, "0"},
    {{"Eventing", "EventFilename"}, "0"},
    {{"Eventing", "EventLine"}, "0"},
    {{"Eventing", "EventPosition"}, "0"},
    {{"Eventing", "EventSpeed"}, "0"},
    {{"Eventing", "EventHeading"}, "0"},
    {{"Eventing", "EventTime"}, "1"},
    {{"Eventing", "EventMinutes"}, "1"},
    {{"Eventing", "EventingModeIdx"}, "0"},
    {{"Window", "Theme (0=day,1=dusk,2=night)"}, "0"},
    {{"Window", "Link Silence Amber (s)"}, "5"},
    {{"Window", "Link Silence Red (s)"}, "15"},
    {{"Window", "Bottom Lost Amber (s)"}, "5"},
    {{"Window", "Bottom Lost Red (s)"}, "15"},
    {{"Window", "Recording Time Left Amber (min)"}, "60"},
    {{"Window", "Recording Time Left Red (min)"}, "15"},
};

TEST(Settings, FirstStartWithEmptyProfileUsesEveryDefault) {
    const MemorySettingsStore empty;
    const Settings loaded = LoadSettings(empty, AllWritable());

    // The whole profile must match, so a missing, extra or renamed key, or a changed default text,
    // fails here.
    EXPECT_EQ(Saved(loaded), kFirstStartProfile);
    // Each key is listed once: no key is written twice by one save.
    const auto keys = SettingKeys();
    // Pairs rather than key names, because names such as Enable Serial IO and Port Index repeat
    // across the IO sections.
    std::set<std::pair<std::string_view, std::string_view>> distinct;
    for (const auto& info : keys) {
        distinct.insert({info.section, info.key});
    }
    EXPECT_EQ(keys.size(), distinct.size());
    // With the pairs distinct, equal counts mean the key table lists exactly as many keys as one
    // save writes, so no table entry shares a key or is skipped.
    EXPECT_EQ(keys.size(), kFirstStartProfile.size());

    // A fresh object holds the same defaults (its folder is resolved only at load).
    Settings fresh;
    // The path the load produced from /opt/kavrel is copied in, so the comparison covers every
    // other field of a default object.
    fresh.configuration.dataLoggingPath = "/opt/kavrel/";
    EXPECT_EQ(fresh, loaded);
}

// Every field set to a valid value other than its default.
Settings EveryFieldChanged() {
    // Every value here must differ from its key's default text, or the per-key check in
    // EveryKeySurvivesSaveAndLoad fails; depthRange 0, for example, differs from the default of
    // 50.
    Settings s;
    auto& nav = s.navIo;
    nav.posSentence = 2;
    nav.hdgSentence = 3;
    // Filled by position, so the values follow the member order of the port struct.
    nav.port = {true, 3, "/dev/ttyUSB1", 38400, 7, 2, 2};
    nav.positionFormat = 11;
    nav.positionDecimalPlaces = 9;
    nav.enableGpsTimeSync = true;
    nav.nmeaDepthOut = 4;
    s.eventIo = {true, 5, "/dev/serial/by-id/usb-event-if00", 9600, 7, 2, 1};
    auto& sonar = s.sonarIo;
    sonar.enableSerialIo = false;
    // The sonar defaults are serial IO on and port index 0, so false and -1 are the changed values
    // here.
    sonar.portIndex = -1;
    sonar.portName = "/dev/ttyACM0";
    sonar.enableGuiZoom = true;
    sonar.lockZoomToBottomTracker = true;
    sonar.resumePingingAfterRestart = false;
    sonar.clutterSize = 9;
    sonar.displaySize = 2;
    sonar.pingMode = 3;
    sonar.zoomMode = 4;
    sonar.markerZoomDepth = 17;
    sonar.magnificationFactor = 40;
    auto& config = s.sonarConfiguration;
    config.units = 1;
    config.depthRange = 0;
    config.depthOffset = 450;
    config.lowFreqGain = 98;
    config.highFreqGain = 20;
    // Has no more than six decimals, so the six-decimal saved text gives back exactly this double
    // and the final equality holds.
    config.unitsScalar = 0.410505;
    config.maxPingRate = 1;
    auto& c = s.configuration;
    c.contrastLowerClip = 12;
    c.contrastUpperClip = 200;
    c.contrastPaletteIndex = 4;
    c.contrastPaletteInvert = true;
    // Black and white, both differing from the defaults 65535 and 2763429.
    c.customPaletteStartColor = 0x000000;
    c.customPaletteEndColor = 0xFFFFFF;
    // The path contains a space and already ends in a separator, so the saved text is the same
    // string and an all-writable load returns it unchanged.
    c.dataLoggingPath = "/data/survey 7/";
    c.automaticFileSizeMb = 100;
    c.enableAutomaticFileSize = true;
    c.minimumDiskSpaceAlarmThresholdMb = 500;
    c.replayAtEndOfFile = true;
    c.distanceUnits = 1;
    c.timeReference = 0;
    c.displayMode = 1;
    auto& trc = s.trc;
    trc.thermalPrinterType = 2;
    trc.thermalPrinterEnabled = true;
    trc.flipRaster = true;
    trc.relaxBusyLineMonitor = false;
    trc.invertRaster = true;
    trc.rasterRepeat = 10;
    trc.scaleLineInterval = 200;
    trc.scaleLines = false;
    trc.printTextTransparently = true;
    trc.printZoomData = true;
    trc.thermalPrinterDevice = "/dev/parport1";
    auto& e = s.eventing;
    e.eventNumber = true;
    e.eventFilename = true;
    e.eventLine = true;
    e.eventPosition = true;
    e.eventSpeed = true;
    e.eventHeading = true;
    e.eventTime = false;
    e.eventMinutes = 5;
    e.eventingModeIdx = 1;
    auto& w = s.window;
    w.theme = 2;
    w.linkSilenceAmberS = 3;
    w.linkSilenceRedS = 30;
    w.bottomLostAmberS = 4;
    w.bottomLostRedS = 20;
    w.recordTimeLeftAmberMin = 120;
    w.recordTimeLeftRedMin = 5;
    return s;
}

TEST(Settings, EveryKeySurvivesSaveAndLoad) {
    const Settings changed = EveryFieldChanged();
    MemorySettingsStore store;
    SaveSettings(changed, store);

    // Each key carries its own field: none is left at its default text.
    for (const auto& [key, text] : store.Values()) {
        // A key whose text equals its default would mean the field never reached that key, or that
        // two keys read the same field.
        EXPECT_NE(text, DefaultText(key.first, key.second)) << key.first << " / " << key.second;
    }
    // Loading must restore every field; AllWritable keeps the saved logging folder as it is.
    EXPECT_EQ(LoadSettings(store, AllWritable()), changed);
}

TEST(Settings, UnitsScalarIsStoredWithSixDecimals) {
    Settings s;
    s.sonarConfiguration.unitsScalar = 1.3468013468013467;  // ms per metre, two-way at 1485 m/s
    MemorySettingsStore store;
    SaveSettings(s, store);
    // The save rounds to six decimals, so 1.3468013468013467 becomes 1.346801.
    EXPECT_EQ(store.Read("Sonar Configuration", "Units Scalar"), "1.346801");
    // Compared exactly: the load gives the double nearest the saved text, the same one the literal
    // 1.346801 gives.
    EXPECT_EQ(LoadSettings(store, AllWritable()).sonarConfiguration.unitsScalar, 1.346801);

    // A value with more decimals is read as it will be saved, so a load
    // after a save gives the same settings (found by fuzzing).
    store.Write("Sonar Configuration", "Units Scalar", "1.000000104");
    const Settings loaded = LoadSettings(store, AllWritable());
    // 1.000000104 rounds to 1.000000 at six decimals, and the load already yields 1.0 rather than
    // the longer stored value.
    EXPECT_EQ(loaded.sonarConfiguration.unitsScalar, 1.0);
    MemorySettingsStore saved;
    SaveSettings(loaded, saved);
    EXPECT_EQ(LoadSettings(saved, AllWritable()), loaded);
}

TEST(Settings, ReplayAtEndOfFileReadsAndWritesZeroOrOne) {
    MemorySettingsStore store;
    // Any non-zero number loads as true; the next save writes the form 1.
    store.Write("Configuration", "Replay at end of File", "5");
    const Settings loaded = LoadSettings(store, AllWritable());
    EXPECT_TRUE(loaded.configuration.replayAtEndOfFile);
    SaveSettings(loaded, store);
    EXPECT_EQ(store.Read("Configuration", "Replay at end of File"), "1");
}

TEST(Settings, DataLoggingPathIsSavedWithTrailingSeparator) {
    Settings s;
    s.configuration.dataLoggingPath = "/data/survey";
    // The field had no separator and the saved text gains one; Saved takes the settings by const
    // reference, so s itself is left as set.
    EXPECT_EQ(Saved(s).at({"Configuration", "Data Logging Path"}), "/data/survey/");
}

// One stored text for a single key, and the text the next save must write back for that key.
struct StoredCase {
    const char* section;
    const char* key;
    const char* stored;
    const char* savedAs;  // nullptr: the key's default
};

// What a hand-edited profile, an older or another program may hold. A number
// is used as stored even where the dialogs would not offer it, and the next
// save writes it back unchanged; only text that is no number falls back to
// the default (and a port name with control characters, which cannot name a
// device).
TEST(Settings, StoredValuesAreKeptAsStored) {
    // Traced examples: 99999999999 exceeds int and 1.5 is no integer, so both fall back to the
    // depth range default 50. " 9600 " and "+7" are read as numbers and written in plain form.
    // Enable Serial IO "-1" is non-zero, so it loads true and saves as 1.
    const StoredCase cases[] = {
        // no number where a number belongs
        {"Nav IO", "Baud Rate", "fast", nullptr},
        {"Nav IO", "Port Index", "", nullptr},
        {"Nav IO", "Port Index", "3x", nullptr},
        {"Sonar Configuration", "104 DepthRange", "99999999999", nullptr},  // no int
        {"Sonar Configuration", "104 DepthRange", "1.5", nullptr},
        {"Eventing", "EventTime", "yes", nullptr},
        {"Sonar Configuration", "Units Scalar", "nan", nullptr},
        {"Sonar Configuration", "Units Scalar", "inf", nullptr},
        {"Sonar Configuration", "Units Scalar", "1,346801", nullptr},
        {"Sonar IO", "Port Name", "/dev/ttyUSB0\n", nullptr},
        // outside what the dialogs offer: kept
        {"Nav IO", "Baud Rate", "115200", "115200"},
        {"Event IO", "Baud Rate", "2400", "2400"},
        {"Nav IO", "Data Bits", "6", "6"},
        {"Event IO", "Stop Bits", "1", "1"},
        {"Event IO", "Parity", "3", "3"},
        {"Nav IO", "Port Index", "-2", "-2"},
        {"Sonar IO", "Port Index", "256", "256"},
        {"Nav IO", "NMEA HDG Sentence (0=RMC,1=HDM,2=VHW)", "4", "4"},
        {"Nav IO", "Position Decimal Places", "12", "12"},
        {"Nav IO", "NMEA Depth Out", "5", "5"},
        {"Sonar IO", "103 ClutterSize", "10", "10"},
        {"Sonar IO", "103 ZoomMode", "1", "1"},
        {"Sonar Configuration", "104 Units", "2", "2"},
        {"Sonar Configuration", "104 DepthOffset", "451", "451"},
        {"Sonar Configuration", "104 LowFreqGain", "76", "76"},
        {"Sonar Configuration", "Max Ping Rate", "0", "0"},
        {"Sonar Configuration", "Units Scalar", "0", "0.000000"},
        {"Sonar Configuration", "Units Scalar", "-1.0", "-1.000000"},
        {"Configuration", "Contrast Palette Index", "-1", "-1"},
        {"Configuration", "Custom Palette End Color", "16777216", "16777216"},
        {"Configuration", "Automatic File Size (MB)", "0", "0"},
        {"Configuration", "Automatic File Size (MB)", "101", "101"},
        {"Configuration", "Minimum Disk Space Alarm Threshold (MB)", "-5", "-5"},
        {"Configuration", "Time Reference (0=local, 1=UTC)", "2", "2"},
        {"TRC", "Thermal Printer Type", "3", "3"},
        {"TRC", "Thermal Printer Raster Repeat", "11", "11"},
        {"TRC", "Thermal Printer Scale Line Interval", "199", "199"},
        {"Eventing", "EventMinutes", "-1", "-1"},
        {"Eventing", "EventMinutes", "35791395", "35791395"},
        // kept, in the form they are written back
        {"Nav IO", "Baud Rate", " 9600 ", "9600"},
        {"Nav IO", "Data Bits", "+7", "7"},
        {"Nav IO", "Enable Serial IO", "-1", "1"},
        {"Sonar Configuration", "Units Scalar", "1.3468013468", "1.346801"},
        {"Event IO", "Port Name", "/dev/serial/by-id/usb-x if00", "/dev/serial/by-id/usb-x if00"},
    };
    for (const auto& c : cases) {
        MemorySettingsStore store;
        // Only this key is written, so every other key loads its default.
        store.Write(c.section, c.key, c.stored);
        const Settings loaded = LoadSettings(store, AllWritable());
        const KeyTexts saved = Saved(loaded);
        // A null savedAs expects the key's default text from the key table.
        const std::string expected = c.savedAs ? c.savedAs : DefaultText(c.section, c.key);
        EXPECT_EQ(saved.at({c.section, c.key}), expected)
            << c.section << " / " << c.key << " stored as \"" << c.stored << "\"";
        // Loading what was saved and saving again changes nothing more.
        MemorySettingsStore again;
        // Saving the loaded settings again, loading that and saving once more must give the same
        // map as the first save, so no value keeps drifting.
        SaveSettings(loaded, again);
        EXPECT_EQ(Saved(LoadSettings(again, AllWritable())), saved) << c.section << " / " << c.key;
    }

    // The value read is the number stored, not a nearby offered one.
    MemorySettingsStore store;
    // Both are read as the very numbers stored; nothing moves them to an allowed value.
    store.Write("Nav IO", "Baud Rate", "115200");
    store.Write("Sonar Configuration", "Units Scalar", "-1.0");
    const Settings loaded = LoadSettings(store, AllWritable());
    EXPECT_EQ(loaded.navIo.port.baudRate, 115200);
    EXPECT_EQ(loaded.sonarConfiguration.unitsScalar, -1.0);
}

}  // namespace
}  // namespace kavrel
