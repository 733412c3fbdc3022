#include "core/panel/control_panel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/display/palette.h"
#include "core/nav/position_format.h"
#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

constexpr int kConfigurationCommand = 104;
constexpr int kModeCommand = 102;

// A value the sensor reported, as an integer; a field it left empty reads as
// -1, which no setting takes.
int Reported(const std::string& text) {
    return text.empty() ? -1 : ParseIntField(text);
}

// A decoded depth or range as whole units, safe for any double.
int WholeNumber(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= INT_MAX) return INT_MAX;
    if (value <= INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool IsKnownZoomMode(int mode) {
    return mode == 0 || mode == 2 || mode == 3 || mode == 4;
}

const char* UnitsName(int units) {
    return units == kUnitsFeet ? "feet" : "meters";
}

// A value in force that its list does not offer is shown in the empty box.
// A range of 0 or a negative value (nothing reported) shows nothing.
void ShowUnlisted(ComboForm& form, int value, std::string text) {
    form.unlisted = form.selected < 0 && value > 0 ? std::move(text) : std::string();
}

}  // namespace

ControlPanel::ControlPanel(const ControlPanelContext& context, ControlPanelEvents& events)
    : ctx_(context), events_(events) {}

void ControlPanel::InitialUpdate() {
    const auto& config = ctx_.settings.configuration;
    // Any index the program has no table for draws the custom gradient, so
    // that is what the box shows for it.
    const int palette = config.contrastPaletteIndex;
    form_.paletteIndex = palette >= 0 && palette < kPaletteCount ? palette : kPaletteCustom;
    form_.invert = config.contrastPaletteInvert;
    form_.units = ctx_.params.units;
    form_.milliseconds = ctx_.settings.sonarConfiguration.unitsScalar != 1.0;
    form_.shiftText = std::to_string(ctx_.params.depthOffset);
    form_.autoAll = ctx_.params.depthRange == 0;
    ShowGpsStatus();
    form_.dcGain.items = DcGainItems();
    form_.btGain.items = BtGainItems();
    FillUnitLists(ctx_.params.units);
    ShowStateAndTime();
    SyncControls();
}

// ---- operator actions ------------------------------------------------------

void ControlPanel::SelectDcGain(int index) {
    if (InPlayback()) return;
    form_.dcGain.selected = index;
    const auto data = form_.dcGain.SelectedData();
    if (!data) return SyncControls();
    SetLowFreqGain(*data);
    ctx_.queue.QueueCommand(kConfigurationCommand);
    SyncControls();
}

void ControlPanel::SelectBtGain(int index) {
    if (InPlayback()) return;
    form_.btGain.selected = index;
    const auto data = form_.btGain.SelectedData();
    if (!data) return SyncControls();
    SetHighFreqGain(*data);
    ctx_.queue.QueueCommand(kConfigurationCommand);
    SyncControls();
}

void ControlPanel::SelectRange(int index) {
    if (InPlayback()) return;
    form_.range.selected = index;
    const auto data = form_.range.SelectedData();
    if (!data) return SyncControls();
    SetDepthRange(*data);
    ctx_.queue.QueueCommand(kConfigurationCommand);
    SyncControls();
}

void ControlPanel::SelectZoomRange(int index) {
    if (InPlayback()) return;
    form_.zoomRange.selected = index;
    ApplyZoomSelection();
    SyncControls();
}

void ControlPanel::ApplyZoomSelection() {
    const auto data = form_.zoomRange.SelectedData();
    if (!data) return;
    const int old = ctx_.params.magnificationFactor;
    SetMagnification(*data);
    ctx_.log.Write("OnSelchangeComboMagnification(): old mag factor: " + std::to_string(old) +
                   " new mag factor: " + std::to_string(*data));
    ctx_.queue.QueueCommand(kModeCommand);
}

bool ControlPanel::EditShift(std::string_view text) {
    if (InPlayback()) return false;
    const std::optional<int> value = ParseShift(text, ctx_.params.units);
    if (!value) {
        form_.shiftText = std::to_string(ctx_.params.depthOffset);
        return false;
    }
    form_.shiftText = std::string(text);
    SetDepthOffset(*value);
    ctx_.queue.QueueCommand(kConfigurationCommand);
    SyncControls();
    return true;
}

