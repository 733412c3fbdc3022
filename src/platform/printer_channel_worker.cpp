/*
 * Each public call becomes a Job on a mutex-guarded deque, and Run, on the worker thread, takes
 * the jobs in order, passes them to the back end through Do, and then reads the status again.
 * Open, Close and ReplaceBackEnd block on the job's promise until the worker answers. Line, byte,
 * control and finish jobs return as soon as they are queued. Status queries only copy what
 * RefreshStatus last stored under the mutex. The destructor queues a stop job behind whatever is
 * waiting, so earlier jobs still run before the back end is closed and the thread joined.
 */
#include "platform/printer_channel_worker.h"

#include <chrono>

namespace kavrel {
namespace {

// The status is read again this often while no line comes, so the status
// line sees the recorder switched on or off between pings.
constexpr auto kIdleStatusPeriod = std::chrono::milliseconds(1000);

}  // namespace

PrinterChannelWorker::PrinterChannelWorker(std::unique_ptr<ThermalPrinter> backEnd,
                                           std::size_t queueLines)
    : backEnd_(std::move(backEnd)), queueLines_(queueLines) {
    rasterCapable_ = true;
    if (backEnd_) {
        // Read here, before the thread exists, so WriteLine can check widths even before the first
        // Open.
        model_ = backEnd_->Model();
        lineWidth_ = backEnd_->LineWidth();
    }
    // Started last: thread_ is the last member, so everything Run touches is already built.
    thread_ = std::thread([this] { Run(); });
}

PrinterChannelWorker::~PrinterChannelWorker() {
    // Queued behind the pending jobs rather than jumping ahead of them, so those jobs reach the
    // back end first.
    Job stop;
    stop.kind = Job::Kind::kStop;
    Post(std::move(stop));
    thread_.join();
}

void PrinterChannelWorker::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        // Only line jobs count, so the bound in WriteLine ignores opens, bytes and control jobs.
        if (job.kind == Job::Kind::kLine) ++linesQueued_;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

int PrinterChannelWorker::RunAndWait(Job job) {
    // The future is taken before the job, and its promise, is moved into the queue.
    std::future<int> result = job.done.get_future();
    Post(std::move(job));
    // Blocks until Run sets the promise, which happens after Do and the counter updates.
    return result.get();
}

void PrinterChannelWorker::ReplaceBackEnd(std::unique_ptr<ThermalPrinter> backEnd) {
    Job job;
    job.kind = Job::Kind::kReplace;
    job.backEnd = std::move(backEnd);
    // The result is always kPrinterOk; the old back end is closed on the worker thread once the
    // jobs ahead of this one are done.
    RunAndWait(std::move(job));
}

int PrinterChannelWorker::Open(int printerType) {
    Job job;
    job.kind = Job::Kind::kOpen;
    job.argument = printerType;
    const int result = RunAndWait(std::move(job));
    // The worker stored the back end's model and width before answering.
    return result;
}

int PrinterChannelWorker::Close() {
    Job job;
    job.kind = Job::Kind::kClose;
    return RunAndWait(std::move(job));
}

int PrinterChannelWorker::WriteLine(const PrintLine* line) {
    if (line == nullptr) return kPrinterMissingArgument;
    if (line->byteCount > lineWidth_) return kPrinterLineTooLong;
    if (line->byteCount > 0 && line->data == nullptr) return kPrinterMissingArgument;
    {
        std::lock_guard lock(mutex_);
        // A full queue refuses the line without touching the back end. With 64 lines waiting, the
        // 65th is counted as dropped and reported as kPrinterTimeOut.
        if (linesQueued_ >= queueLines_) {
            ++dropped_;
            return kPrinterTimeOut;
        }
    }
    Job job;
    // The dots are copied, so the caller may reuse its buffer as soon as WriteLine returns.
    job.dots.assign(line->data, line->data + line->byteCount);
    job.repeat = line->repeatCount;
    Post(std::move(job));
    return kPrinterOk;
}

int PrinterChannelWorker::WriteByte(std::uint8_t value) {
    Job job;
    job.kind = Job::Kind::kByte;
    job.argument = value;
    Post(std::move(job));
    return kPrinterOk;
}

int PrinterChannelWorker::WriteControl(std::uint8_t value) {
    Job job;
    job.kind = Job::Kind::kControl;
    job.argument = value;
    Post(std::move(job));
    return kPrinterOk;
}

int PrinterChannelWorker::FinishOutput() {
    Job job;
    job.kind = Job::Kind::kFinish;
    Post(std::move(job));
    return kPrinterOk;
}

int PrinterChannelWorker::ReadStatus(std::uint8_t* status) {
    if (status == nullptr) return kPrinterMissingArgument;
    std::lock_guard lock(mutex_);
    // Fails until the worker has once read a status byte successfully from the back end.
    if (!statusRead_) return kPrinterStatusFailed;
    *status = statusByte_;
    return kPrinterOk;
}

bool PrinterChannelWorker::IsReady() {
    std::lock_guard lock(mutex_);
    return ready_;
}

std::string PrinterChannelWorker::GetStatusText() {
    std::lock_guard lock(mutex_);
    return statusText_;
}

std::string PrinterChannelWorker::StatusLine() const {
    std::lock_guard lock(mutex_);
    return kPrinterStatusPrefix + statusText_ + ", " + std::to_string(dropped_) + " lines dropped";
}

std::uint64_t PrinterChannelWorker::LinesDropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

std::uint64_t PrinterChannelWorker::LinesWritten() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void PrinterChannelWorker::Drain() {
    std::unique_lock lock(mutex_);
    // busy_ covers the job already taken off the queue, so an empty deque alone does not end the
    // wait.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

// The back end is asked outside the lock, so a slow status poll never blocks callers reading the
// cached copy; all four values are then published together.
void PrinterChannelWorker::RefreshStatus() {
    std::string text = kStatusUnknown;
    std::uint8_t status = 0;
    bool statusRead = false;
    bool ready = false;
    if (backEnd_) {
        text = backEnd_->GetStatusText();
        statusRead = backEnd_->ReadStatus(&status) == kPrinterOk;
        ready = backEnd_->IsReady();
    }
    std::lock_guard lock(mutex_);
    statusText_ = std::move(text);
    statusByte_ = status;
    statusRead_ = statusRead;
    ready_ = ready;
}

int PrinterChannelWorker::Do(Job& job) {
    using Kind = Job::Kind;
    // Handled before the null check, so a back end can be installed where there was none.
    if (job.kind == Kind::kReplace) {
        if (backEnd_) backEnd_->Close();
        backEnd_ = std::move(job.backEnd);
        return kPrinterOk;
    }
    // With no back end, every other job fails; a line that fails this way is counted as dropped in
    // Run.
    if (!backEnd_) return kPrinterNotOpen;
    switch (job.kind) {
        case Kind::kLine: {
            const PrintLine line{static_cast<std::uint32_t>(job.dots.size()), job.repeat,
                                 job.dots.data()};
            return backEnd_->WriteLine(&line);
        }
        case Kind::kOpen: {
            const int result = backEnd_->Open(job.argument);
            // Read by the engine right after Open returns: set before the
            // answer goes back.
            model_ = backEnd_->Model();
            lineWidth_ = backEnd_->LineWidth();
            return result;
        }
        case Kind::kClose:
            return backEnd_->Close();
        case Kind::kFinish:
            return backEnd_->FinishOutput();
        case Kind::kByte:
            return backEnd_->WriteByte(static_cast<std::uint8_t>(job.argument));
        case Kind::kControl:
            return backEnd_->WriteControl(static_cast<std::uint8_t>(job.argument));
        // Reached only by kStop, which Run handles itself.
        default:
            return kPrinterOk;
    }
}

void PrinterChannelWorker::Run() {
    // Read once before the first job, so the status line has real text from the start.
    RefreshStatus();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // When the one-second wait ends with the queue still empty, the status is read again
            // and the wait starts over.
            if (!wake_.wait_for(lock, kIdleStatusPeriod, [this] { return !jobs_.empty(); })) {
                lock.unlock();
                RefreshStatus();
                continue;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            if (job.kind == Job::Kind::kLine) --linesQueued_;
            // Set under the same lock as the pop, so Drain cannot see an empty queue while a job
            // is still running.
            busy_ = true;
        }
        if (job.kind == Job::Kind::kStop) {
            if (backEnd_) backEnd_->Close();
            std::lock_guard lock(mutex_);
            busy_ = false;
            idle_.notify_all();
            return;
        }
        const int result = Do(job);
        RefreshStatus();
        {
            std::lock_guard lock(mutex_);
            if (job.kind == Job::Kind::kLine) {
                if (result == kPrinterOk) {
                    ++written_;
                } else {
                    ++dropped_;
                    // If ten lines wait behind a line that timed out, dropped_ grows by eleven and
                    // linesQueued_ falls by ten. Opens, closes and other non-line jobs stay in the
                    // queue.
                    if (result == kPrinterTimeOut) {
                        // The recorder takes nothing: the lines behind this
                        // one would only wait out the same budget.
                        for (auto it = jobs_.begin(); it != jobs_.end();) {
                            if (it->kind == Job::Kind::kLine) {
                                ++dropped_;
                                --linesQueued_;
                                it = jobs_.erase(it);
                            } else {
                                ++it;
                            }
                        }
                    }
                }
            }
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
        // Answered only after the counters are updated, so a caller of RunAndWait sees them
        // current.
        job.done.set_value(result);
    }
}

}  // namespace kavrel
