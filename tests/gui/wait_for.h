#pragma once
// Waiting on a condition in widget tests. QTest's QTRY_* macros report to
// QTest, not to GoogleTest, so a time-out there would pass unnoticed: tests
// wait with this and assert on its result instead.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <functional>

namespace kavrel {

// Runs the event loop until `done` holds or the time is up; false on time-out.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

}  // namespace kavrel
