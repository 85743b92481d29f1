// A gate on the event loop in place of a short sleep: what a call queued for the loop (a
// zero-length timer, a posted event) has run once a zero-length timer of the test's own, started
// after it, has fired. The bound is one a loaded machine meets.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace VelquorTest {

inline bool eventLoopTurned(int boundMs = 30000)
{
    const auto turned = std::make_shared<bool>(false);
    QTimer::singleShot(0, QCoreApplication::instance(), [turned] { *turned = true; });
    const QDeadlineTimer bound(boundMs);
    while (!*turned && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return *turned;
}

} // namespace VelquorTest
