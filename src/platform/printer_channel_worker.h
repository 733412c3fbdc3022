#pragma once
// The recorder's channel on a thread of its own. A recorder that is switched
// off or out of paper keeps its busy line up, and every status poll of the
// line protocol then runs through its whole budget: done on the user-
// interface thread, that froze the window for seconds per ping. The print
// engine hands its lines to this worker instead, which copies them into a
// bounded queue and returns at once; the worker thread writes them to the
// real back end. Lines that find the queue full are dropped and counted, and
// a line that times out takes the lines queued behind it along (the
// recorder is not taking any), so the queue never holds stale paper.
//
// Open and Close wait for the worker (they are rare, and the engine needs
// Open's result and the line width); everything else returns at once. The
// status text and the ready flag are those the worker last read.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/printer/thermal_printer.h"

namespace kavrel {

inline constexpr std::size_t kPrinterQueueLines = 64;
inline constexpr const char* kPrinterStatusPrefix = "Printer: ";

class PrinterChannelWorker final : public ThermalPrinter {
public:
    explicit PrinterChannelWorker(std::unique_ptr<ThermalPrinter> backEnd,
                                  std::size_t queueLines = kPrinterQueueLines);
    ~PrinterChannelWorker() override;
    PrinterChannelWorker(const PrinterChannelWorker&) = delete;
    PrinterChannelWorker& operator=(const PrinterChannelWorker&) = delete;

    // Closes the current back end (after the lines queued for it) and puts
    // `backEnd` in its place, closed; the next Open opens it.
    void ReplaceBackEnd(std::unique_ptr<ThermalPrinter> backEnd);

    int Open(int printerType) override;
    int WriteLine(const PrintLine* line) override;
    int WriteByte(std::uint8_t value) override;
    bool IsReady() override;
    int Close() override;
    std::string GetStatusText() override;
    int WriteControl(std::uint8_t value) override;
    int ReadStatus(std::uint8_t* status) override;
    int FinishOutput() override;

    // "Printer: <status text>, N lines dropped", for the status line.
    std::string StatusLine() const;
    std::uint64_t LinesDropped() const;
    std::uint64_t LinesWritten() const;
    // Blocks until every job queued so far has been done (tests, shutdown).
    void Drain();

private:
    struct Job {
        enum class Kind { kLine, kOpen, kClose, kFinish, kByte, kControl, kReplace, kStop };
        Kind kind = Kind::kLine;
        std::vector<std::uint8_t> dots;
        std::uint32_t repeat = 0;
        int argument = 0;
        std::unique_ptr<ThermalPrinter> backEnd;
        std::promise<int> done;
    };

    int RunAndWait(Job job);
    void Post(Job job);
    void Run();
    int Do(Job& job);
    void RefreshStatus();

    std::unique_ptr<ThermalPrinter> backEnd_;  // touched by the worker thread only
    const std::size_t queueLines_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::size_t linesQueued_ = 0;
    bool busy_ = false;
    std::uint64_t dropped_ = 0;
    std::uint64_t written_ = 0;
    std::string statusText_ = kStatusUnknown;
    std::uint8_t statusByte_ = 0;
    bool statusRead_ = false;
    bool ready_ = false;
    std::thread thread_;
};

}  // namespace kavrel
