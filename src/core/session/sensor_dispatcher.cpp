#include "core/session/sensor_dispatcher.h"

#include <string>
#include <utility>

#include "core/protocol/position_record.h"
#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

constexpr int kFirstDispatchedId = 101;
constexpr int kLastDispatchedId = 161;

// The kept copy of a sentence is text: a 0x00 in a payload ends it.
std::string TextCopy(std::string_view sentence) {
    return std::string(sentence.substr(0, sentence.find('\0')));
}

std::string Field(std::string_view sentence, int n) {
    return std::string(SentenceField(sentence, n));
}

}  // namespace

int SensorDispatcher::OnSensorSentence(std::string_view sentence) {
    if (sentence.empty()) return kDispatchOk;
    const int id = ExtractMessageId(sentence);

    // Recorded before any check, so the file holds exactly what arrived,
    // bad sentences included.
    if (operatingState_ == OperatingState::kRecording) record_->WriteRecord(sentence);

    if (!ReceivedChecksumOk(sentence)) {
        ++state_.checksumErrors;
        return kDispatchChecksumError;
    }
    // Any valid sentence may be the reply a queued command waits for.
    queue_->AcknowledgeCommand(id);
    if (id < kFirstDispatchedId || id > kLastDispatchedId) return kDispatchOk;

    switch (id) {
        case 101:
            OnVersionReply(sentence);
            break;
        case 103:
            OnModeReply(sentence);
            break;
        case 105:
            OnConfigurationReply(sentence);
            break;
        case 107:
            log_.Write("RX: " + TextCopy(sentence));
            state_.sensorState = kSensorIdle;
            break;
        case 109:
            OnPingRateReply();
            break;
        case 111:
            OnPing(sentence);
            break;
        case 121:
            OnZoomPing(sentence);
            break;
        case 151:
            OnPositionRecord(sentence);
            break;
        case 152:
            OnTextRecord(sentence);
            break;
        case 161:
            OnZoomPing161(sentence);
            break;
        default:
            break;
    }
    return kDispatchOk;
}

int SensorDispatcher::OnCutSentence(std::string_view piece) {
    if (operatingState_ == OperatingState::kRecording) record_->WriteRecord(piece);
    ++state_.checksumErrors;
    return kDispatchChecksumError;
}

// $PTLX,101,<letter or "!">,<hardware version>,<firmware version>,...
void SensorDispatcher::OnVersionReply(std::string_view sentence) {
    state_.last101 = TextCopy(sentence);
    const std::string_view text = state_.last101;
    state_.hardwareVersion = Field(text, 3);
    state_.firmwareVersion = Field(text, 4);
    // "!" is the sensor asking to be initialised: answer with a Diagnostic.
    if (SentenceField(text, 2).starts_with('!')) {
        queue_->QueueCommand(106);
        state_.pingCount = 0;
        state_.sensorState = kSensorInitializing;
        // A sensor that announces itself has started afresh and forgotten
        // the program's configuration: the next Start Pinging must send it
        // again, as it does after a boot-loader handshake.
        state_.count109 = 0;
    }
    ++state_.count101;
    log_.Write("RX: " + state_.last101);
}

// $PTLX,103,<seq>,<clutter>,<display size>,<ping mode>,<zoom mode>,<marker zoom
// depth>,<mag>,<error>,
void SensorDispatcher::OnModeReply(std::string_view sentence) {
    ++state_.count103;
    state_.last103 = TextCopy(sentence);
    log_.Write("RX: " + state_.last103);
    const std::string_view text = state_.last103;
    state_.replySequence = Field(text, 2);
    state_.replyClutter = Field(text, 3);
    state_.replyDisplaySize = Field(text, 4);
    state_.replyPingMode = Field(text, 5);
    state_.replyZoomMode = Field(text, 6);
    state_.replyMarkerZoomDepth = Field(text, 7);
    state_.replyMagnification = Field(text, 8);
    state_.replyError = Field(text, 9);
    panel_->RefreshFromReplies();
}

// $PTLX,105,<seq>,<units>,<range>,<shift>,<low gain>,<high gain>,<error>,<config version>,
void SensorDispatcher::OnConfigurationReply(std::string_view sentence) {
    ++state_.count105;
    state_.last105 = TextCopy(sentence);
    log_.Write("RX: " + state_.last105);
    const std::string_view text = state_.last105;
    state_.replySequence = Field(text, 2);
    state_.replyUnits = Field(text, 3);
    state_.replyRange = Field(text, 4);
    state_.replyShift = Field(text, 5);
    state_.replyLowFreqGain = Field(text, 6);
    state_.replyHighFreqGain = Field(text, 7);
    state_.replyError = Field(text, 8);
    state_.replyConfigVersion = Field(text, 9);
    panel_->RefreshFromReplies();
    display_->ApplyConfiguration();
    // With automatic range (0) the scales keep the range of the latest ping.
    if (!InPlayback() && params_.depthRange != 0) display_->SetRange(params_.depthRange);
}

