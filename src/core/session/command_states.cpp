/*
 * Decides, for each main-window command, whether it is enabled and whether it shows as checked,
 * from one CommandContext. StateOf holds every rule in one switch, and commands without a rule of
 * their own end up enabled and unchecked. DisabledReason asks StateOf first, so a tooltip reason
 * is given only for a command StateOf has disabled. AllCommandStates runs StateOf over every
 * enumerator and stores each result at the index of that enumerator's value.
 */
#include "core/session/command_states.h"

#include "core/session/kavrel_session.h"

namespace kavrel {

CommandState StateOf(MainCommand command, const CommandContext& c) {
    const bool playback = c.operatingState == OperatingState::kPlayback;
    const bool recording = c.operatingState == OperatingState::kRecording;
    switch (command) {
        case MainCommand::kOpenOrStopPlayback:
            // Replaying into a recording would mix a file into live data.
            return {!recording, false};
        case MainCommand::kStartPinging:
        case MainCommand::kStopPinging:
            // Nothing is ever sent to the sensor while a file is replayed.
            return {!playback, false};
        case MainCommand::kPlay:
        case MainCommand::kStopPlayback:
            return {playback, false};
        case MainCommand::kPause:
            // Pause shows checked only while a replay is actually paused; a stale paused flag
            // outside playback is ignored.
            return {playback, playback && c.paused};
        case MainCommand::kFastForward:
            // Fast forward counts as on whenever the playback interval differs from the normal
            // one, not only when it equals the fast interval.
            return {playback, playback && c.playbackIntervalMs != kNormalPlaybackIntervalMs};
        case MainCommand::kTogglePlaybackZoom:
            // Playback zoom is offered only during playback and only when there is zoom data to
            // show, from a zoom mode other than normal or from GUI zoom. Its check mark follows
            // playbackZoomOn even while it is disabled.
            return {playback && (c.zoomMode != kZoomModeNormal || c.guiZoomOn), c.playbackZoomOn};
        case MainCommand::kTogglePrinting:
            // Without a printer opened at start-up, printing can be neither enabled nor shown as
            // on, whatever printingEnabled says.
            return {c.printerOpened, c.printerOpened && c.printingEnabled};
        case MainCommand::kRasterView:
            return {true, c.displayMode == kDisplayModeRaster};
        case MainCommand::kWiggleTrace:
            return {true, c.displayMode == kDisplayModeWiggle};
        case MainCommand::kGuiZoom:
            return {playback, c.guiZoomOn};
        case MainCommand::kZoomNormal:
            // The four zoom modes act as one radio group on zoomMode: the current mode stays
            // checked during playback, though none can be picked then.
            return {!playback, c.zoomMode == kZoomModeNormal};
        case MainCommand::kZoomBottom:
            return {!playback, c.zoomMode == kZoomModeBottom};
        case MainCommand::kZoomBottomLock:
            return {!playback, c.zoomMode == kZoomModeBottomLock};
        case MainCommand::kZoomMarker:
            return {!playback, c.zoomMode == kZoomModeMarker};
        case MainCommand::kBottomLock:
            return {true, c.bottomLockOn};
        case MainCommand::kDuskMode:
            return {true, c.theme == 1};
        case MainCommand::kNightMode:
            return {true, c.theme == 2};
        case MainCommand::kHoldView:
            return {true, c.viewHeld};
        case MainCommand::kReturnToLive:
            // Return to live is usable only while the view is held.
            return {c.viewHeld, false};
        case MainCommand::kSaveImage:
        case MainCommand::kToggleRecording:
        case MainCommand::kConfigureSonarPort:
        case MainCommand::kConfigureNmea:
        case MainCommand::kConfigureEventing:
        case MainCommand::kConfigurePrinter:
        case MainCommand::kEventMark:
        case MainCommand::kAnnotate:
        case MainCommand::kUserPreferences:
        case MainCommand::kAdvancedSetup:
        case MainCommand::kClutterSettings:
        case MainCommand::kSensorStatus:
        case MainCommand::kAbout:
        case MainCommand::kViewManual:
        case MainCommand::kExit:
        case MainCommand::kGainUp:
        case MainCommand::kGainDown:
        case MainCommand::kRangeUp:
        case MainCommand::kRangeDown:
        // Listing kCount with the rest keeps the switch covering every enumerator, so a newly
        // added command shows up as a missing case.
        case MainCommand::kCount:
            break;
    }
    return {true, false};
}

std::string_view DisabledReason(MainCommand command, const CommandContext& c) {
    // An enabled command has no reason, and the caller gets an empty view.
    if (StateOf(command, c).enabled) return {};
    const bool playback = c.operatingState == OperatingState::kPlayback;
    switch (command) {
        case MainCommand::kOpenOrStopPlayback:
            return "Stop recording first";
        case MainCommand::kConfigurePrinter:
            return "No thermal printer support in this version";
        case MainCommand::kTogglePrinting:
            return "The thermal printer did not open at start-up";
        case MainCommand::kTogglePlaybackZoom:
            // During playback the missing piece is a zoom source; outside playback it is playback
            // itself.
            return playback ? "Choose a zoom mode or GUI zoom first" : "Only during playback";
        case MainCommand::kPlay:
        case MainCommand::kPause:
        case MainCommand::kStopPlayback:
        case MainCommand::kFastForward:
        case MainCommand::kGuiZoom:
            return "Only during playback";
        default:
            break;
    }
    // The rest are the sensor commands, which are never sent while a file
    // is replayed.
    return playback ? "Stop playback first" : "Not available now";
}

CommandStates AllCommandStates(const CommandContext& context) {
    CommandStates states{};
    // The cast from the index relies on the enumerators running from 0 to kCount minus 1 without
    // gaps.
    for (int i = 0; i < kMainCommandCount; ++i) {
        states[static_cast<std::size_t>(i)] = StateOf(static_cast<MainCommand>(i), context);
    }
    return states;
}

}  // namespace kavrel
