#include "TypedNumber.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

std::optional<double> readTypedNumber(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Group separators are refused: in a decimal-comma locale "2.400" would otherwise be 2400.
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = locale.toDouble(text, &ok);
    if (!ok) {
        // A hand used to the other separator: either one is the decimal point.
        QString plain = text;
        plain.replace(locale.decimalPoint(), QLatin1Char('.'));
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        value = c.toDouble(plain, &ok);
    }
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString unreadableNumberSentence(const QString& typed, const QString& kept)
{
    return QCoreApplication::translate("TypedNumber", "\"%1\" is not a number: the value stays %2.")
        .arg(typed.trimmed(), kept);
}
