#include "DeviceProfileRecordWriter.h"

#include "VelquorSettings.h"

DeviceProfileRecordWriter::DeviceProfileRecordWriter()
{
    // Opens the store now rather than at the first record access.
    settings();
}

QSettings& DeviceProfileRecordWriter::settings()
{
    return *VelquorSettings::instance();
}

bool DeviceProfileRecordWriter::beginGroup(const QString& name)
{
    const bool exists = settings().childGroups().contains(name, Qt::CaseSensitive);
    settings().beginGroup(name);
    return exists;
}

void DeviceProfileRecordWriter::endGroup()
{
    settings().endGroup();
}

QStringList DeviceProfileRecordWriter::childGroups()
{
    return settings().childGroups();
}

void DeviceProfileRecordWriter::setString(const QString& key, const QString& value)
{
    settings().setValue(key, value);
}

void DeviceProfileRecordWriter::setDateTime(const QString& key, const QDateTime& value)
{
    settings().setValue(key, value.toString(Qt::ISODate));
}

void DeviceProfileRecordWriter::setFlag(const QString& key, bool value)
{
    setString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void DeviceProfileRecordWriter::setInt(const QString& key, int value)
{
    settings().setValue(key, value);
}

void DeviceProfileRecordWriter::setDouble(const QString& key, double value)
{
    settings().setValue(key, value);
}

void DeviceProfileRecordWriter::setValue(const QString& key, const QVariant& value)
{
    settings().setValue(key, value);
}

void DeviceProfileRecordWriter::setBool(const QString& key, bool value)
{
    settings().setValue(key, value);
}

void DeviceProfileRecordWriter::remove(const QString& key)
{
    settings().remove(key);
}

QString DeviceProfileRecordWriter::stringValue(const QString& key)
{
    return settings().value(key).toString();
}

QDateTime DeviceProfileRecordWriter::dateTimeValue(const QString& key)
{
    const QVariant value = settings().value(key);
    if (!value.isValid())
        return QDateTime();
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

bool DeviceProfileRecordWriter::boolValue(const QString& key)
{
    return boolValue(key, false);
}

bool DeviceProfileRecordWriter::boolValue(const QString& key, bool defaultValue)
{
    return settings().value(key, defaultValue).toBool();
}

int DeviceProfileRecordWriter::intValue(const QString& key, int defaultValue)
{
    return settings().value(key, defaultValue).toInt();
}

double DeviceProfileRecordWriter::doubleValue(const QString& key)
{
    return settings().value(key, 0.0).toDouble();
}

bool DeviceProfileRecordWriter::isEmpty()
{
    return settings().childGroups().isEmpty();
}

bool DeviceProfileRecordWriter::contains(const QString& key)
{
    return settings().contains(key);
}

void DeviceProfileRecordWriter::sync()
{
    settings().sync();
}
