/*
 * Serves the condition texts and default lists from tables that are filled lazily inside one
 * object. Text lookups in both directions go through names(), so whichever call comes first for a
 * format builds that table and fixes its language. Each fill is guarded by an emptiness test: a
 * table with entries is left alone, and one emptied through a mutable reference is filled again on
 * the next call.
 */
#include "IlluminationConditionNames.h"

#include <QObject>

IlluminationConditionNames& IlluminationConditionNames::getInstance()
{
    // Never deleted, so references to the tables stay valid even for code that runs during static
    // destruction.
    static auto* instance = new IlluminationConditionNames;
    return *instance;
}

const QMap<int, QString>& IlluminationConditionNames::names(int format)
{
    switch (format) {
    case LongNames:
        if (m_longNames.isEmpty()) {
            m_longNames.insert(-1, QObject::tr("?"));
            m_longNames.insert(0, QObject::tr("M0 (UV Included)"));
            m_longNames.insert(1, QObject::tr("M1 (D50)"));
            m_longNames.insert(2, QObject::tr("M2 (UV Excluded)"));
            m_longNames.insert(3, QObject::tr("Custom"));
            m_longNames.insert(4, QObject::tr("Ambient Measurements"));
            m_longNames.insert(5, QObject::tr("Emissive Measurements"));
        }
        return m_longNames;
    case ShortNames:
        if (m_shortNames.isEmpty()) {
            m_shortNames.insert(-1, QObject::tr("?"));
            m_shortNames.insert(0, QObject::tr("M0"));
            m_shortNames.insert(1, QObject::tr("M1"));
            m_shortNames.insert(2, QObject::tr("M2"));
            m_shortNames.insert(3, QObject::tr("Cus"));
            m_shortNames.insert(4, QObject::tr("Amb"));
            m_shortNames.insert(5, QObject::tr("Esv"));
        }
        return m_shortNames;
    case BracketedNames:
        if (m_bracketedNames.isEmpty()) {
            // This table ends at 3. Asked for condition 4 or 5 in this format, nameForCondition()
            // returns the caller's fallback.
            m_bracketedNames.insert(-1, QObject::tr("Unknown"));
            m_bracketedNames.insert(0, QObject::tr("UV included [M0]"));
            m_bracketedNames.insert(1, QObject::tr("[M1]"));
            m_bracketedNames.insert(2, QObject::tr("UV excluded [M2]"));
            m_bracketedNames.insert(3, QObject::tr("Custom"));
        }
        return m_bracketedNames;
    default:
        // The shared empty map lets both lookups run unchanged for an unknown format: one ends in
        // the fallback, the other in -1.
        return m_noNames;
    }
}

QList<int>& IlluminationConditionNames::conditions()
{
    if (m_defaultConditions.isEmpty())
        m_defaultConditions = { 0, 1, 2, 4, 5 };
    return m_defaultConditions;
}

QString IlluminationConditionNames::nameForCondition(int condition, int format, const QString& fallback)
{
    return names(format).value(condition, fallback);
}

int IlluminationConditionNames::conditionForName(const QString& name, int format)
{
    const QMap<int, QString>& table = names(format);
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    // Also the key of the unknown text, so callers cannot tell a match on "?" from no match.
    return -1;
}

QMap<int, int>& IlluminationConditionNames::illuminationCodeMap()
{
    if (m_illuminationCodes.isEmpty()) {
        m_illuminationCodes.insert(0, 0);
        m_illuminationCodes.insert(1, 1);
        m_illuminationCodes.insert(2, 2);
    }
    return m_illuminationCodes;
}
