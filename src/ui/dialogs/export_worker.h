#pragma once
// Runs one export on a thread of its own, so the window keeps painting and
// the operator can cancel. Progress comes back as a signal; the result is
// read once the thread has finished.

#include <QThread>
#include <atomic>

#include "core/export/exporter.h"

namespace kavrel {

class ExportWorker : public QThread {
    Q_OBJECT
public:
    explicit ExportWorker(ExportRequest request, QObject* parent = nullptr);
    ~ExportWorker() override;  // cancels and waits for a running export

    // Thread-safe. The export stops at its next block of input and removes
    // what it had written.
    void Cancel() { cancel_ = true; }
    // Valid once finished() has been emitted.
    const ExportResult& Result() const { return result_; }

signals:
    // Bytes of input read so far, of all; in steps of a thousandth at most.
    void Progress(qint64 bytesRead, qint64 bytesTotal);

protected:
    void run() override;

private:
    ExportRequest request_;
    ExportResult result_;
    std::atomic<bool> cancel_{false};
};

}  // namespace kavrel
