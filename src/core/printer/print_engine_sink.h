#pragma once
// Connects the dispatcher's printer hand-off to the print engine: each ping
// line the dispatcher prints becomes one recorder line. The dispatcher has
// already applied "Thermal Printer Enabled" and the zoom-data choice.

#include "core/printer/print_engine.h"
#include "core/session/dispatch_sinks.h"

namespace kavrel {

class PrintEngineSink final : public PrinterSink {
public:
    explicit PrintEngineSink(PrintEngine& engine) : engine_(engine) {}
    void PrintPing(DisplayPing ping, bool /*zoom*/) override {
        engine_.PrintSampleLine(ping.data(), static_cast<int>(ping.size()), 0);
    }

private:
    PrintEngine& engine_;
};

}  // namespace kavrel