void ControlPanel::SetAutoAll(bool on) {
    if (InPlayback()) return;
    if (on) {
        SetDepthRange(0);
        SetLowFreqGain(kAutoGainValue);
    } else {
        // Back to manual with what the lists show now; while Auto All was on
        // they followed the range and gain the sensor chose.
        const auto range = form_.range.SelectedData();
        SetDepthRange(range ? *range : RangeItems(ctx_.params.units).front().data);
        if (const auto gain = form_.dcGain.SelectedData()) SetLowFreqGain(*gain);
    }
    form_.autoAll = on;
    // With automatic range the scales keep the range of the latest ping.
    const double scaleRange =
        ctx_.params.depthRange != 0 ? ctx_.params.depthRange : ctx_.sensor.range;
    if (scaleRange > 0) events_.ScaleRangeChanged(scaleRange);
    SetDepthOffset(0);
    form_.shiftText = "0";
    ctx_.queue.QueueCommand(kConfigurationCommand);
    SyncControls();
}

void ControlPanel::SetUnits(int units) {
    if (InPlayback()) return;
    if (units != kUnitsMetres && units != kUnitsFeet) return;
    if (units == ctx_.params.units && units == form_.listUnits) return;
    ctx_.log.Write(std::string("***************** Changing units from ") +
                   UnitsName(ctx_.params.units) + " to " + UnitsName(units));
    SetUnitsValue(units);
    form_.units = units;

    // The lists hold the same ranges at the same positions in both units, so
    // 20 m becomes 60 ft. Automatic range stays automatic.
    const int rangePosition = form_.range.selected;
    const int zoomPosition = form_.zoomRange.selected;
    FillUnitLists(units);
    form_.range.selected = rangePosition < 0 ? 0 : rangePosition;
    if (ctx_.params.depthRange != 0) {
        if (const auto range = form_.range.SelectedData()) SetDepthRange(*range);
    }
    ctx_.queue.QueueCommand(kConfigurationCommand);

    form_.zoomRange.selected = zoomPosition;
    ApplyZoomSelection();

    // Travel time per foot is not travel time per metre: a millisecond scale
    // must follow the units or its labels would be off by the foot factor.
    auto& scalar = ctx_.settings.sonarConfiguration.unitsScalar;
    if (form_.milliseconds) scalar = UnitsScalar(true, units);
    events_.UnitsScalarChanged(scalar);
    SyncControls();
}

void ControlPanel::SetMilliseconds(bool on) {
    form_.milliseconds = on;
    auto& scalar = ctx_.settings.sonarConfiguration.unitsScalar;
    scalar = UnitsScalar(on, ctx_.params.units);
    events_.UnitsScalarChanged(scalar);
}

void ControlPanel::SetPaletteIndex(int index) {
    if (index < 0 || index >= kPaletteCount) return;
    form_.paletteIndex = index;
    ctx_.settings.configuration.contrastPaletteIndex = index;
    events_.PaletteChanged();
}

void ControlPanel::SetInvert(bool on) {
    form_.invert = on;
    ctx_.settings.configuration.contrastPaletteInvert = on;
    events_.PaletteChanged();
}

void ControlPanel::SetCustomColours(Rgb low, Rgb high) {
    ctx_.settings.configuration.customPaletteStartColor = static_cast<int>(ColorRefFromRgb(low));
    ctx_.settings.configuration.customPaletteEndColor = static_cast<int>(ColorRefFromRgb(high));
    events_.PaletteChanged();
}

// ---- from the dispatcher ---------------------------------------------------

void ControlPanel::UpdatePingDisplay() {
    form_.depthText = DepthText(ctx_.sensor.depth);
    form_.rangeText = RangeText(ctx_.sensor.range);
    // The count shown is the number of pings before this one.
    form_.pingText = PingText(ctx_.sensor.pingCount);
    if (ctx_.sensor.pingCount < INT_MAX) ++ctx_.sensor.pingCount;
}

void ControlPanel::UpdatePositionDisplay() {
    const NavState& nav = ctx_.nav;
    if (InPlayback()) form_.timeText = FormatDateTime(nav.navTime);
    if (nav.latitude == 0 && nav.longitude == 0 && nav.heading == 0 && nav.speed == 0) {
        form_.latitudeText = kLatitudeNotAvailable;
        form_.longitudeText = kLongitudeNotAvailable;
    } else {
        const int format = ctx_.settings.navIo.positionFormat;
        const int places =
            clamp_.Clamp("Position Decimal Places", ctx_.settings.navIo.positionDecimalPlaces, 0,
                         kMaxPositionDecimalPlaces);
        form_.latitudeText = FormatLatitude(nav.latitude * kDegreesToRadians, format, places);
        form_.longitudeText = FormatLongitude(nav.longitude * kDegreesToRadians, format, places);
    }
    const double heading = std::isfinite(nav.heading) ? std::fmod(nav.heading, 360.0) : 0.0;
    form_.heading = WholeNumber(heading);
    if (!InPlayback()) {
        positionArrivalTick_ = ctx_.clock.TickMs();
        positionLost_ = false;
    }
    ShowGpsStatus();
}

