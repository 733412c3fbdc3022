#pragma once
// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C, a closed terminal) end
// the program the way its own Exit does: pinging stopped, the record file
// closed, the summary printed, the settings saved. The handler only writes
// a byte to a socket; the event loop picks it up and emits Requested.
// A second signal of the same kind ends the program at once, for an
// operator whose program is stuck.

#include <QObject>

class QSocketNotifier;

namespace kavrel {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void Requested(int signalNumber);

private:
    void OnReadable();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kavrel
