#pragma once
// The thermal recorder on a parallel port, driven register by register: a
// busy wait on the status register, then per line a pulse on select-in
// (start of line), each dot's grey level complemented on the data lines with
// a pulse on auto-feed (byte strobe), and a pulse on init (end of line).

#include "core/printer/parallel_port.h"
#include "core/printer/thermal_printer.h"

namespace kavrel {

// Control register values of the line protocol.
inline constexpr std::uint8_t kControlStartOfLine = 0x08;  // select-in
inline constexpr std::uint8_t kControlStrobe = 0x02;       // auto-feed
inline constexpr std::uint8_t kControlEndOfLine = 0x04;    // init
inline constexpr std::uint8_t kControlIdle = 0x00;

class TrcThermalPrinter : public ThermalPrinter {
public:
    // `relaxBusyLineMonitor`: the operator's word that the recorder is
    // ready whatever its status lines say (IsReady and GetStatusText only;
    // lines still wait for the busy line).
    TrcThermalPrinter(ParallelPort& port, const bool& relaxBusyLineMonitor);

    int Open(int printerType) override;
    int WriteLine(const PrintLine* line) override;
    int WriteByte(std::uint8_t value) override;
    bool IsReady() override;
    int Close() override;
    std::string GetStatusText() override;
    int WriteControl(std::uint8_t value) override;
    int ReadStatus(std::uint8_t* status) override;

private:
    // Re-reads the status while the recorder is busy; false when it stayed
    // busy through the whole budget (or the port cannot be read).
    bool WaitWhileBusy();
    void Pulse(std::uint8_t control);

    ParallelPort& port_;
    const bool& relax_;
};

}  // namespace kavrel
