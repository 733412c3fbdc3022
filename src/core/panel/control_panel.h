#pragma once
// The control panel's rules: the operator's gain, range, zoom range, shift,
// units, millisecond and palette choices, and the read-outs of depth, range,
// ping count, position, time and sensor state.
//
// Every change of a sensor parameter is written to the command parameters
// (what the next command carries) and to the settings (what is saved), then
// sent by queueing a command: 104 Configuration for gains, range, shift and
// units, 102 Mode for the zoom range. Commands are only queued; the queue
// owns acknowledgement and retries.
//
// During playback the panel shows the values recorded in the file (the
// replayed 103/105 replies and pings) and its sensor controls are disabled;
// afterwards it shows the operator's settings again.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/display/colour.h"
#include "core/nav/nav_state.h"
#include "core/panel/control_panel_form.h"
#include "core/session/command_parameters.h"
#include "core/session/dispatch_flags.h"
#include "core/session/dispatch_sinks.h"
#include "core/session/operating_state.h"
#include "core/session/sensor_state.h"
#include "core/settings/setting_clamp.h"
#include "core/settings/settings.h"
#include "core/util/clock.h"
#include "core/util/diagnostic_log.h"

namespace kavrel {

// The application state the panel reads and writes. All references must
// outlive the panel.
struct ControlPanelContext {
    Settings& settings;
    CommandParameters& params;
    SensorState& sensor;
    NavState& nav;
    const OperatingState& operatingState;
    const DispatchFlags& flags;
    CommandQueueSink& queue;
    const Clock& clock;
    DiagnosticLog& log;
};

// What the main window has to do for the panel. Does nothing by default.
class ControlPanelEvents {
public:
    virtual ~ControlPanelEvents() = default;
    // Palette index, invert or custom colours changed: rebuild the palette of
    // both echograms.
    virtual void PaletteChanged() {}
    // Set the range of the depth scales and the echogram.
    virtual void ScaleRangeChanged(double /*range*/) {}
    // Units or millisecond factor changed: relabel the depth scales.
    virtual void UnitsScalarChanged(double /*unitsScalar*/) {}
    // The sensor reported another zoom mode and the panel adopted it.
    virtual void ZoomModeAdopted(int /*zoomMode*/) {}
};

class ControlPanel {
public:
    // A position older than this is no longer shown (outside playback).
    static constexpr std::int64_t kPositionTimeoutMs = 15001;
    // Settings are sent again after a differing reply at most this often.
    static constexpr std::int64_t kResendIntervalMs = 2000;
    static constexpr std::int64_t kTimerPeriodMs = 1000;

    ControlPanel(const ControlPanelContext& context, ControlPanelEvents& events);
    ControlPanel(const ControlPanel&) = delete;
    ControlPanel& operator=(const ControlPanel&) = delete;

    // Fills the lists and loads the form from the settings.
    void InitialUpdate();
    const ControlPanelForm& Form() const { return form_; }

    // Operator actions. Indices are list positions; an index outside the list
    // changes nothing.
    void SelectDcGain(int index);
    void SelectBtGain(int index);
    void SelectRange(int index);
    void SelectZoomRange(int index);
    // Every edit of the shift box. A refused text puts the current offset
    // back into the box (Form().shiftText) and returns false.
    bool EditShift(std::string_view text);
    void SetAutoAll(bool on);
    void SetUnits(int units);
    void SetMilliseconds(bool on);
    void SetPaletteIndex(int index);
    void SetInvert(bool on);
    void SetCustomColours(Rgb low, Rgb high);

    // From the dispatcher.
    void UpdatePingDisplay();      // after every ping (111)
    void UpdatePositionDisplay();  // after a position arrived
    void OnSensorConfiguration();  // after a 103 or 105 reply
    void SetDepthText(std::string_view text);

    // Every kTimerPeriodMs.
    void OnTimer();

private:
    bool InPlayback() const { return ctx_.operatingState == OperatingState::kPlayback; }
    void SetUnitsValue(int units);
    void SetDepthRange(int range);
    void SetDepthOffset(int offset);
    void SetLowFreqGain(int gain);
    void SetHighFreqGain(int gain);
    void SetMagnification(int factor);
    void FillUnitLists(int units);
    void ApplyZoomSelection();
    void ShowStateAndTime();
    void ShowGpsStatus();
    void SyncControls();
    void SyncPlayback();
    void SyncLive();

    ControlPanelContext ctx_;
    ControlPanelEvents& events_;
    SettingClamp clamp_{ctx_.log};
    ControlPanelForm form_;
    std::optional<std::int64_t> positionArrivalTick_;
    // Positions came and then stopped for longer than the time-out.
    bool positionLost_ = false;
    std::optional<std::int64_t> lastResendTick_;
};

}  // namespace kavrel
