// The program waits for the monitor: its tables going back after a run, a cancelled calibration's
// own put back. Meanwhile the program's windows take no input (a click is dropped, never done
// after the wait) and show the wait cursor, the program's status says what it waits for, a quit
// signalled then waits for the monitor too, and should the watchdog cut the wait short the display
// log says what the monitor may still hold. GUI thread only.
#ifndef VELQUOR_MONITORWAIT_H
#define VELQUOR_MONITORWAIT_H

#include <QString>

#include <functional>

namespace MonitorWait {

// How often the wait looks whether it is over.
constexpr int kPollMilliseconds = 20;

// Returns once done() holds; the status line is the program's meanwhile.
void until(const std::function<bool()>& done, const QString& status);
// Whether a wait is under way.
bool isWaiting();
// A quit asked during a wait (a signal) is done once the outermost wait is over: a quit in the
// middle would end the wait's loop under the monitor.
void afterTheWait(std::function<void()> quit);

} // namespace MonitorWait

#endif