// 109 answers both a start (108) and a stop (108 with rate 0); only a
// requested stop makes it mean "idle".
void SensorDispatcher::OnPingRateReply() {
    ++state_.count109;
    if (state_.stopRequested) {
        state_.sensorState = kSensorIdle;
        panel_->SetDepthText(kNoDepthText);
    }
    state_.stopRequested = false;
}

void SensorDispatcher::OnPing(std::string_view sentence) {
    PingRecord ping;
    if (DecodePingRecord(sentence, ping) != kDecodeOk) return;
    // The position record goes right behind the raw 111 already recorded.
    if (operatingState_ == OperatingState::kRecording) record_->WritePositionRecord();
    ++state_.count111;
    state_.last111 = TextCopy(sentence);

    // A sensor found already pinging has never had our configuration.
    if (state_.sensorState == kSensorPowerUp && !InPlayback() && state_.count105 == 0 &&
        state_.count103 == 0) {
        queue_->QueueCommand(104);
        queue_->QueueCommand(102);
    }
    state_.depth = ping.depthValue;
    state_.sensorState = kSensorPinging;
    state_.gain = ping.gainValue;
    if (ping.rangeValue != state_.range) {
        display_->SetRange(ping.rangeValue);
        state_.range = ping.rangeValue;
    }
    ExpandPing(ping.samples, ping111_);
    if (InPlayback() && flags_.guiZoomOn) display_->AddZoomPing(ping111_);
    display_->AddMainPing(ping111_);
    panel_->RefreshAfterPing();
    if (flags_.nmeaPortEnabled && flags_.nmeaDepthOut) depthOut_->OnPing();
    if (flags_.thermalPrintingEnabled && !flags_.printerPrintsZoom) {
        printer_->PrintPing(ping111_, false);
    }
}

void SensorDispatcher::SetZoomWindow(const ZoomRecord& record) {
    if (state_.zoomRange == record.rangeValue && state_.zoomOffset == record.offsetValue) return;
    state_.zoomRange = record.rangeValue;
    state_.zoomOffset = record.offsetValue;
    display_->SetZoomWindow(state_.zoomRange, state_.zoomOffset);
}

void SensorDispatcher::OnZoomPing(std::string_view sentence) {
    if (InPlayback()) {
        // Replayed zoom pings are shown only when asked for, and never while
        // the zoom pane follows the main pings.
        if (flags_.guiZoomOn || !flags_.playbackZoomOn) return;
        if (params_.zoomMode == 0) {
            params_.zoomMode = 2;
            display_->RelayoutZoom();
        }
    }
    ZoomRecord zoom;
    if (DecodeZoomRecord(sentence, 121, zoom) != kDecodeOk) return;
    state_.zoomRecord = zoom;
    ++state_.count121;
    state_.last121 = TextCopy(sentence);
    SetZoomWindow(zoom);
    ExpandPing(zoom.samples, ping121_);
    display_->AddZoomPing(ping121_);
    if (flags_.thermalPrintingEnabled && flags_.printerPrintsZoom) {
        printer_->PrintPing(ping121_, true);
    }
}

void SensorDispatcher::OnZoomPing161(std::string_view sentence) {
    ZoomRecord zoom;
    if (DecodeZoomRecord(sentence, 161, zoom) != kDecodeOk) return;
    state_.zoomRecord161 = zoom;
    SetZoomWindow(zoom);
    ExpandPing(zoom.samples, ping161_);
    display_->AddZoomPing(ping161_);
}

void SensorDispatcher::OnPositionRecord(std::string_view sentence) {
    PositionRecord position;
    if (const int rc = DecodePositionRecord(sentence, position); rc != kRecordOk) {
        if (rc == kRecordBadTime) ++state_.recordDecodeErrors;
        return;
    }
    nav_.navTime = position.time;
    nav_.latitude = position.latitude;
    nav_.longitude = position.longitude;
    nav_.heading = position.heading;
    nav_.speed = position.speed;
    nav_.hasFix = true;
    nav_.hasHeading = true;
    nav_.hasSpeed = true;
    nav_.hasNavTime = true;
    panel_->UpdatePositionDisplay();
}

void SensorDispatcher::OnTextRecord(std::string_view sentence) {
    TextRecord text;
    if (const int rc = DecodeTextRecord(sentence, text); rc != kRecordOk) {
        if (rc == kRecordBadTime) ++state_.recordDecodeErrors;
        return;
    }
    // The record's date and time become the nav time, as for a position record.
    nav_.navTime = text.time;
    nav_.hasNavTime = true;
    flags_.currentAnnotation = std::move(text.text);
    display_->Annotate(flags_.currentAnnotation);
    flags_.annotationPending = true;
}

}  // namespace kavrel
