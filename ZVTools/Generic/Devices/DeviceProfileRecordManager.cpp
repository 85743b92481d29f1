#include "DeviceProfileRecordManager.h"

#include "Customization.h"
#include "DeviceProfileRecordWriter.h"
#include "DisplayEntry.h"
#include "DisplayOptionsView.h"
#include "DisplaySelector.h"
#include "Logger.h"

const QString kDevicesGroup = QStringLiteral("Devices");
const QString kDisplaysGroup = QStringLiteral("Displays");
const QString kPrintersGroup = QStringLiteral("Printers");
const QString kProfileFilenameKey = QStringLiteral("ProfileFilename");
const QString kProfileCreatedDateKey = QStringLiteral("ProfileCreatedDate");
const QString kCalibrationMatrixKey = QStringLiteral("CalibrationMatrix");
const QString kReminderKey = QStringLiteral("Reminder");
const QString kAmbientMonitoringModeKey = QStringLiteral("AmbientMonitoringMode");
const QString kPerformAmbientLightPeriodKey = QStringLiteral("PerformAmbientLightPeriod");
const QString kDisplayConnectedKey = QStringLiteral("DisplayConnected");

namespace {

DeviceProfileRecordManager* s_instance = nullptr;

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Device names come from the display's own data. The store reads "/" inside a group name as a
// level separator, so "A/B" would land inside the record of "A" and "/A" in it; escaped, every
// name is exactly one group. Names without "/" or "%" are stored as they are.
QString groupName(const QString& deviceName)
{
    QString escaped = deviceName;
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"));
    escaped.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return escaped;
}

QString deviceNameOfGroup(const QString& group)
{
    QString name = group;
    name.replace(QLatin1String("%2F"), QLatin1String("/"));
    name.replace(QLatin1String("%25"), QLatin1String("%"));
    return name;
}

} // namespace

DeviceProfileRecordManager* DeviceProfileRecordManager::instance()
{
    if (!s_instance)
        s_instance = new DeviceProfileRecordManager;
    return s_instance;
}

void DeviceProfileRecordManager::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

DeviceProfileRecordManager::DeviceProfileRecordManager()
    : QObject(nullptr)
    , m_writer(new DeviceProfileRecordWriter)
{
}

DeviceProfileRecordManager::~DeviceProfileRecordManager()
{
    delete m_writer;
}

void DeviceProfileRecordManager::enterDisplayRecord(const QString& displayName)
{
    m_writer->beginGroup(kDevicesGroup);
    m_writer->beginGroup(kDisplaysGroup);
    m_writer->beginGroup(groupName(displayName));
}

void DeviceProfileRecordManager::leaveDisplayRecord()
{
    m_writer->endGroup();
    m_writer->endGroup();
    m_writer->endGroup();
}

void DeviceProfileRecordManager::setDisplayValue(const QString& key, const QVariant& value, const QString& displayName)
{
    enterDisplayRecord(displayName);
    m_writer->setValue(key, value);
    leaveDisplayRecord();
}

DeviceProfileRecord DeviceProfileRecordManager::deviceRecord(int kind, const QString& name)
{
    DeviceProfileRecord record;
    m_writer->beginGroup(kDevicesGroup);
    int entered = 1;
    QString kindGroup;
    if (kind == 0 || kind == 2) {
        kindGroup = kDisplaysGroup;
    } else if (kind == 1) {
        kindGroup = kPrintersGroup;
    } else {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unsupported device type: %1").arg(kind));
    }
    if (!kindGroup.isEmpty()) {
        m_writer->beginGroup(kindGroup);
        ++entered;
        const bool exists = m_writer->beginGroup(groupName(name));
        ++entered;
        if (exists) {
            record.deviceKind = kind;
            record.deviceName = name;
            if (Customization::getInstance()->isProfileReminderSupported()) {
                record.reminder = m_writer->intValue(kReminderKey, 0);
                record.ambientMonitoringMode = m_writer->intValue(kAmbientMonitoringModeKey, 0);
                record.ambientLightPeriod = m_writer->intValue(kPerformAmbientLightPeriodKey, 0);
            }
            record.calibrationMatrix = m_writer->stringValue(kCalibrationMatrixKey);
            record.brightness = m_writer->boolValue(QStringLiteral("Brightness"), true);
            record.contrast = m_writer->boolValue(QStringLiteral("Contrast"), true);
            record.rgbGains = m_writer->boolValue(QStringLiteral("RGBGains"), false);
        }
    }
    while (entered-- > 0)
        m_writer->endGroup();
    return record;
}

QStringList DeviceProfileRecordManager::profileFilenames()
{
    QStringList names;
    m_writer->beginGroup(kDevicesGroup);
    m_writer->beginGroup(kDisplaysGroup);
    const QStringList groups = m_writer->childGroups();
    for (const QString& group : groups) {
        m_writer->beginGroup(group);
        names.append(m_writer->stringValue(kProfileFilenameKey));
        m_writer->endGroup();
    }
    m_writer->endGroup();
    m_writer->endGroup();
    return names;
}

QStringList DeviceProfileRecordManager::displayNames()
{
    m_writer->beginGroup(kDevicesGroup);
    m_writer->beginGroup(kDisplaysGroup);
    QStringList names;
    const QStringList groups = m_writer->childGroups();
    for (const QString& group : groups)
        names.append(deviceNameOfGroup(group));
    m_writer->endGroup();
    m_writer->endGroup();
    return names;
}

void DeviceProfileRecordManager::saveDisplayOptions(const DisplayOptionsView& options)
{
    QString matrix;
    for (const DisplayEntry& display : DisplaySelector::getInstance()->getDisplays())
        if (display.displayId == options.displayId()) {
            matrix = display.technologyType;
            break;
        }
    enterDisplayRecord(options.displayNameForRecords());
    m_writer->setString(kCalibrationMatrixKey, matrix);
    m_writer->setBool(QStringLiteral("Brightness"), options.hasBrightnessControlValue());
    m_writer->setBool(QStringLiteral("Contrast"), options.hasContrastControlValue());
    m_writer->setBool(QStringLiteral("RGBGains"), options.hasRgbGainControlValue());
    leaveDisplayRecord();
}

void DeviceProfileRecordManager::updateConnectedDisplays(const QList<DisplayEntry>& displays)
{
    QStringList connected;
    for (const DisplayEntry& display : displays) {
        connected.append(display.name);
        enterDisplayRecord(display.name);
        m_writer->setFlag(kDisplayConnectedKey, true);
        leaveDisplayRecord();
    }
    const QStringList recorded = displayNames();
    for (const QString& name : recorded) {
        if (connected.contains(name, Qt::CaseSensitive))
            continue;
        enterDisplayRecord(name);
        m_writer->setFlag(kDisplayConnectedKey, false);
        leaveDisplayRecord();
    }
}

void DeviceProfileRecordManager::sync()
{
    m_writer->sync();
}
