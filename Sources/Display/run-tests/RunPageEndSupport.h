// What the tests of the run pages share over an instrument: Qt and the instruments run until a
// condition holds, the measure commands it received, and the wait past a page's own measure delay.
#ifndef VELQUOR_RUNPAGEENDSUPPORT_H
#define VELQUOR_RUNPAGEENDSUPPORT_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

#include "InstrumentControllerTestSupport.h"
#include "LogFileWatch.h"
#include "ZevrinDevice/ZVDeviceCenter.h"

namespace RunPageEnd {

// Qt's timers and the instruments' replies both, until the condition holds.
inline bool runUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
        if (done())
            return true;
    }
    return false;
}

inline int measuresSent(const ControllerTesting::SimulatedInstrument& sim)
{
    int sent = 0;
    for (const std::string& command : ControllerTesting::describe(sim.receivedCommands()))
        sent += command == "Measure" ? 1 : 0;
    return sent;
}

// After the page's end: a timer as long as the page's, started now, runs out after the page's
// would have; the reading on its way comes in meanwhile and is logged as not used.
inline bool waitPastTheEnd(const QTimer& measureTimer, bool readingOnItsWay, const LogFileWatch& display,
    int milliseconds)
{
    bool waited = false;
    QTimer::singleShot(measureTimer.interval(), [&waited] { waited = true; });
    return runUntil(
        [&] {
            return waited
                && (!readingOnItsWay
                    || display.contains(QStringLiteral("A reading that came after its page ended is not used.")));
        },
        milliseconds);
}

} // namespace RunPageEnd

#endif