void ControlPanel::ShowGpsStatus() {
    GpsStatusInputs in;
    in.portEnabled = ctx_.flags.nmeaPortEnabled;
    in.playback = InPlayback();
    in.everPosition = positionArrivalTick_.has_value() || positionLost_;
    in.lost = positionLost_;
    in.fixValid = ctx_.nav.fixValid;
    in.ageMs = positionArrivalTick_ ? ctx_.clock.TickMs() - *positionArrivalTick_ : 0;
    form_.gps = GpsStatusOf(in);
}

void ControlPanel::OnSensorConfiguration() {
    const SensorState& s = ctx_.sensor;
    const CommandParameters& p = ctx_.params;
    // The sensor echoes the sequence letter of the command it answers, so a
    // reply to the last command sent carries that command's letter.
    bool differs = s.replySequence.empty() || s.replySequence[0] != p.sequenceLetter;
    differs = differs || Reported(s.replyUnits) != p.units ||
              Reported(s.replyRange) != p.depthRange ||
              Reported(s.replyLowFreqGain) != p.lowFreqGain ||
              Reported(s.replyHighFreqGain) != p.highFreqGain;

    form_.zoomRange.selected = MagnificationItemIndex(p.magnificationFactor);

    // A zoom mode the sensor reports wins, unless the zoom pane is being
    // driven from replayed main pings. A reply without the field (no 103
    // yet) or with a mode the program does not know is not adopted.
    if (!ctx_.sensor.replyZoomMode.empty() && !(InPlayback() && ctx_.flags.guiZoomOn)) {
        const int reported = ParseIntField(ctx_.sensor.replyZoomMode);
        if (reported != p.zoomMode && IsKnownZoomMode(reported)) {
            ctx_.params.zoomMode = reported;
            ctx_.settings.sonarIo.zoomMode = reported;
            events_.ZoomModeAdopted(reported);
        }
    }

    // Send the settings again, but not more than once per two seconds, so a
    // sensor that keeps answering with other values is not flooded. Nothing
    // is sent to the sensor while a file is replayed.
    if (differs && !InPlayback()) {
        const std::int64_t now = ctx_.clock.TickMs();
        if (!lastResendTick_ || now - *lastResendTick_ > kResendIntervalMs) {
            ctx_.queue.QueueCommand(kConfigurationCommand);
            lastResendTick_ = now;
        }
    }
    SyncControls();
}

void ControlPanel::SetDepthText(std::string_view text) {
    form_.depthText = std::string(text);
}

// ---- timer -----------------------------------------------------------------

void ControlPanel::OnTimer() {
    // A position that stopped coming is no longer shown nor used.
    if (positionArrivalTick_ && !InPlayback() &&
        ctx_.clock.TickMs() - *positionArrivalTick_ >= kPositionTimeoutMs) {
        form_.latitudeText = kLatitudeNotAvailable;
        form_.longitudeText = kLongitudeNotAvailable;
        form_.heading = 0;
        NavState& nav = ctx_.nav;
        nav.latitude = 0;
        nav.longitude = 0;
        nav.heading = 0;
        nav.speed = 0;
        nav.hasFix = false;
        positionArrivalTick_.reset();
        positionLost_ = true;
    }
    ShowGpsStatus();
    ShowStateAndTime();
    SyncControls();
}

void ControlPanel::ShowStateAndTime() {
    const int state = ctx_.sensor.sensorState;
    form_.stateText = SensorStateText(state, ctx_.operatingState);
    form_.stateColours = StateLabelColours(state, ctx_.operatingState);
    if (InPlayback()) return;  // the time label shows the recorded time
    // Only 1 means UTC, as for the time of the records.
    const bool local = ctx_.settings.configuration.timeReference != 1;
    form_.timeText = FormatDateTime(local ? ctx_.clock.LocalNow() : ctx_.clock.UtcNow());
}

void ControlPanel::SyncControls() {
    if (InPlayback()) {
        SyncPlayback();
    } else {
        SyncLive();
    }
}

