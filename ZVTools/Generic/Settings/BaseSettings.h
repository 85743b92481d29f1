// The common base of the program's INI settings stores: one INI file in the application's
// settings folder. A concrete store sets its file name, calls open() and writes its defaults.
#ifndef VELQUOR_BASESETTINGS_H
#define VELQUOR_BASESETTINGS_H

#include <QObject>
#include <QString>

class QSettings;

class BaseSettings : public QObject {
public:
    BaseSettings();
    ~BaseSettings() override;

    // (Re)opens the store of fileName in the application's settings folder. A file that cannot be
    // read back completely is left as it is: the store then keeps its values in memory only.
    void open();

    bool boolValue(const QString& key, bool defaultValue) const;
    // Stored as the digit 1 or 0.
    void setBoolValue(const QString& key, bool value);
    void setStringValue(const QString& key, const QString& value);
    QString stringValue(const QString& key, const QString& defaultValue) const;

protected:
    // Writes the defaults now, so a folder that cannot take the file is reported at start-up.
    void writeBack();

    QSettings* m_store = nullptr;
    QString m_fileName;

private:
    bool m_keptInMemory = false;
};

#endif
