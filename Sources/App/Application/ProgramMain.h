// The program's start-up and shutdown, shared by the executable and the test probes.
#ifndef VELQUOR_PROGRAMMAIN_H
#define VELQUOR_PROGRAMMAIN_H

#include <functional>

class MainFrame;
class QColor;
class QString;

// Only the probes pass hooks; the program passes none.
struct ProgramHooks {
    // Runs first inside the start-up guard, once the workflow settings exist.
    std::function<void()> beforeWindow;
    // Runs on the event loop's first pass after the window is shown.
    std::function<void(MainFrame&)> afterShow;
    // Sees every message the splash shows, with its alignment and colour.
    std::function<void(const QString&, int, const QColor&)> splashMessage;
};

// The program's image folder below appDir: "Images", or the folder it links to.
QString programImagesFolder(const QString& appDir);
// Whether a locale name (QLocale::name()) asks for translation files: not for C, POSIX or English.
bool languageNeedsTranslation(const QString& language);
// The one folder Qt looks for plug-ins in: appDir's "plugins", or appDir itself without one.
QString programPluginFolder(const QString& appDir);

// 0 after a normal run (and for a second start, which hands over to the first), 255 without the
// program's style sheet, 2 when the start-up guard caught an exception.
int program_main(int argc, char** argv, const ProgramHooks* hooks = nullptr);

#endif