// While a file is replayed the sensor controls show what the file says and
// cannot be changed.
void ControlPanel::SyncPlayback() {
    const SensorState& s = ctx_.sensor;
    const bool autoRange = s.replyRange == "0";
    const bool autoGain = autoRange || s.replyLowFreqGain == "98";
    form_.dcGainCaption = autoGain ? kAutoGainCaption : kDcGainCaption;
    form_.autoAll = autoRange;

    const int recordedUnits = Reported(s.replyUnits);
    const int units = recordedUnits == kUnitsMetres || recordedUnits == kUnitsFeet
                          ? recordedUnits
                          : ctx_.params.units;
    if (units != form_.listUnits) FillUnitLists(units);
    form_.units = units;

    const int gain = autoGain ? s.gain : Reported(s.replyLowFreqGain);
    const int btGain = Reported(s.replyHighFreqGain);
    const int range = WholeNumber(s.range);
    form_.dcGain.selected = DcGainItemIndex(gain);
    form_.btGain.selected = FindItemData(form_.btGain.items, btGain);
    form_.range.selected = RangeSelection(form_.range.items, range, units);
    form_.zoomRange.selected = MagnificationItemIndex(Reported(s.replyMagnification));
    form_.shiftText = s.replyShift.empty() ? "" : std::to_string(ParseIntField(s.replyShift));

    ShowUnlisted(form_.dcGain, gain, DcGainText(gain));
    ShowUnlisted(form_.btGain, btGain, BtGainText(btGain));
    ShowUnlisted(form_.range, range, RangeItemText(range, units));
    const int magnification = Reported(s.replyMagnification);
    ShowUnlisted(form_.zoomRange, magnification, RangeItemText(magnification, units));

    form_.range.enabled = false;
    form_.dcGain.enabled = false;
    form_.btGain.enabled = false;
    form_.zoomRange.enabled = false;
    form_.shiftEnabled = false;
    form_.unitsEnabled = false;
    form_.autoAllEnabled = false;
}

void ControlPanel::SyncLive() {
    const CommandParameters& p = ctx_.params;
    form_.dcGainCaption = kDcGainCaption;
    if (p.units != form_.listUnits) FillUnitLists(p.units);
    form_.units = p.units;
    form_.autoAll = p.depthRange == 0;

    form_.btGain.selected = FindItemData(form_.btGain.items, p.highFreqGain);
    form_.zoomRange.selected = MagnificationItemIndex(p.magnificationFactor);
    // With "Auto All" the sensor chooses range and gain: show what it uses.
    const int range = form_.autoAll ? WholeNumber(ctx_.sensor.range) : p.depthRange;
    const int gain = form_.autoAll ? ctx_.sensor.gain : p.lowFreqGain;
    form_.range.selected = RangeSelection(form_.range.items, range, p.units);
    form_.dcGain.selected =
        form_.autoAll ? DcGainItemIndex(gain) : FindItemData(form_.dcGain.items, gain);
    ShowUnlisted(form_.range, range, RangeItemText(range, p.units));
    ShowUnlisted(form_.dcGain, gain, DcGainText(gain));
    ShowUnlisted(form_.btGain, p.highFreqGain, BtGainText(p.highFreqGain));
    ShowUnlisted(form_.zoomRange, p.magnificationFactor,
                 RangeItemText(p.magnificationFactor, p.units));
    // Leave the operator's typing alone while it means the offset in force
    // (an emptied box means 0).
    if (ParseShift(form_.shiftText, p.units) != p.depthOffset) {
        form_.shiftText = std::to_string(p.depthOffset);
    }

    form_.range.enabled = !form_.autoAll;
    form_.dcGain.enabled = !form_.autoAll;
    form_.shiftEnabled = !form_.autoAll;
    form_.btGain.enabled = true;
    form_.zoomRange.enabled = p.zoomMode != 0;
    form_.unitsEnabled = true;
    form_.autoAllEnabled = true;
}

// ---- helpers ---------------------------------------------------------------

void ControlPanel::FillUnitLists(int units) {
    form_.range.items = RangeItems(units);
    form_.zoomRange.items = ZoomRangeItems(units);
    form_.listUnits = units;
}

void ControlPanel::SetUnitsValue(int units) {
    ctx_.params.units = units;
    ctx_.settings.sonarConfiguration.units = units;
}

void ControlPanel::SetDepthRange(int range) {
    ctx_.params.depthRange = range;
    ctx_.settings.sonarConfiguration.depthRange = range;
}

void ControlPanel::SetDepthOffset(int offset) {
    ctx_.params.depthOffset = offset;
    ctx_.settings.sonarConfiguration.depthOffset = offset;
}

void ControlPanel::SetLowFreqGain(int gain) {
    ctx_.params.lowFreqGain = gain;
    ctx_.settings.sonarConfiguration.lowFreqGain = gain;
}

void ControlPanel::SetHighFreqGain(int gain) {
    ctx_.params.highFreqGain = gain;
    ctx_.settings.sonarConfiguration.highFreqGain = gain;
}

void ControlPanel::SetMagnification(int factor) {
    ctx_.params.magnificationFactor = factor;
    ctx_.settings.sonarIo.magnificationFactor = factor;
}

}  // namespace kavrel
