// Typed access to the native settings store for the device records; every operation acts on the
// store's current group.
#ifndef VELQUOR_DEVICEPROFILERECORDWRITER_H
#define VELQUOR_DEVICEPROFILERECORDWRITER_H

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

class DeviceProfileRecordWriter {
public:
    DeviceProfileRecordWriter();
    virtual ~DeviceProfileRecordWriter() = default;

    // True when the group already exists at the current level (case-sensitive); enters it either way.
    virtual bool beginGroup(const QString& name);
    virtual void endGroup();
    virtual QStringList childGroups();
    virtual void setString(const QString& key, const QString& value);
    // ISO 8601 text.
    virtual void setDateTime(const QString& key, const QDateTime& value);
    // The text "1" or "0".
    virtual void setFlag(const QString& key, bool value);
    virtual void setInt(const QString& key, int value);
    virtual void setDouble(const QString& key, double value);
    virtual void setValue(const QString& key, const QVariant& value);
    virtual void setBool(const QString& key, bool value);
    // The key and everything below it.
    virtual void remove(const QString& key);
    virtual QString stringValue(const QString& key);
    // Invalid when missing or not ISO 8601.
    virtual QDateTime dateTimeValue(const QString& key);
    virtual bool boolValue(const QString& key);
    virtual bool boolValue(const QString& key, bool defaultValue);
    virtual int intValue(const QString& key, int defaultValue);
    virtual double doubleValue(const QString& key);
    // True when the current group has no child groups.
    virtual bool isEmpty();
    virtual bool contains(const QString& key);
    virtual void sync();

private:
    // The program's native store, asked for each time: it may be replaced between test runs.
    static QSettings& settings();
};

#endif
