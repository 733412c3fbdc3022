/*
 * Drives the recorder over the parallel port. Open sets the model and width and claims the port
 * once. WriteLine waits for not-busy before the line and before each byte, framing every repeat
 * with start and end pulses around the strobed, complemented bytes. Readiness and its text come
 * from exact status values unless the relax flag overrides them.
 */
#include "core/printer/trc_thermal_printer.h"

namespace kavrel {

TrcThermalPrinter::TrcThermalPrinter(ParallelPort& port, const bool& relaxBusyLineMonitor)
    : port_(port), relax_(relaxBusyLineMonitor) {
    model_ = 0;
    lineWidth_ = kNarrowLineWidth;
    rasterCapable_ = true;
}

int TrcThermalPrinter::Open(int printerType) {
    model_ = printerType == 1 ? 1 : 0;
    lineWidth_ = LineWidthForType(printerType);
    // When the port is already open, only the model and width change.
    if (port_.IsOpen()) return kPrinterOk;
    if (!port_.Open()) {
        ReportError("trc_thermal_printer.cpp", __LINE__, "open of the parallel port failed");
        return kPrinterCannotOpen;
    }
    return kPrinterOk;
}

int TrcThermalPrinter::Close() {
    if (!port_.IsOpen()) return kPrinterNotOpen;
    port_.Close();
    return kPrinterOk;
}

bool TrcThermalPrinter::WaitWhileBusy() {
    // Bounded by reads, not by time: the recorder answers within microseconds
    // when it is on, and a recorder that is off never clears its busy line.
    std::uint8_t status = 0;
    for (int reads = 0; reads < kBusyPollBudget; ++reads) {
        // A failed read uses up the budget like a busy read.
        if (port_.ReadStatus(status) && (status & kStatusNotBusy) != 0) return true;
    }
    return false;
}

void TrcThermalPrinter::Pulse(std::uint8_t control) {
    port_.WriteControl(control);
    // Every pulse ends with the control register back at 0.
    port_.WriteControl(kControlIdle);
}

int TrcThermalPrinter::WriteLine(const PrintLine* line) {
    if (line == nullptr) return kPrinterMissingArgument;
    if (line->byteCount > lineWidth_) return kPrinterLineTooLong;
    if (line->byteCount > 0 && line->data == nullptr) return kPrinterMissingArgument;
    if (!port_.IsOpen()) return kPrinterNotOpen;
    if (!WaitWhileBusy()) return kPrinterTimeOut;
    // Each repeat resends the whole line. With a repeat count of 0, only the first busy wait
    // happens.
    for (std::uint32_t r = 0; r < line->repeatCount; ++r) {
        Pulse(kControlStartOfLine);
        for (std::uint32_t i = 0; i < line->byteCount; ++i) {
            // A timeout here returns before the end-of-line pulse.
            if (!WaitWhileBusy()) return kPrinterTimeOut;
            // The recorder takes 255 as full ink: the complement of ours.
            port_.WriteData(static_cast<std::uint8_t>(~line->data[i]));
            Pulse(kControlStrobe);
        }
        Pulse(kControlEndOfLine);
    }
    return kPrinterOk;
}

int TrcThermalPrinter::WriteByte(std::uint8_t value) {
    if (!port_.IsOpen()) return kPrinterNotOpen;
    if (!WaitWhileBusy()) return kPrinterTimeOut;
    port_.WriteData(static_cast<std::uint8_t>(~value));
    Pulse(kControlStrobe);
    return kPrinterOk;
}

int TrcThermalPrinter::WriteControl(std::uint8_t value) {
    if (!port_.IsOpen()) return kPrinterNotOpen;
    port_.WriteControl(value);
    return kPrinterOk;
}

int TrcThermalPrinter::ReadStatus(std::uint8_t* status) {
    if (status == nullptr) return kPrinterMissingArgument;
    if (!port_.IsOpen()) return kPrinterNotOpen;
    return port_.ReadStatus(*status) ? kPrinterOk : kPrinterStatusFailed;
}

bool TrcThermalPrinter::IsReady() {
    if (relax_) return true;
    std::uint8_t status = 0;
    if (ReadStatus(&status) != kPrinterOk) return false;
    // Only the exact values 0xFF and 0xF8 count as ready; every other value, or a failed read,
    // does not.
    return status == 0xFF || status == 0xF8;
}

std::string TrcThermalPrinter::GetStatusText() {
    std::uint8_t status = 0;
    if (ReadStatus(&status) != kPrinterOk) return kStatusUnknown;
    // Relax applies only after a successful read, so a port that cannot be read still gives
    // Unknown Status.
    if (relax_) return kStatusReady;
    if (status == 0xFF || status == 0xF8) return kStatusReady;
    if (status == 0x9F) return kStatusPowerOff;
    if (status == 0x7F) return kStatusOffLine;
    // The paper bit is tested after the exact matches, so 0x9F, whose paper bit is clear, still
    // reads Power Off.
    if ((status & kStatusPaperOk) == 0) return kStatusPaperFault;
    return kStatusUnknown;
}

}  // namespace kavrel
