/*
 * Replaces the title, name and picture hooks of the first-generation panel, whose inherited event
 * handling calls them.
 */
#include "Spectrel2DeviceStatusControl.h"

#include <QCoreApplication>

Spectrel2DeviceStatusControl::Spectrel2DeviceStatusControl(QWidget* parent)
    : SpectrelDeviceStatusControl(parent)
{
    // The first generation's construction showed its own title.
    setTitleAndCalibrationImage(notFoundTitle(), QPixmap());
}

QString Spectrel2DeviceStatusControl::notFoundTitle() const
{
    // The context must stay the base class's name, as the translation is looked up under it.
    return QCoreApplication::translate("SpectrelDeviceStatusControl", "Spectrel 2 not found");
}

QString Spectrel2DeviceStatusControl::instrumentName() const
{
    return QCoreApplication::translate("SpectrelDeviceStatusControl", "Spectrel 2");
}

void Spectrel2DeviceStatusControl::showDeviceImage(ZevrinDevice::DeviceController*)
{
    // The controller is ignored, so its revision has no influence here.
    setDeviceImage(m_secondGeneration);
}
