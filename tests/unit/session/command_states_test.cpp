/*
 * Checks the rules that decide, for each main command, whether it is enabled and whether it is
 * shown as checked. The rules depend on a context made of the operating state plus display, zoom,
 * playback and printer flags. StateOf answers for one command, AllCommandStates answers for all of
 * them indexed by command number, and DisabledReason gives the text for a command that is not
 * enabled. Most tests start from a default context in one of three operating states and change
 * single fields to see which result moves.
 */
#include "core/session/command_states.h"

#include <gtest/gtest.h>

#include <string>

namespace kavrel {
namespace {

using M = MainCommand;
constexpr auto kAcq = OperatingState::kAcquisition;
constexpr auto kPlay = OperatingState::kPlayback;
constexpr auto kRec = OperatingState::kRecording;

// Only the operating state is set; every other field keeps its default, which is what the table
// rows assume, for example that no printer was opened.
CommandContext In(OperatingState state) {
    CommandContext c;
    c.operatingState = state;
    return c;
}

// Enabled per operating state: acquisition, playback, recording.
struct EnableRow {
    MainCommand command;
    const char* name;
    bool acquisition, playback, recording;
};

// Each row is checked in all three states, so a command added here needs a value for each of them.
const EnableRow kEnableTable[] = {
    {M::kToggleRecording, "ToggleRecording", true, true, true},
    {M::kOpenOrStopPlayback, "OpenOrStopPlayback", true, true, false},
    {M::kConfigureSonarPort, "ConfigureSonarPort", true, true, true},
    {M::kUserPreferences, "UserPreferences", true, true, true},
    {M::kStartPinging, "StartPinging", true, false, true},
    {M::kStopPinging, "StopPinging", true, false, true},
    {M::kPlay, "Play", false, true, false},
    {M::kPause, "Pause", false, true, false},
    {M::kStopPlayback, "StopPlayback", false, true, false},
    {M::kFastForward, "FastForward", false, true, false},
    {M::kGuiZoom, "GuiZoom", false, true, false},
    {M::kZoomNormal, "ZoomNormal", true, false, true},
    {M::kZoomBottom, "ZoomBottom", true, false, true},
    {M::kZoomBottomLock, "ZoomBottomLock", true, false, true},
    {M::kZoomMarker, "ZoomMarker", true, false, true},
    {M::kBottomLock, "BottomLock", true, true, true},
    {M::kRasterView, "RasterView", true, true, true},
    {M::kWiggleTrace, "WiggleTrace", true, true, true},
    {M::kAdvancedSetup, "AdvancedSetup", true, true, true},
    {M::kClutterSettings, "ClutterSettings", true, true, true},
    {M::kSensorStatus, "SensorStatus", true, true, true},
    {M::kAbout, "About", true, true, true},
    {M::kExit, "Exit", true, true, true},
    {M::kEventMark, "EventMark", true, true, true},
    {M::kAnnotate, "Annotate", true, true, true},
    {M::kConfigureEventing, "ConfigureEventing", true, true, true},
    {M::kConfigureNmea, "ConfigureNmea", true, true, true},
    // Not built yet: disabled whatever the state.
    {M::kConfigurePrinter, "ConfigurePrinter", true, true, true},
    // No printer opened at start-up.
    {M::kTogglePrinting, "TogglePrinting", false, false, false},
};

TEST(CommandStates, EnabledFollowsTheOperatingState) {
    for (const EnableRow& row : kEnableTable) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StateOf(row.command, In(kAcq)).enabled, row.acquisition);
        EXPECT_EQ(StateOf(row.command, In(kPlay)).enabled, row.playback);
        EXPECT_EQ(StateOf(row.command, In(kRec)).enabled, row.recording);
    }
}

// For each of the four zoom modes, exactly one of the four zoom commands is checked and the other
// three are not.
TEST(CommandStates, ZoomModeMarksExactlyItsCommand) {
    const struct {
        int zoomMode;
        MainCommand marked;
    } cases[] = {{kZoomModeNormal, M::kZoomNormal},
                 {kZoomModeBottom, M::kZoomBottom},
                 {kZoomModeMarker, M::kZoomMarker},
                 {kZoomModeBottomLock, M::kZoomBottomLock}};
    for (const auto& c : cases) {
        CommandContext ctx = In(kAcq);
        ctx.zoomMode = c.zoomMode;
        for (MainCommand m : {M::kZoomNormal, M::kZoomBottom, M::kZoomMarker, M::kZoomBottomLock}) {
            EXPECT_EQ(StateOf(m, ctx).checked, m == c.marked)
                << "zoom mode " << c.zoomMode << " command " << static_cast<int>(m);
        }
    }
}

TEST(CommandStates, PlaybackMarks) {
    CommandContext ctx = In(kPlay);
    EXPECT_FALSE(StateOf(M::kPause, ctx).checked);
    EXPECT_FALSE(StateOf(M::kFastForward, ctx).checked);
    ctx.paused = true;
    // Setting paused and a 15 ms playback interval together marks both Pause and FastForward.
    ctx.playbackIntervalMs = 15;
    EXPECT_TRUE(StateOf(M::kPause, ctx).checked);
    EXPECT_TRUE(StateOf(M::kFastForward, ctx).checked);
    // Pause is not shown as on once playback is over.
    ctx.operatingState = kAcq;
    EXPECT_FALSE(StateOf(M::kPause, ctx).checked);
}

