#pragma once
// Where the dispatcher hands its results. Each interface does nothing by
// default, so the dispatcher runs with only the parts that exist; the
// application connects the recorder, the command queue, the panes, the depth
// output and the printer as they come.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/protocol/ping_record.h"

namespace kavrel {

using DisplayPing = std::span<const std::uint8_t, kDisplayPingBytes>;

class RecordSink {
public:
    virtual ~RecordSink() = default;
    // One sentence exactly as received (called only while recording).
    virtual void WriteRecord(std::string_view /*bytes*/) {}
    // A position record from the nav state; 1 when written, else 0.
    virtual int WritePositionRecord() { return 0; }
};

class CommandQueueSink {
public:
    virtual ~CommandQueueSink() = default;
    // Every valid sentence's id is offered as a possible acknowledgement.
    virtual void AcknowledgeCommand(int /*replyId*/) {}
    // Queue a command with its default acknowledgement.
    virtual void QueueCommand(int /*commandId*/) {}
};

class DisplaySink {
public:
    virtual ~DisplaySink() = default;
    virtual void SetRange(double /*range*/) {}
    virtual void AddMainPing(DisplayPing /*ping*/) {}
    virtual void AddZoomPing(DisplayPing /*ping*/) {}
    virtual void SetZoomWindow(double /*range*/, double /*offset*/) {}
    virtual void ApplyConfiguration() {}
    virtual void Annotate(std::string_view /*text*/) {}
    virtual void RelayoutZoom() {}
};

class ControlPanelSink {
public:
    virtual ~ControlPanelSink() = default;
    virtual void RefreshFromReplies() {}
    virtual void RefreshAfterPing() {}
    virtual void UpdatePositionDisplay() {}
    virtual void SetDepthText(std::string_view /*text*/) {}
};

class DepthOutputSink {
public:
    virtual ~DepthOutputSink() = default;
    virtual void OnPing() {}
};

class PrinterSink {
public:
    virtual ~PrinterSink() = default;
    virtual void PrintPing(DisplayPing /*ping*/, bool /*zoom*/) {}
};

}  // namespace kavrel
