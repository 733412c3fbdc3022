/*
 * Holds the command texts as compile-time data. TextOf indexes kCommandTexts directly by a
 * MainCommand's value, which is why the rows must follow the enum, and a static_assert at the end
 * checks that order while compiling. Texts that change with the window's state, such as the
 * recording and playback menu texts, and the confirmation questions are separate named constants
 * so the main window can swap them in.
 */
#pragma once
// The texts of the main window's commands: the menu text, the prompt the
// status bar shows while the pointer rests on the item or button, the
// tooltip, the desktop theme's icon name and the key. One row per command,
// kept in the order of MainCommand.

#include <array>

#include "core/session/command_states.h"

namespace kavrel {

// Every field is a string literal. An empty one means the item has none, so readers test the first
// character rather than a null pointer. In menuText, "&" marks the menu mnemonic.
struct CommandText {
    MainCommand command;
    const char* menuText;
    const char* prompt;
    const char* tooltip;
    const char* themeIcon;  // empty: no icon
    const char* shortcut;   // QKeySequence text; empty: none
};

// Both recording texts keep "&R", so the mnemonic stays the same when the main window swaps one
// for the other.
inline constexpr char kStartRecordingText[] = "Start &Recording";
inline constexpr char kStopRecordingText[] = "Stop &Recording";
// The kOpenOrStopPlayback row starts with the open text, and the main window switches to the stop
// text while playback is active.
inline constexpr char kOpenPlaybackText[] = "&Open for Playback...";
inline constexpr char kStopPlaybackMenuText[] = "St&op Playback...";
// Shown as a disabled item in the File menu when the recent-file list is empty.
inline constexpr char kNoRecentFilesText[] = "No Recently Opened Files";
// The status tip and tooltip of the toolbar's own Annotate action, used in place of the kAnnotate
// row's texts.
inline constexpr char kAnnotateToolText[] = "Add text annotation";
inline constexpr char kAnnotateToolTip[] = "Annotate";
// Each question text puts the situation on its first line and the question on its second.
inline constexpr char kQuitWhileRecordingText[] =
    "Recording is in progress.\nStop recording and quit?";
inline constexpr char kOpenWhilePingingText[] =
    "The sensor is pinging.\nStop pinging and replay the file?";
inline constexpr char kPlaybackFinishedText[] =
    "Playback has reached the end of the file.\nResume pinging?";
inline constexpr char kSonarMenuText[] = "&Sonar";

using M = MainCommand;
// The array has exactly kMainCommandCount elements. A row left out would leave the trailing
// elements value-initialized, with command 0 and null strings, and the order check below would
// then fail when compiling. Rows with an empty prompt or tooltip, such as kZoomBottomLock, simply
// get no status tip or tooltip from the main window.
inline constexpr std::array<CommandText, kMainCommandCount> kCommandTexts{{
    {M::kToggleRecording, kStartRecordingText, "Start/Stop data recording", "Toggle Data Recording",
     "media-record", ""},
    {M::kOpenOrStopPlayback, kOpenPlaybackText, "Open an existing playback file",
     "Open playback file", "document-open", "Ctrl+O"},
    {M::kConfigureSonarPort, "Configure &Sonar Port...", "Configure sonar sensor serial port",
     "Configure Sonar", "", ""},
    {M::kConfigureNmea, "Configure &NMEA I/O...", "Configure Serial Port for Navigation Input",
     "Serial Port Setup", "", ""},
    {M::kConfigureEventing, "Configure Eventing...", "Configure Eventing Controls", "Eventing", "",
     ""},
    {M::kConfigurePrinter, "Configure &Thermal Printer...", "Configure thermal printer output",
     "Thermal Printer", "", ""},
    {M::kUserPreferences, "User Preferences...", "Configure personal preferences", "Preferences",
     "", ""},
    {M::kEventMark, "Insert Event Mark", "Add formatted event mark now", "Add Event Mark",
     "bookmark-new", ""},
    {M::kAnnotate, "Insert Annotation...", "Add text annotation now", "Add Text Annotation",
     "insert-text", ""},
    {M::kStartPinging, "Start Pinging", "Starts Pinging on Kavrel", "Start Pinging", "", ""},
    {M::kStopPinging, "Stop Pinging", "Stops Pinging on Kavrel", "Stop Pinging", "", ""},
    {M::kPlay, "Play", "Starts playback", "Play", "media-playback-start", ""},
    {M::kPause, "Pause", "Pauses playback data", "Pause", "media-playback-pause", ""},
    {M::kStopPlayback, "Stop", "Stops playback", "Stop", "media-playback-stop", ""},
    {M::kFastForward, "Fast Forward", "Toggles fast playback of data", "Fast Foward",
     "media-seek-forward", ""},
    {M::kTogglePlaybackZoom, "Toggle Playback Zoom", "Toggle Playback Zoom", "Toggle Playback Zoom",
     "zoom-in", ""},
    {M::kTogglePrinting, "Toggle Printing", "Toggle Thermal Printing On or Off",
     "Toggle TRC Printing", "document-print", ""},
    {M::kRasterView, "&Raster View", "Conventional Raster Sub-bottom View", "Raster", "", ""},
    {M::kWiggleTrace, "&Wiggle Trace", "Display data using amplitude wiggle trace", "Wiggle trace",
     "", ""},
    {M::kGuiZoom, "Enable &GUI Zoom", "Toggle GUI Zoom", "GUI Zoom", "", ""},
    {M::kZoomNormal, "&Normal (No Zoom)", "Set Normal Display Mode", "Normal View", "", ""},
    {M::kZoomBottom, "&Bottom Zoom", "Set Bottom Zoom", "Bottom Zoom", "", ""},
    {M::kZoomBottomLock, "Bottom &Lock Zoom", "", "", "", ""},
    {M::kZoomMarker, "&Marker Zoom", "", "", "", ""},
    {M::kBottomLock, "Bottom Loc&k", "Bottom Lock", "Bottom Lock", "", ""},
    {M::kAdvancedSetup, "Advanced Setup...", "", "", "", "Ctrl+Shift+Alt+F5"},
    {M::kClutterSettings, "Clutter Settings...", "", "", "", "Alt+F7"},
    {M::kSensorStatus, "View Current Sensor State", "View Current Sensor State", "Sensor State", "",
     "Ctrl+Shift+Alt+F8"},
    {M::kAbout, "&About Kavrel...", "Show the program's version and the sensor's versions", "About",
     "help-about", ""},
    {M::kViewManual, "View &Manual", "Opens the Kavrel operator's manual", "Manual",
     "help-contents", "F1"},
    {M::kExit, "E&xit", "Quit the application", "Exit", "application-exit", "Ctrl+Q"},
    {M::kSaveImage, "Save &Image...", "Save the echogram as a picture with depth and time axes",
     "Save Image", "document-save-as", "Ctrl+Shift+S"},
    {M::kHoldView, "&Hold View", "Hold the echogram to look back while pinging goes on",
     "Hold View", "media-playback-pause", "Ctrl+H"},
    {M::kReturnToLive, "Return to &Live", "Show the newest pings again", "Live", "go-last", "End"},
    {M::kGainUp, "&Increase Gain", "Step the DC gain up one item", "Increase Gain", "", "Ctrl+Up"},
    {M::kGainDown, "&Decrease Gain", "Step the DC gain down one item", "Decrease Gain", "",
     "Ctrl+Down"},
    {M::kRangeUp, "Increase R&ange", "Step the depth range up one item", "Increase Range", "",
     "Ctrl+PgDown"},
    {M::kRangeDown, "Decrease Ra&nge", "Step the depth range down one item", "Decrease Range", "",
     "Ctrl+PgUp"},
    {M::kDuskMode, "&Dusk Mode", "Dark window for the evening", "Dusk Mode", "", "Ctrl+Shift+D"},
    {M::kNightMode, "Ni&ght Mode", "Dim red window and echogram for night work", "Night Mode", "",
     "Ctrl+Shift+N"},
}};

// The command's value must be below kMainCommandCount, because the array is indexed by it without
// a check.
constexpr const CommandText& TextOf(MainCommand command) {
    return kCommandTexts[static_cast<std::size_t>(command)];
}

}  // namespace kavrel

namespace kavrel {

// Compares each row's command with the row's index: row 2 must hold the command whose value is 2.
// It is evaluated only while compiling, through the static_assert.
constexpr bool CommandTextsInOrder() {
    for (int i = 0; i < kMainCommandCount; ++i) {
        if (static_cast<int>(kCommandTexts[static_cast<std::size_t>(i)].command) != i) return false;
    }
    return true;
}
// Compiling fails when a row is moved, or when a command is added to the enum out of step with the
// table.
static_assert(CommandTextsInOrder(), "kCommandTexts must follow the order of MainCommand");

}  // namespace kavrel
