// Starts as the program starts (the application object, then the termination signals), makes the
// run's temporary folder and prints "folder <path>"; ends through its event loop on a signal. With
// "--signal-at-start" it sends itself SIGTERM before its event loop runs, with a pass of events
// as the program's splash makes.
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <signal.h>

#include "PowerAwareApplication.h"
#include "TerminationSignals.h"
#include "Utilities.h"

int main(int argc, char** argv)
{
    PowerAwareApplication application(argc, argv);
    if (application.isRunning())
        return 4;
    if (!TerminationSignals::quitOnTermination())
        return 5;
    const QString folder = Utilities::temporaryFolder();
    if (argc > 1 && std::strcmp(argv[1], "--signal-at-start") == 0) {
        ::raise(SIGTERM);
        application.processEvents();
    }
    // Never outlives a test that forgot it.
    QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(3); });
    std::printf("folder %s\n", qPrintable(folder));
    std::fflush(stdout);
    return TerminationSignals::requested() ? 0 : application.exec();
}
