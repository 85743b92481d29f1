// SIGTERM (the end of a desktop session), SIGINT and SIGHUP end the program as its Quit does: the
// event loop returns and the destructors run, so the run's temporary folder and the instance
// socket go with it. The handler only writes a byte into a pipe that the event loop reads; a
// second signal ends the program at once, as without handlers, should the quit hang.
#ifndef VELQUOR_TERMINATIONSIGNALS_H
#define VELQUOR_TERMINATIONSIGNALS_H

namespace TerminationSignals {

// Once, right after the application object is made. False, with a log line, when the pipe or a
// handler cannot be set up; the signals then end the program as before.
bool quitOnTermination();
// A signal came before the event loop ran: quit() had no loop to end, so none is to be started.
bool requested();

} // namespace TerminationSignals

#endif
