// Starts as the program starts (the application object, then the termination signals), makes the
// run's temporary folder and prints "folder <path>"; ends through its event loop on a signal.
#include <QTimer>

#include <cstdio>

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
    // Never outlives a test that forgot it.
    QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(3); });
    std::printf("folder %s\n", qPrintable(folder));
    std::fflush(stdout);
    return TerminationSignals::requested() ? 0 : application.exec();
}
