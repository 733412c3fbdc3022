#pragma once
// The channel to the thermal recorder: opens it, hands it one raster line at
// a time (each possibly repeated), reads the port status byte and turns it
// into a status text. Back ends derive from this class; the print engine
// holds one for the whole run and calls Open, WriteLine and Close.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/printer/print_line.h"

namespace kavrel {

class DiagnosticLog;

class ThermalPrinter {
public:
    virtual ~ThermalPrinter() = default;

    // Selects the model from "Thermal Printer Type" (1: 3552 dots, any
    // other: 1728) and opens the device.
    virtual int Open(int printerType) = 0;
    virtual int WriteLine(const PrintLine* line) = 0;
    virtual int WriteByte(std::uint8_t value) = 0;
    virtual bool IsReady() = 0;
    virtual int Close() { return kPrinterOk; }
    // The decoding of a plain parallel printer; recorders override it.
    virtual std::string GetStatusText();
    virtual bool IsRasterCapable() const { return rasterCapable_; }
    virtual int WriteControl(std::uint8_t value) = 0;
    // Fills `status` with the port status register.
    virtual int ReadStatus(std::uint8_t* status) = 0;
    // The end of a stretch of printing (printing switched off): a back end
    // that keeps output open, such as the paper roll, finishes it so it can
    // be read at once. A recorder has nothing to do.
    virtual int FinishOutput() { return kPrinterOk; }

    // One line "<name> error at <module>:<line> err:<errno> <text>" in the
    // diagnostic log (written only while logging is on).
    void ReportError(std::string_view module, int line, std::string_view text);
    void SetLog(DiagnosticLog* log) { log_ = log; }

    int Model() const { return model_; }
    std::uint32_t LineWidth() const { return lineWidth_; }

protected:
    int model_ = -1;
    std::uint32_t lineWidth_ = 0;
    bool rasterCapable_ = false;
    std::string name_;

private:
    DiagnosticLog* log_ = nullptr;
};

}  // namespace kavrel
