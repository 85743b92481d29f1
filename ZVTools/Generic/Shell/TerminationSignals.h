// SIGTERM (the end of a desktop session), SIGINT and SIGHUP end the program as its Quit does (the
// program may first end what runs, setQuitRequest): the event loop returns and the destructors
// run, so the run's temporary folder and the instance socket go with it. The handler only writes a
// byte into a pipe that the event loop reads. Once a quit has begun, later signals are absorbed (a
// logout sends SIGTERM and SIGHUP at once); should the quit not end within its deadline, a
// watchdog removes what the run registered below and ends the process. What is still registered
// when the process exits another way (exit() on a lost X server, a quit during the start that
// skipped the event loop) goes at its exit.
#ifndef VELQUOR_TERMINATIONSIGNALS_H
#define VELQUOR_TERMINATIONSIGNALS_H

#include <QString>

#include <functional>

namespace TerminationSignals {

// A quit normally takes well under a second; this bounds one that hangs.
constexpr int kQuitDeadlineMilliseconds = 10000;
// Paths registered at once for a quit cut short.
constexpr int kMostPaths = 32;
// The longest a hold (below) keeps the quit going after the signal: a monitor's put back takes
// minutes, one that hangs must not keep the program for ever.
constexpr int kLongestHoldMilliseconds = 15 * 60 * 1000;

// Once, right after the application object is made. False, with a log line, when the pipe, the
// watchdog or a handler cannot be set up; the signals then end the program as before.
// A quit cut short by the deadline ends the process with 128 + the signal's number.
bool quitOnTermination(
    int deadlineMilliseconds = kQuitDeadlineMilliseconds, int longestHoldMilliseconds = kLongestHoldMilliseconds);
// A signal came before the event loop ran: quit() had no loop to end, so none is to be started.
bool requested();

// A file, or a folder with all in it, that a quit cut short by the deadline removes (symbolic links
// are removed, never followed). An id for forget(); -1 with a log line when the path is too long
// or kMostPaths are registered.
int removeIfCutShort(const QString& path);
// Once the path is gone by the normal way, or no longer this run's.
void forget(int id);

// What a signal does in place of quit() (ending a run through its cancel first); it must end in
// QCoreApplication::quit(). Empty puts the plain quit back.
void setQuitRequest(std::function<void()> request);

// Work that must end before the program does (the monitor put back as it was) holds the quit's
// deadline while the object lives: the deadline runs again from the hold's end, and no longer than
// the longest hold from the signal. Should the watchdog end the process during the hold,
// it appends the line to the log file given (both may be empty), so that the log says what the
// work left undone.
class QuitHold {
public:
    explicit QuitHold(const QString& logFile = QString(), const QString& lineIfCutShort = QString());
    ~QuitHold();
    QuitHold(const QuitHold&) = delete;
    QuitHold& operator=(const QuitHold&) = delete;
};

// The process's exit status when the user's quit (below) is cut during a hold.
constexpr int kUserQuitCutExitCode = 1;

// A quit the user asked (Quit, the window's close) while the object lives: a hold under it is
// bounded as after a signal, no longer than the longest hold from the object's start, and cut
// there the same way (the hold's line to its log, the run's files removed), the process ending
// with kUserQuitCutExitCode. Unlike a signal's it sets no deadline: what the quit asks after the
// hold is the user's to answer, and a quit the user then takes back leaves the program running.
class UserQuit {
public:
    UserQuit();
    ~UserQuit();
    UserQuit(const UserQuit&) = delete;
    UserQuit& operator=(const UserQuit&) = delete;
};

} // namespace TerminationSignals

#endif