// TogglePlaybackZoom is enabled in playback once GUI zoom is on or a zoom mode other than normal
// is chosen; it is checked when playbackZoomOn is set.
TEST(CommandStates, PlaybackZoomNeedsPlaybackAndAZoomToShow) {
    CommandContext ctx = In(kPlay);
    EXPECT_FALSE(StateOf(M::kTogglePlaybackZoom, ctx).enabled);  // normal mode, no GUI zoom
    ctx.guiZoomOn = true;
    EXPECT_TRUE(StateOf(M::kTogglePlaybackZoom, ctx).enabled);
    ctx.guiZoomOn = false;
    ctx.zoomMode = kZoomModeBottom;
    ctx.playbackZoomOn = true;
    // CommandState holds enabled first and checked second, as the bottom-lock test also shows.
    EXPECT_EQ(StateOf(M::kTogglePlaybackZoom, ctx), (CommandState{true, true}));
    ctx.operatingState = kAcq;
    EXPECT_FALSE(StateOf(M::kTogglePlaybackZoom, ctx).enabled);
}

TEST(CommandStates, PrintingToggleNeedsThePrinterFromStartUp) {
    CommandContext ctx = In(kAcq);
    ctx.printingEnabled = true;
    // printingEnabled alone leaves the toggle disabled and unchecked; printerOpened then makes it
    // enabled and checked.
    EXPECT_EQ(StateOf(M::kTogglePrinting, ctx), (CommandState{false, false}));
    ctx.printerOpened = true;
    EXPECT_EQ(StateOf(M::kTogglePrinting, ctx), (CommandState{true, true}));
}

TEST(CommandStates, DisplayModeMarksRasterOrWiggle) {
    CommandContext ctx = In(kAcq);
    // The default display mode is raster.
    EXPECT_TRUE(StateOf(M::kRasterView, ctx).checked);
    EXPECT_FALSE(StateOf(M::kWiggleTrace, ctx).checked);
    ctx.displayMode = kDisplayModeWiggle;
    EXPECT_FALSE(StateOf(M::kRasterView, ctx).checked);
    EXPECT_TRUE(StateOf(M::kWiggleTrace, ctx).checked);
}

TEST(CommandStates, BottomLockMarksTheLockSetting) {
    for (OperatingState state : {kAcq, kPlay, kRec}) {
        CommandContext ctx = In(state);
        // Bottom lock stays enabled in all three states; only its checked mark follows
        // bottomLockOn.
        EXPECT_EQ(StateOf(M::kBottomLock, ctx), (CommandState{true, false}));
        ctx.bottomLockOn = true;
        EXPECT_EQ(StateOf(M::kBottomLock, ctx), (CommandState{true, true}));
    }
}

TEST(CommandStates, AllStatesMatchesTheSingleRule) {
    CommandContext ctx = In(kPlay);
    ctx.paused = true;
    const CommandStates all = AllCommandStates(ctx);
    // Comparing every index with StateOf ties the order of the array to the numeric command
    // values.
    for (int i = 0; i < kMainCommandCount; ++i) {
        EXPECT_EQ(all[static_cast<std::size_t>(i)], StateOf(static_cast<MainCommand>(i), ctx)) << i;
    }
}

}  // namespace
}  // namespace kavrel

namespace kavrel {
namespace {

// Reopening the unnamed namespace in the same file reaches the same namespace, so M, kAcq, kPlay,
// kRec and In are still in scope here.
TEST(CommandStates, ADisabledCommandSaysWhyAndAnEnabledOneSaysNothing) {
    struct Row {
        MainCommand command;
        OperatingState state;
        std::string reason;
    };
    // An empty reason means the command is enabled in that state.
    const Row rows[] = {
        {M::kOpenOrStopPlayback, kRec, "Stop recording first"},
        {M::kOpenOrStopPlayback, kAcq, ""},
        {M::kStartPinging, kPlay, "Stop playback first"},
        {M::kZoomBottom, kPlay, "Stop playback first"},
        {M::kStartPinging, kAcq, ""},
        {M::kPlay, kAcq, "Only during playback"},
        {M::kGuiZoom, kRec, "Only during playback"},
        {M::kTogglePlaybackZoom, kPlay, "Choose a zoom mode or GUI zoom first"},
        {M::kTogglePrinting, kAcq, "The thermal printer did not open at start-up"},
        {M::kGainUp, kPlay, ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(DisabledReason(r.command, In(r.state)), r.reason)
            << static_cast<int>(r.command) << " in state " << static_cast<int>(r.state);
    }
    // Every disabled command in every state has a reason.
    for (OperatingState state : {kAcq, kPlay, kRec}) {
        // A reason is given exactly when StateOf reports the command as disabled, and this check
        // runs for every command in every state.
        for (int i = 0; i < kMainCommandCount; ++i) {
            const auto command = static_cast<MainCommand>(i);
            EXPECT_EQ(StateOf(command, In(state)).enabled,
                      DisabledReason(command, In(state)).empty())
                << i;
        }
    }
}

}  // namespace
}  // namespace kavrel
