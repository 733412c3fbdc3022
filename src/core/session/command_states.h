#pragma once
// Which of the main window's commands the operator may use, and which show
// their "on" state, for a given state of the program. The window asks this
// one function for every command, so the rules are in one place and the
// menu, the toolbar and the accelerators always agree.

#include <array>
#include <string_view>

#include "core/session/operating_state.h"

namespace kavrel {

enum class MainCommand : int {
    kToggleRecording,
    kOpenOrStopPlayback,
    kConfigureSonarPort,
    kConfigureNmea,
    kConfigureEventing,
    kConfigurePrinter,
    kUserPreferences,
    kEventMark,
    kAnnotate,
    kStartPinging,
    kStopPinging,
    kPlay,
    kPause,
    kStopPlayback,
    kFastForward,
    kTogglePlaybackZoom,
    kTogglePrinting,
    kRasterView,
    kWiggleTrace,
    kGuiZoom,
    kZoomNormal,
    kZoomBottom,
    kZoomBottomLock,
    kZoomMarker,
    kBottomLock,
    kAdvancedSetup,
    kClutterSettings,
    kSensorStatus,
    kAbout,
    kViewManual,
    kExit,
    kSaveImage,
    kHoldView,
    kReturnToLive,
    // Step the control panel's lists from the keyboard or a menu.
    kGainUp,
    kGainDown,
    kRangeUp,
    kRangeDown,
    // The window's theme: dusk and night, each toggling back to day.
    kDuskMode,
    kNightMode,
    kCount
};

inline constexpr int kMainCommandCount = static_cast<int>(MainCommand::kCount);

// Zoom modes as the sensor numbers them (mode command field).
inline constexpr int kZoomModeNormal = 0;
inline constexpr int kZoomModeBottom = 2;
inline constexpr int kZoomModeMarker = 3;
inline constexpr int kZoomModeBottomLock = 4;

inline constexpr int kDisplayModeRaster = 0;
inline constexpr int kDisplayModeWiggle = 1;

// What the rules look at.
struct CommandContext {
    OperatingState operatingState = OperatingState::kAcquisition;
    bool paused = false;
    int playbackIntervalMs = 150;
    int zoomMode = kZoomModeNormal;
    bool guiZoomOn = false;
    bool playbackZoomOn = false;
    // "bLockZoomToBottomTracker": the top handle of the main scale stays put.
    bool bottomLockOn = false;
    int displayMode = kDisplayModeRaster;
    // The thermal recorder opened at start-up; without it printing can never
    // be switched on during this run.
    bool printerOpened = false;
    bool printingEnabled = false;
    // Commands whose subsystem is not part of this build yet stay disabled
    // rather than offering something that does nothing.
    // The echogram is held for a look back (pings go on arriving).
    bool viewHeld = false;
    // The window's theme ("Theme (0=day,1=dusk,2=night)").
    int theme = 0;
};

struct CommandState {
    bool enabled = true;
    bool checked = false;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

CommandState StateOf(MainCommand command, const CommandContext& context);

// Why a command is disabled in this context, for its tooltip: a disabled
// item that does not say why leaves the operator guessing. Empty when the
// command is enabled.
std::string_view DisabledReason(MainCommand command, const CommandContext& context);

using CommandStates = std::array<CommandState, kMainCommandCount>;
CommandStates AllCommandStates(const CommandContext& context);

}  // namespace kavrel
