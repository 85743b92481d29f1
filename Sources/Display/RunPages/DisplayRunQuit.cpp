#include "DisplayRunQuit.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "BaseDeviceView.h"
#include "Customization.h"
#include "Logger.h"
#include "MonitorWait.h"
#include "PromptService.h"

namespace {

// A run goes through a few pages (the monitor's calibration, the patches, the ambient light): a
// page that a leave hands on to the next one is left in turn, never for ever.
constexpr int kMostPagesLeft = 8;

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

namespace DisplayRunQuit {

BaseDeviceView* shownRunPage()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* page = qobject_cast<BaseDeviceView*>(window); page && page->isVisible())
            return page;
    return nullptr;
}

bool confirm(QWidget* parent)
{
    BaseDeviceView* page = shownRunPage();
    if (!page || page->isLeavingRun())
        return true;
    // Cancel, the default, keeps the run: a key pressed by mistake does not throw the run away.
    const QMessageBox::StandardButton answer = PromptService::instance()->prompt(parent ? parent : page,
        QMessageBox::Question, Customization::getInstance()->applicationName(),
        QObject::tr("The measurements are still running.\nDo you want to cancel them and quit?\n\n"
                    "Yes cancels them as their Cancel does: the display is put back as it was before the run, "
                    "which may take a few minutes, and the program ends then."),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Yes) {
        displayLog()->info(QStringLiteral("The user stays in the run rather than quit."));
        return false;
    }
    return true;
}

bool end()
{
    for (int left = 0; left < kMostPagesLeft; ++left) {
        QPointer<BaseDeviceView> page = shownRunPage();
        if (!page)
            return true;
        displayLog()->info(QStringLiteral("The program ends during the run: the run is cancelled first."));
        // The page's close is its way out as the user's cancel; it returns once the run has left it.
        page->close();
        if (page && page->isVisible()) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("A page of the run would not leave it."));
            return false;
        }
    }
    displayLog()->error(VELQUOR_LOCATION, QStringLiteral("The run did not end after %1 pages.").arg(kMostPagesLeft));
    return false;
}

void quitOnSignal(const std::function<void()>& quit)
{
    MonitorWait::afterTheWait([quit] {
        if (shownRunPage())
            displayLog()->info(QStringLiteral("A termination signal ends the program during the run: the run is "
                                              "cancelled and the display put back first."));
        end();
        quit();
    });
}

} // namespace DisplayRunQuit
