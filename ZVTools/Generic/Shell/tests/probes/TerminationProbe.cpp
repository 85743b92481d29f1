// Starts as the program starts (the application object, then the termination signals), makes the
// run's temporary folder and prints "folder <path>"; ends through its event loop on a signal. With
// "--signal-at-start" it sends itself SIGTERM before its event loop runs, with a pass of events
// as the program's splash makes. With "--hold-quit" its quit, once the event loop has returned,
// prints "quitting" and waits for a line on standard input, as a quit that takes its time or
// hangs; "--deadline=<ms>" gives the watchdog's deadline. With "--exit-in-loop" it calls exit(1)
// from its event loop, as Qt's X platform does when the X server goes away. With "--in-use" it
// holds, before it prints, a print folder and a thumbnail in the run's folder, as a print or a
// patch set's extraction does while it runs. With "--put-back=<ms>" a signal first runs work that
// holds the quit (as a monitor put back does) for that long in a loop of its own, then prints
// "put back" and quits; "--hold-log=<file>" is the hold's log, "--longest-hold=<ms>" its bound.
// With "--user-quit" that work is the user's quit's instead, asked as the event loop starts: after
// it the probe stays as long again in its loop (the user took the quit back at a later question),
// prints "stayed", and a signal then ends it plainly.
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <signal.h>

#include "PowerAwareApplication.h"
#include "PrivateTempFile.h"
#include "TerminationSignals.h"
#include "Utilities.h"

int main(int argc, char** argv)
{
    bool signalAtStart = false;
    bool holdQuit = false;
    bool exitInLoop = false;
    bool inUse = false;
    bool userQuit = false;
    int deadline = TerminationSignals::kQuitDeadlineMilliseconds;
    int putBack = -1;
    int longestHold = TerminationSignals::kLongestHoldMilliseconds;
    QString holdLog;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--signal-at-start") == 0)
            signalAtStart = true;
        else if (std::strcmp(argv[i], "--hold-quit") == 0)
            holdQuit = true;
        else if (std::strcmp(argv[i], "--exit-in-loop") == 0)
            exitInLoop = true;
        else if (std::strcmp(argv[i], "--in-use") == 0)
            inUse = true;
        else if (std::strcmp(argv[i], "--user-quit") == 0)
            userQuit = true;
        else if (std::strncmp(argv[i], "--deadline=", 11) == 0)
            deadline = std::atoi(argv[i] + 11);
        else if (std::strncmp(argv[i], "--put-back=", 11) == 0)
            putBack = std::atoi(argv[i] + 11);
        else if (std::strncmp(argv[i], "--longest-hold=", 15) == 0)
            longestHold = std::atoi(argv[i] + 15);
        else if (std::strncmp(argv[i], "--hold-log=", 11) == 0)
            holdLog = QString::fromLocal8Bit(argv[i] + 11);
    }
    PowerAwareApplication application(argc, argv);
    if (application.isRunning())
        return 4;
    if (!TerminationSignals::quitOnTermination(deadline, longestHold))
        return 5;
    const auto wait = [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    };
    const auto putBackUnderHold = [putBack, holdLog, wait] {
        const TerminationSignals::QuitHold hold(holdLog, QStringLiteral("The put back had not finished."));
        wait(putBack);
        std::printf("put back\n");
        std::fflush(stdout);
    };
    if (putBack >= 0 && userQuit) {
        QTimer::singleShot(0, &application, [putBackUnderHold, putBack, wait] {
            {
                const TerminationSignals::UserQuit quit;
                putBackUnderHold();
            }
            wait(putBack);
            std::printf("stayed\n");
            std::fflush(stdout);
        });
    } else if (putBack >= 0) {
        TerminationSignals::setQuitRequest([putBackUnderHold] {
            putBackUnderHold();
            QCoreApplication::quit();
        });
    }
    const QString folder = Utilities::temporaryFolder();
    std::unique_ptr<QTemporaryDir> print;
    if (inUse) {
        print = Utilities::newRunSubfolder(QStringLiteral("velquor-print-"));
        QFile page(print->filePath(QStringLiteral("page_1.tif")));
        const QString thumbnail
            = createPrivateTempFilePath(folder, QStringLiteral("velquor-thumbnail"), QStringLiteral("image_temp.png"));
        QFile picture(thumbnail);
        if (!print->isValid() || !page.open(QIODevice::WriteOnly) || thumbnail.isEmpty()
            || !picture.open(QIODevice::WriteOnly))
            return 7;
    }
    if (signalAtStart) {
        ::raise(SIGTERM);
        application.processEvents();
    }
    if (exitInLoop)
        QTimer::singleShot(0, &application, [] { std::exit(1); });
    // Never outlives a test that forgot it.
    QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(3); });
    std::printf("folder %s\n", qPrintable(folder));
    std::fflush(stdout);
    const int result = TerminationSignals::requested() ? 0 : application.exec();
    if (holdQuit) {
        std::printf("quitting\n");
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 6;
    }
    return result;
}
