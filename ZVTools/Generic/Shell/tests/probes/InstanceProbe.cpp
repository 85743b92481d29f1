// Starts the application object as the program does. A second instance ends at once with 0; the
// first prints "running", reports each message that reaches it, and ends when its input closes.
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include <unistd.h>

#include "PowerAwareApplication.h"

int main(int argc, char** argv)
{
    PowerAwareApplication application(argc, argv);
    if (application.isRunning())
        return 0;

    QWidget window;
    application.setActivationWindow(&window, true);
    QObject::connect(&application, &PowerAwareApplication::sgMessageReceived, [&window](const QString& message) {
        std::printf("message %s visible %d\n", qPrintable(message), window.isVisible() ? 1 : 0);
        std::fflush(stdout);
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&application, &input] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            application.quit();
        }
    });
    // Never outlives a test that forgot it.
    QTimer::singleShot(60000, &application, &QCoreApplication::quit);

    std::printf("running\n");
    std::fflush(stdout);
    application.exec();
    return 3;
}
