#pragma once
// One recorder line as the print engine hands it to a channel, and the
// channel's result codes. Grey levels: 0 is full ink, 255 is paper.

#include <cstdint>

namespace kavrel {

struct PrintLine {
    std::uint32_t byteCount = 0;         // dots in data, at most the channel's line width
    std::uint32_t repeatCount = 0;       // times the recorder prints the line (0 prints nothing)
    const std::uint8_t* data = nullptr;  // byteCount grey levels, in the caller's memory
};

// Result codes of every channel operation that returns a number.
enum PrinterResult : int {
    kPrinterOk = 0,
    kPrinterCannotOpen = 1,
    kPrinterMissingArgument = 4,  // no line descriptor, no status destination
    kPrinterNotOpen = 5,
    kPrinterStatusFailed = 6,
    kPrinterLineFailed = 7,
    kPrinterByteFailed = 8,  // also a failed control request
    kPrinterTimeOut = 9,     // the recorder stayed busy through the whole poll budget
    kPrinterServiceQueryFailed = 10,
    kPrinterServiceUnavailable = 11,
    kPrinterServiceStopped = 12,
    kPrinterLineTooLong = 14,
};

// The recorder models, by "Thermal Printer Type": TRC-B has the wide head.
inline constexpr std::uint32_t kNarrowLineWidth = 1728;
inline constexpr std::uint32_t kWideLineWidth = 3552;
inline constexpr int kPrinterTypeCount = 3;
inline constexpr const char* kPrinterTypeLabels[kPrinterTypeCount] = {"TRC-A", "TRC-B", "TRC-C"};

inline std::uint32_t LineWidthForType(int printerType) {
    return printerType == 1 ? kWideLineWidth : kNarrowLineWidth;
}

// Status texts of the channels.
inline constexpr const char* kStatusReady = "Ready";
inline constexpr const char* kStatusUnknown = "Unknown Status";
inline constexpr const char* kStatusPowerOff = "Power Off";
inline constexpr const char* kStatusOffLine = "Off Line";
inline constexpr const char* kStatusPaperFault = "Paper Fault";
inline constexpr const char* kStatusPaperError = "Paper Error";
inline constexpr const char* kStatusBusy = "Busy";

// Bits of the parallel port's status register.
inline constexpr std::uint8_t kStatusNotBusy = 0x80;
inline constexpr std::uint8_t kStatusPaperOk = 0x20;
inline constexpr std::uint8_t kStatusSelect = 0x10;

// Status reads one busy wait makes before it gives up.
inline constexpr int kBusyPollBudget = 999999;

}  // namespace kavrel
