#include "DisplayTechnologyNames.h"

#include <QObject>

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

QMap<int, QString> displayTechnologyNames()
{
    // Built once: the names are translated when first asked for.
    static const QMap<int, QString> names = [] {
        const char* const rows[] = { QT_TRANSLATE_NOOP("QObject", "Custom"), QT_TRANSLATE_NOOP("QObject", "CRT"),
            QT_TRANSLATE_NOOP("QObject", "CCFL"), QT_TRANSLATE_NOOP("QObject", "CCFL Type2"),
            QT_TRANSLATE_NOOP("QObject", "CCFL Type3"), QT_TRANSLATE_NOOP("QObject", "Wide Gamut CCFL"),
            QT_TRANSLATE_NOOP("QObject", "Wide Gamut CCFL Type2"),
            QT_TRANSLATE_NOOP("QObject", "Wide Gamut CCFL Type3"), QT_TRANSLATE_NOOP("QObject", "White LED"),
            QT_TRANSLATE_NOOP("QObject", "White LED Type2"), QT_TRANSLATE_NOOP("QObject", "White LED Type3"),
            QT_TRANSLATE_NOOP("QObject", "RGB LED"), QT_TRANSLATE_NOOP("QObject", "RGB LED Type2"),
            QT_TRANSLATE_NOOP("QObject", "RGB LED Type3"), QT_TRANSLATE_NOOP("QObject", "OLED"),
            QT_TRANSLATE_NOOP("QObject", "AMOLED"), QT_TRANSLATE_NOOP("QObject", "Plasma"),
            QT_TRANSLATE_NOOP("QObject", "GB-LED"), QT_TRANSLATE_NOOP("QObject", "Projector (RGB Filter Wheel)"),
            // As the instrument's maker names it, without the closing parenthesis.
            QT_TRANSLATE_NOOP("QObject", "Projector (RGBW Filter Wheel"),
            QT_TRANSLATE_NOOP("QObject", "Projector (RGBCMY Filter Wheel)"), QT_TRANSLATE_NOOP("QObject", "Projector"),
            QT_TRANSLATE_NOOP("QObject", "Generic"), QT_TRANSLATE_NOOP("QObject", "PFS Phosphor"),
            QT_TRANSLATE_NOOP("QObject", "Custom") };
        QMap<int, QString> table;
        int number = 1;
        for (const char* row : rows)
            table.insert(number++, QObject::tr(row));
        return table;
    }();
    return names;
}

CalibrationMatrix::CalibrationMatrix(const QString& first, const QString& second, const QString& third,
    const QString& typeName, const QString& technologyKey)
    : first(first)
    , second(second)
    , third(third)
    , typeName(typeName)
    , technologyKey(technologyKey)
{
}

void CalibrationMatrix::setTechnology(const QString& key)
{
    technologyKey = key;
    genericTypeIndex = getGenericTypeIndex(key);
    if (genericTypeIndex != 0)
        typeName = displayTechnologyNames().value(genericTypeIndex);
}

int indexOfTechnologyKey(const QList<CalibrationMatrix>& matrices, const QString& text)
{
    for (int i = 0; i < matrices.size(); ++i) {
        if (matrices.at(i).technologyKey.contains(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}
