#include "SimulatedDisplayLink.h"

#include <QString>

#include <string>

#include "Customization.h"
#include "Instruments/VirtualScene.h"
#include "Logger.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

bool simulatedDisplayLinks()
{
    return Instruments::simulationEnabled();
}

bool probeSimulatedDisplay(int displayId, int& resultCode)
{
    const std::string path = Instruments::sceneFilePath();
    Instruments::Scene scene;
    std::string error;
    if (path.empty() || !Instruments::readSceneFile(path, scene, error)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The simulated monitor could not be opened: %1").arg(QString::fromStdString(error)));
        resultCode = 3;
        return false;
    }
    const Instruments::SceneDisplay* display = scene.display(displayId);
    const QString code = Customization::getInstance()->getDisplayManufacturerId();
    const bool linked = display && display->identity && !code.isEmpty()
        && QString::fromStdString(display->identity->manufacturer).compare(code, Qt::CaseInsensitive) == 0;
    resultCode = linked ? 0 : 1;
    return linked;
}
