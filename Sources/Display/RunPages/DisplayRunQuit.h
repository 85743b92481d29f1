// The program asked to end during a full-screen measuring run (Quit and its key from any window,
// the main window's close, a termination signal): the run ends through its own Cancel first, as
// the user's, and the program only once the run has ended and the monitor is back as it was; a
// quit during a cancel's put back waits for it. GUI thread only.
#ifndef VELQUOR_DISPLAYRUNQUIT_H
#define VELQUOR_DISPLAYRUNQUIT_H

#include <QCoreApplication>

#include <functional>

class BaseDeviceView;
class QWidget;

namespace DisplayRunQuit {

// The page of the run under way, shown full screen; null when no run is under way.
BaseDeviceView* shownRunPage();
// Whether to cancel the run under way and quit: true for Yes, and when no run is under way or it
// is cancelled already. False when a termination signal came while it asked: the signal's quit
// then goes on.
bool confirm(QWidget* parent);
// The user's quit: ends the run under way through its page's own way out and returns once it has
// ended (its put back done), the put back bounded as a signal's quit bounds it. False, with a log
// line, when a page would not leave.
bool end();
// A termination signal's quit: the run under way ended without a question, then quit; during a
// wait for the monitor, once that wait is over; while the quit question is open, the question
// closed first.
void quitOnSignal(const std::function<void()>& quit = &QCoreApplication::quit);

} // namespace DisplayRunQuit

#endif
