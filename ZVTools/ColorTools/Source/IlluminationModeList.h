#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The illumination condition a measurement was made under; -1 while none is set.
enum eIlluminationMode {
    eIlluminationUnknown = -1,
    eIlluminationM0 = 0,
    eIlluminationM1 = 1,
    eIlluminationM2 = 2,
    eIlluminationCustom = 3,
    eIlluminationAmbient = 4,
    eIlluminationEmissive = 5
};

// Text forms of the condition names; any other value has no names.
enum eIllumStringFormat { eIllumStringLong = 1, eIllumStringShort = 2, eIllumStringBracketed = 3 };

namespace ZVCT {
// Conditions in order, duplicates allowed, with their display texts.
class IlluminationModeList : public QList<eIlluminationMode> {
public:
    using QList<eIlluminationMode>::QList;

    // The names joined by "/"; empty for an empty list.
    QString toString(eIllumStringFormat format) const;
    // A condition without a name in the format gives "<error>".
    QStringList toStringList(eIllumStringFormat format) const;
};
} // namespace ZVCT
