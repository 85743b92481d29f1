#include "DisplayTechnologyNames.h"

int getGenericTypeIndex(const QString& displayType)
{
    static const QString prefix = QStringLiteral("Generic Type ");
    if (displayType == QLatin1String("TSY1057"))
        return 25;
    if (displayType == QLatin1String("__Generic CMF__"))
        return 23;
    if (!displayType.startsWith(prefix, Qt::CaseSensitive))
        return 0;
    // Only the plain decimal forms count: "Generic Type 05" or "Generic Type +5" are not keys.
    const QStringRef digits = displayType.midRef(prefix.size());
    if (digits.isEmpty() || digits.size() > 2 || digits.startsWith(QLatin1Char('0')))
        return 0;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    const int number = digits.toInt();
    if (number >= 1 && number <= 22)
        return number;
    return number == 23 ? 24 : 0;
}
