#include "core/printer/paper_roll_channel.h"

#include <algorithm>
#include <utility>

namespace kavrel {

PaperRollChannel::PaperRollChannel(RollNamer nextRollPath)
    : nextRollPath_(std::move(nextRollPath)) {
    model_ = 0;
    lineWidth_ = kNarrowLineWidth;
    rasterCapable_ = true;
}

PaperRollChannel::~PaperRollChannel() {
    FinishRoll();
}

int PaperRollChannel::Open(int printerType) {
    model_ = printerType == 1 ? 1 : 0;
    lineWidth_ = LineWidthForType(printerType);
    FinishRoll();
    rollIndex_ = 0;
    open_ = true;
    fault_ = false;
    return kPrinterOk;
}

int PaperRollChannel::Close() {
    if (!open_) return kPrinterNotOpen;
    open_ = false;
    return FinishRoll() ? kPrinterOk : kPrinterLineFailed;
}

int PaperRollChannel::FinishOutput() {
    // The next line starts a new roll with the next number.
    return FinishRoll() ? kPrinterOk : kPrinterLineFailed;
}

bool PaperRollChannel::FinishRoll() {
    if (!png_) return true;
    const bool ok = png_->Close();
    if (ok) {
        rolls_.push_back(currentPath_);
    } else {
        error_ = currentPath_ + ": " + png_->Error();
        fault_ = true;
    }
    png_.reset();
    return ok;
}

int PaperRollChannel::WriteLine(const PrintLine* line) {
    if (line == nullptr) return kPrinterMissingArgument;
    if (line->byteCount > lineWidth_) return kPrinterLineTooLong;
    if (line->byteCount > 0 && line->data == nullptr) return kPrinterMissingArgument;
    if (!open_) return kPrinterNotOpen;
    if (line->byteCount == 0) return kPrinterOk;
    // A roll is as wide as the head; a shorter line leaves paper at its end.
    const std::span<const std::uint8_t> dots(line->data, line->byteCount);
    for (std::uint32_t r = 0; r < line->repeatCount; ++r) {
        if (png_ && png_->RowsWritten() >= kRollRows && !FinishRoll()) {
            return kPrinterLineFailed;
        }
        if (!png_) {
            currentPath_ = nextRollPath_(++rollIndex_);
            png_ = std::make_unique<PngWriter>();
            if (!png_->OpenGrey(currentPath_, static_cast<int>(lineWidth_), 0)) {
                // The next line tries the same name again (a folder that
                // comes back, a disk that was full).
                error_ = currentPath_ + ": " + png_->Error();
                fault_ = true;
                png_.reset();
                --rollIndex_;
                return kPrinterLineFailed;
            }
            fault_ = false;
        }
        bool ok = true;
        if (dots.size() == lineWidth_) {
            ok = png_->WriteRow(dots);
        } else {
            std::vector<std::uint8_t> row(lineWidth_, 255);
            std::copy(dots.begin(), dots.end(), row.begin());
            ok = png_->WriteRow(row);
        }
        if (!ok) {
            // This file is lost; the next line starts the next one.
            error_ = currentPath_ + ": " + png_->Error();
            fault_ = true;
            png_.reset();
            return kPrinterLineFailed;
        }
    }
    return kPrinterOk;
}

int PaperRollChannel::WriteByte(std::uint8_t) {
    return open_ ? kPrinterOk : kPrinterNotOpen;
}

int PaperRollChannel::WriteControl(std::uint8_t) {
    return open_ ? kPrinterOk : kPrinterNotOpen;
}

int PaperRollChannel::ReadStatus(std::uint8_t* status) {
    if (status == nullptr) return kPrinterMissingArgument;
    // Always ready; a roll that could not be written reads as out of paper.
    *status = fault_ ? 0xDF : 0xFF;
    return kPrinterOk;
}

bool PaperRollChannel::IsReady() {
    return !fault_;
}

std::string PaperRollChannel::GetStatusText() {
    return fault_ ? kStatusPaperFault : kStatusReady;
}

}  // namespace kavrel
