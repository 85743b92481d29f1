/*
 * Reads one key of a settings store as a given type. Each reader first returns the default for a
 * missing key, silently, then tries the forms it accepts, and last logs the rejected value through
 * reportWrongType() and returns the default. The store is never changed, so a wrong entry is
 * reported again at every read.
 */
#include "SettingsValues.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <cmath>

#include "Logger.h"
#include "SettingsFile.h"

namespace {

// Lists are joined by hand because QVariant::toString() gives an empty text for a list of several
// entries.
QString shownValue(const QVariant& value)
{
    return value.type() == QVariant::StringList ? value.toStringList().join(QStringLiteral(", ")) : value.toString();
}

void reportWrongType(const QSettings& store, const QString& key, const QVariant& value, const char* expected)
{
    // All four texts go into one arg() call, so a "%1" inside the stored value is not taken for a
    // placeholder.
    logSettingsError(VELQUOR_LOCATION,
        QStringLiteral("%1 in %2 holds \"%3\", which is not %4; the default is used.")
            .arg(key, QFileInfo(store.fileName()).fileName(), shownValue(value), QLatin1String(expected)));
}

} // namespace

bool readBoolSetting(const QSettings& store, const QString& key, bool defaultValue)
{
    if (!store.contains(key))
        return defaultValue;
    const QVariant value = store.value(key);
    if (value.type() == QVariant::Bool)
        return value.toBool();
    // A value set in this run is still a bool, but one read back from an INI file is text. A list
    // becomes an empty text, which matches neither form and is reported.
    const QString text = value.type() == QVariant::StringList ? QString() : value.toString().trimmed();
    if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    reportWrongType(store, key, value, "true or false");
    return defaultValue;
}

int readIntSetting(const QSettings& store, const QString& key, int defaultValue)
{
    if (!store.contains(key))
        return defaultValue;
    const QVariant value = store.value(key);
    bool ok = false;
    // The whole text must be a number that fits an int: "9012" passes, "12abc" and "3000000000" do
    // not.
    const int number = value.toInt(&ok);
    if (ok)
        return number;
    reportWrongType(store, key, value, "a whole number");
    return defaultValue;
}

double readDoubleSetting(const QSettings& store, const QString& key, double defaultValue)
{
    if (!store.contains(key))
        return defaultValue;
    const QVariant value = store.value(key);
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The texts "inf" and "nan" convert successfully, so ok alone would let them through.
    if (ok && std::isfinite(number))
        return number;
    reportWrongType(store, key, value, "a number");
    return defaultValue;
}

QString readStringSetting(const QSettings& store, const QString& key, const QString& defaultValue)
{
    if (!store.contains(key))
        return defaultValue;
    const QVariant value = store.value(key);
    // An unquoted comma makes Qt read a list.
    if (value.type() == QVariant::StringList) {
        const QStringList parts = value.toStringList();
        if (parts.size() == 1)
            return parts.first();
    } else if (!value.isValid()) {
        // The key exists but holds an empty value, so the answer is an empty text and not the
        // default.
        return QString();
    } else if (value.canConvert<QString>()) {
        return value.toString();
    }
    reportWrongType(store, key, value, "a text");
    return defaultValue;
}

QStringList readStringListSetting(const QSettings& store, const QString& key, const QStringList& defaultValue)
{
    if (!store.contains(key))
        return defaultValue;
    const QVariant value = store.value(key);
    if (value.type() == QVariant::StringList)
        return value.toStringList();
    // Qt writes an empty list as @Invalid() and a list of one entry as that entry.
    if (!value.isValid())
        return QStringList();
    if (value.canConvert<QString>())
        return QStringList(value.toString());
    reportWrongType(store, key, value, "a list of texts");
    return defaultValue;
}
