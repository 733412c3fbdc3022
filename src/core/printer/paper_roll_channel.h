#pragma once
// The paper roll: a channel that writes what the recorder would print into
// 8-bit grey PNG files, one row per printed line (each repeat is a row),
// column c = dot c, 0 ink and 255 paper. A roll file holds at most
// kRollRows rows; then the next one is started. Every Open starts a new
// roll, and a roll file is only made once a line arrives, so a printer that
// is opened and never used leaves no empty files behind.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/image/png_writer.h"
#include "core/printer/thermal_printer.h"

namespace kavrel {

inline constexpr int kRollRows = 20000;

class PaperRollChannel : public ThermalPrinter {
public:
    // `nextRollPath` names each new roll file; it is asked once per file,
    // the first time with rollIndex 1 after every Open.
    using RollNamer = std::function<std::string(int rollIndex)>;
    explicit PaperRollChannel(RollNamer nextRollPath);
    ~PaperRollChannel() override;

    int Open(int printerType) override;
    int WriteLine(const PrintLine* line) override;
    int WriteByte(std::uint8_t value) override;
    bool IsReady() override;
    int Close() override;
    // "Ready", or "Paper Fault" once a roll file could not be written.
    std::string GetStatusText() override;
    int WriteControl(std::uint8_t value) override;
    int ReadStatus(std::uint8_t* status) override;
    int FinishOutput() override;

    // The files finished so far, in order.
    const std::vector<std::string>& Rolls() const { return rolls_; }
    // The reason of the last failure, empty when none.
    const std::string& Error() const { return error_; }

private:
    bool FinishRoll();

    RollNamer nextRollPath_;
    std::unique_ptr<PngWriter> png_;  // the roll being written, if any
    std::string currentPath_;
    int rollIndex_ = 0;
    bool open_ = false;
    bool fault_ = false;
    std::vector<std::string> rolls_;
    std::string error_;
};

}  // namespace kavrel
