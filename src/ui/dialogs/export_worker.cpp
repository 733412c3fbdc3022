/*
 * Runs RunExport on the thread with an adapter that checks the shared cancel flag at each report
 * and thins the Progress signal. The destructor sets the flag and waits before the members go
 * away.
 */
#include "ui/dialogs/export_worker.h"

namespace kavrel {
namespace {

// Hands the exporter's progress to the window as a signal (queued across the
// threads) and answers with the operator's cancel.
class SignalledProgress final : public ExportProgress {
public:
    SignalledProgress(ExportWorker& worker, const std::atomic<bool>& cancel)
        : worker_(worker), cancel_(cancel) {}

    bool Continue(std::uint64_t bytesRead, std::uint64_t bytesTotal) override {
        if (cancel_) return false;
        // A total of 5000 bytes gives a step of 6. The +1 keeps the step above zero when the total
        // is under 1000.
        const std::uint64_t step = bytesTotal / 1000 + 1;
        // The first call and the call that reaches the total always report, whatever the step.
        if (!sent_ || bytesRead >= lastSent_ + step || bytesRead == bytesTotal) {
            sent_ = true;
            lastSent_ = bytesRead;
            emit worker_.Progress(static_cast<qint64>(bytesRead), static_cast<qint64>(bytesTotal));
        }
        return true;
    }

private:
    ExportWorker& worker_;
    const std::atomic<bool>& cancel_;
    bool sent_ = false;
    std::uint64_t lastSent_ = 0;
};

}  // namespace

ExportWorker::ExportWorker(ExportRequest request, QObject* parent)
    : QThread(parent), request_(std::move(request)) {}

ExportWorker::~ExportWorker() {
    Cancel();
    wait();
}

void ExportWorker::run() {
    SignalledProgress progress(*this, cancel_);
    result_ = RunExport(request_, &progress);
}

}  // namespace kavrel
