// Starts the program, keeps a picture of the main window in $VELQUOR_SCREENSHOT and quits.
#include <QApplication>
#include <QPixmap>

#include "MainFrame.h"
#include "ProbeSettings.h"
#include "ProgramMain.h"

int main(int argc, char** argv)
{
    ProgramHooks hooks;
    hooks.beforeWindow = ignoreDisplayCheck;
    hooks.afterShow = [](MainFrame& window) {
        const QString path = qEnvironmentVariable("VELQUOR_SCREENSHOT");
        if (!path.isEmpty())
            window.grab().save(path);
        QApplication::quit();
    };
    return program_main(argc, argv, &hooks);
}
