/*
 * Splits a text at its equals signs and keeps both sides untrimmed: "a=" gives an empty value,
 * "a=b=c" is refused.
 */
#include "AttributePair.h"

#include <QStringList>

#include "MainLog.h"

bool AttributePair::parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('='));
    if (parts.size() != 2) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error parsing attribute '%1'.").arg(text));
        return false;
    }
    key = parts.at(0);
    value = parts.at(1);
    return true;
}
