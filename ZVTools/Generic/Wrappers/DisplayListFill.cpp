#include "DisplayListFill.h"

#include "Customization.h"
#include "DisplaySelector.h"
#include "KaleonSDKWrapper.h"
#include "Logger.h"

void makeDisplayNamesUnique(QList<DisplayEntry>& displays)
{
    int counter = 2;
    for (int earlier = 0; earlier < displays.size(); ++earlier) {
        for (int later = earlier + 1; later < displays.size(); ++later) {
            if (displays[later].name == displays[earlier].name)
                displays[later].name += QStringLiteral("(%1)").arg(counter++);
        }
    }
}

int fillDisplaySelector()
{
    QList<DisplayEntry> displays = KaleonSDKWrapper::instance()->displayList();
    Logger* log
        = Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
    for (const DisplayEntry& display : qAsConst(displays))
        log->info(QStringLiteral("Display Name: %1 \t %2").arg(display.name, display.hardwareId));
    makeDisplayNamesUnique(displays);
    DisplaySelector::getInstance()->setDisplays(displays);
    return displays.size();
}
