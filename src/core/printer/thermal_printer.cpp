/*
 * Holds the default status decoding for a plain parallel printer and the error line shared by all
 * back ends.
 */
#include "core/printer/thermal_printer.h"

#include <cerrno>
#include <cstdio>

#include "core/util/diagnostic_log.h"

namespace kavrel {

std::string ThermalPrinter::GetStatusText() {
    std::uint8_t status = 0;
    // A status read that fails reports Ready, not an error.
    if (ReadStatus(&status) != kPrinterOk) return kStatusReady;
    if ((status & kStatusSelect) == 0) return kStatusOffLine;
    if ((status & kStatusPaperOk) == 0) return kStatusPaperError;
    if ((status & kStatusNotBusy) == 0) return kStatusBusy;
    return kStatusReady;
}

void ThermalPrinter::ReportError(std::string_view module, int line, std::string_view text) {
    // errno is taken before snprintf runs, since the formatting may change it.
    const unsigned long lastError = static_cast<unsigned long>(errno);
    if (text.empty()) text = ":";
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s error at %.*s:%d err:%lu %.*s\n", name_.c_str(),
                  static_cast<int>(module.size()), module.data(), line, lastError,
                  static_cast<int>(text.size()), text.data());
    if (log_ != nullptr) log_->Write(buffer);
}

}  // namespace kavrel
