/*
 * Handles the default display instrument as a stored name, a numeric kind and an identifier
 * string. The name lives in the workflow store; the kind is derived from it and cached here, and
 * the identifier is looked up from the kind on each request. Both setters end in
 * setDefaultDisplayDeviceName(), which refreshes the kind, stores the name and then emits the
 * signal. The unit table at the end is separate and is built on first use.
 */
#include "DeviceSettings.h"

#include <optional>

#include "Customization.h"
#include "DeviceIdentifiers.h"
#include "Logger.h"
#include "WorkflowSettings.h"

namespace {

constexpr int kSpectrelDeviceType = 0;
constexpr int kLumivarDeviceType = 11;

// The optional stays empty until unitNames() first needs the table, and resetForTests() can empty
// it again.
std::optional<QMap<int, QString>>& unitTable()
{
    static std::optional<QMap<int, QString>> table;
    return table;
}

void logDisplayError(const QString& location, const QString& text)
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->error(location, text);
}

} // namespace

const QString DeviceSettings::spectrelName = QStringLiteral("Spectrel");
const QString DeviceSettings::spectrelFamilyName = QStringLiteral("Spectrel  |  Spectrel 2");
const QString DeviceSettings::lumivarName = QStringLiteral("Lumivar");

DeviceSettings* DeviceSettings::s_instance = nullptr;

DeviceSettings* DeviceSettings::instance()
{
    if (!s_instance)
        s_instance = new DeviceSettings;
    return s_instance;
}

// Pointers obtained from instance() before this call are dangling afterwards; the next instance()
// call builds a new object.
void DeviceSettings::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
    unitTable().reset();
}

DeviceSettings::DeviceSettings()
    : m_workflowSettings(WorkflowSettings::instance())
{
}

WorkflowSettings* DeviceSettings::store() const
{
    if (!m_workflowSettings)
        m_workflowSettings = WorkflowSettings::instance();
    return m_workflowSettings;
}

// Nothing stored, or an empty name, reads as lumivarName, and the short "Spectrel" is widened to
// the family name. Any other name is returned as stored.
QString DeviceSettings::defaultDisplayDeviceName() const
{
    const QString name = store()->defaultDisplayDeviceName(lumivarName);
    if (name.isEmpty())
        return lumivarName;
    if (name == spectrelName)
        return spectrelFamilyName;
    return name;
}

int DeviceSettings::defaultDisplayDeviceType()
{
    // -1 means that no kind has been worked out yet. It is then derived from the stored name, so
    // reading works even if no setter has run.
    if (m_deviceType == -1)
        updateDeviceType(defaultDisplayDeviceName());
    return m_deviceType;
}

std::string DeviceSettings::defaultDisplayDeviceIdentifier()
{
    switch (defaultDisplayDeviceType()) {
    case kLumivarDeviceType:
        return lm3DeviceIdentifier;
    case kSpectrelDeviceType:
        return spectrelDeviceIdentifier;
    default:
        logDisplayError(VELQUOR_LOCATION, QStringLiteral("Unsupported display device."));
        return std::string();
    }
}

bool DeviceSettings::hasDefaultDisplayDevice() const
{
    return store()->hasDefaultDisplayDeviceName();
}

void DeviceSettings::setDefaultDisplayDeviceName(const QString& name)
{
    // The kind is refreshed and the name stored before the signal goes out, so a directly
    // connected slot that asks for either one sees the new state.
    updateDeviceType(name);
    store()->setDefaultDisplayDeviceName(name);
    emit sgDefaultDisplayDeviceChanged();
}

void DeviceSettings::setDefaultDisplayDeviceByIdentifier(const QString& identifier)
{
    const std::string id = identifier.toStdString();
    QString name;
    if (id == spectrelDeviceIdentifier)
        name = spectrelFamilyName;
    else if (id == lm3DeviceIdentifier)
        name = lumivarName;
    else
        logDisplayError(VELQUOR_LOCATION, QStringLiteral("Unsupported display device."));
    // An empty name is stored as well; it reads back as the colorimeter.
    setDefaultDisplayDeviceName(name);
}

void DeviceSettings::updateDeviceType(const QString& name)
{
    // Any name that contains "Spectrel" counts, so "Spectrel 2" gives kind 0 as well, whereas the
    // Lumivar name has to match exactly.
    if (name == spectrelFamilyName || name == spectrelName || name.contains(spectrelName))
        m_deviceType = kSpectrelDeviceType;
    else if (name == lumivarName)
        m_deviceType = kLumivarDeviceType;
    else
        logDisplayError(VELQUOR_LOCATION, QStringLiteral("Unsupported device type: %1").arg(name));
}

QMap<int, QString> unitNames()
{
    std::optional<QMap<int, QString>>& table = unitTable();
    // Keys 0 and 2 are unit codes, not row positions; there is no key 1. The texts keep the
    // language of the first call.
    if (!table)
        table = QMap<int, QString> { { 0, QObject::tr("in") }, { 2, QObject::tr("mm") } };
    return *table;
}
