#include "DisplaySelector.h"

#include "Customization.h"
#include "DeviceProfileRecordManager.h"

DisplaySelector* DisplaySelector::getInstance()
{
    static DisplaySelector* const selector = new DisplaySelector;
    return selector;
}

void DisplaySelector::resetForTests()
{
    DisplaySelector* selector = getInstance();
    selector->m_displays.clear();
    selector->currentIndex = -1;
}

QList<DisplayEntry>& DisplaySelector::getDisplays()
{
    return m_displays;
}

void DisplaySelector::setDisplays(const QList<DisplayEntry>& displays)
{
    m_displays = displays;
    DeviceProfileRecordManager::instance()->updateConnectedDisplays(m_displays);
}

void DisplaySelector::setTechnologyType(int index, const QString& name)
{
    if (index < 0 || index >= m_displays.size() || name.isEmpty())
        return;
    m_displays[index].technologyType = name;
    DeviceProfileRecordManager::instance()->setDisplayValue(
        QStringLiteral("CalibrationMatrix"), name, m_displays[index].name);
}

QString DisplaySelector::getTechnologyType(int index) const
{
    if (index < 0 || index >= m_displays.size())
        return QString();
    QString name = m_displays[index].technologyType;
    Customization::getInstance()->mapDisplayName(name);
    return name;
}

QString DisplaySelector::getCurrentDisplayName() const
{
    if (currentIndex < 0)
        return QString();
    return getTechnologyType(currentIndex);
}
