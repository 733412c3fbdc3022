/*
 * A socket pair shared by the whole process carries signals into the Qt event loop. The handler
 * writes the signal number as one byte to one end. A QSocketNotifier on the other end reads every
 * waiting byte and emits Requested for each, on the thread that owns this object.
 */
#include "platform/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace kavrel {
namespace {

// File scope, so the pair is made once and reused by any later instance.
int wakeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int signalNumber) {
    // The next one of the same kind takes the default action.
    std::signal(signalNumber, SIG_DFL);
    const char c = static_cast<char>(signalNumber);
    // write is async-signal-safe; the socket is non-blocking, so a full buffer loses the byte
    // instead of stalling the handler.
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[1], &c, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (wakeFds[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets system calls cut short by one of these signals resume.
    sa.sa_flags = SA_RESTART;
    for (const int s : kSignals) sigaction(s, &sa, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // The default actions come back, so a signal that arrives after destruction never reaches the
    // handler.
    for (const int s : kSignals) std::signal(s, SIG_DFL);
}

void TerminationSignals::OnReadable() {
    char c = 0;
    while (::read(wakeFds[0], &c, 1) == 1) emit Requested(static_cast<unsigned char>(c));
}

}  // namespace kavrel
