// The texts of the measurement conditions (M0, M1, M2, custom, ambient, emissive) in the three name
// formats, and the default list of conditions.
#ifndef ZEVRINDEVICESDK_ILLUMINATIONCONDITIONNAMES_H
#define ZEVRINDEVICESDK_ILLUMINATIONCONDITIONNAMES_H

#include <QList>
#include <QMap>
#include <QString>

class IlluminationConditionNames {
public:
    // Name formats.
    enum { LongNames = 1, ShortNames = 2, BracketedNames = 3 };

    // The program's tables, made by the first user and kept for the run.
    static IlluminationConditionNames& getInstance();

    IlluminationConditionNames() = default;

    // Condition (-1 unknown, 0 M0 to 5 emissive) to translated text for a format, built on first use
    // in the language active then; any other format gives an empty map.
    const QMap<int, QString>& names(int format);
    // The conditions measurement files are read in: M0, M1, M2, ambient, emissive. Filled when found
    // empty, so a list a caller has filled stays as it is.
    QList<int>& conditions();
    // The condition's text in that format, or fallback when the format has none for it.
    QString nameForCondition(int condition, int format, const QString& fallback);
    // The first condition, in key order, whose text in that format is exactly name; -1 when none is.
    int conditionForName(const QString& name, int format);
    // The colour engine's measurement-illumination codes to conditions; filled when found empty.
    QMap<int, int>& illuminationCodeMap();

private:
    QMap<int, int> m_illuminationCodes;
    QMap<int, QString> m_bracketedNames;
    QMap<int, QString> m_longNames;
    QMap<int, QString> m_shortNames;
    const QMap<int, QString> m_noNames;
    QList<int> m_defaultConditions;
};

#endif
