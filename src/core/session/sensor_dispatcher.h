#pragma once
// The hub for every sentence from the sensor and every sentence replayed from
// a record file: record it, check it, acknowledge, decode, update the sensor
// state block and hand the results on.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/nav/nav_state.h"
#include "core/protocol/ping_record.h"
#include "core/session/command_parameters.h"
#include "core/session/dispatch_flags.h"
#include "core/session/dispatch_sinks.h"
#include "core/session/operating_state.h"
#include "core/session/sensor_state.h"
#include "core/util/diagnostic_log.h"

namespace kavrel {

enum DispatchResult : int {
    kDispatchOk = 0,
    kDispatchChecksumError = -1,
};

inline constexpr std::string_view kNoDepthText = "Depth: -.-";

class SensorDispatcher {
public:
    SensorDispatcher(SensorState& state, CommandParameters& params, NavState& nav,
                     DispatchFlags& flags, const OperatingState& operatingState, DiagnosticLog& log)
        : state_(state),
          params_(params),
          nav_(nav),
          flags_(flags),
          operatingState_(operatingState),
          log_(log) {}
    SensorDispatcher(const SensorDispatcher&) = delete;
    SensorDispatcher& operator=(const SensorDispatcher&) = delete;

    void SetRecordSink(RecordSink& sink) { record_ = &sink; }
    void SetCommandQueueSink(CommandQueueSink& sink) { queue_ = &sink; }
    void SetDisplaySink(DisplaySink& sink) { display_ = &sink; }
    void SetControlPanelSink(ControlPanelSink& sink) { panel_ = &sink; }
    void SetDepthOutputSink(DepthOutputSink& sink) { depthOut_ = &sink; }
    void SetPrinterSink(PrinterSink& sink) { printer_ = &sink; }

    // `sentence` is one whole sentence, CR LF included; its size is the
    // length. The bytes belong to the caller and are not kept. Returns
    // kDispatchOk, or kDispatchChecksumError for a checksum mismatch.
    int OnSensorSentence(std::string_view sentence);
    // A sentence broken off by the start of the next one, CR LF added: it is
    // recorded as received, so the file shows the loss, and counted as a
    // checksum error whatever its bytes say. Returns kDispatchChecksumError.
    int OnCutSentence(std::string_view piece);

    // A new position, heading or time came from the GPS: the panel shows it.
    void OnNavUpdated() { panel_->UpdatePositionDisplay(); }

    // The last display pings made from 111, 121 and 161.
    DisplayPing MainPing() const { return ping111_; }
    DisplayPing ZoomPing() const { return ping121_; }
    DisplayPing Zoom161Ping() const { return ping161_; }

private:
    void OnVersionReply(std::string_view sentence);
    void OnModeReply(std::string_view sentence);
    void OnConfigurationReply(std::string_view sentence);
    void OnPingRateReply();
    void OnPing(std::string_view sentence);
    void OnZoomPing(std::string_view sentence);
    void OnZoomPing161(std::string_view sentence);
    void SetZoomWindow(const ZoomRecord& record);
    void OnPositionRecord(std::string_view sentence);
    void OnTextRecord(std::string_view sentence);
    bool InPlayback() const { return operatingState_ == OperatingState::kPlayback; }

    SensorState& state_;
    CommandParameters& params_;
    NavState& nav_;
    DispatchFlags& flags_;
    const OperatingState& operatingState_;
    DiagnosticLog& log_;

    RecordSink noRecord_;
    CommandQueueSink noQueue_;
    DisplaySink noDisplay_;
    ControlPanelSink noPanel_;
    DepthOutputSink noDepthOut_;
    PrinterSink noPrinter_;
    RecordSink* record_ = &noRecord_;
    CommandQueueSink* queue_ = &noQueue_;
    DisplaySink* display_ = &noDisplay_;
    ControlPanelSink* panel_ = &noPanel_;
    DepthOutputSink* depthOut_ = &noDepthOut_;
    PrinterSink* printer_ = &noPrinter_;

    std::array<std::uint8_t, kDisplayPingBytes> ping111_{};
    std::array<std::uint8_t, kDisplayPingBytes> ping121_{};
    std::array<std::uint8_t, kDisplayPingBytes> ping161_{};
};

}  // namespace kavrel
