// The display-technology keys the colorimeter's display corrections are known by, their names,
// and the record of one correction matrix.
#ifndef VELQUOR_DISPLAYTECHNOLOGYNAMES_H
#define VELQUOR_DISPLAYTECHNOLOGYNAMES_H

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

// The generic display-correction index of a technology key: "Generic Type 1" to "Generic Type 22"
// give 1 to 22, "Generic Type 23" 24, "__Generic CMF__" 23, "TSY1057" 25; any other text 0. Exact
// and case-sensitive.
int getGenericTypeIndex(const QString& displayType);

// Generic index to the translated technology name, 1 to 25; built on the first call.
QMap<int, QString> displayTechnologyNames();

// One correction matrix of the colorimeter.
class CalibrationMatrix {
public:
    CalibrationMatrix() = default;
    CalibrationMatrix(const QString& first, const QString& second, const QString& third, const QString& typeName,
        const QString& technologyKey);

    QString getTypeName() const { return typeName; }
    // The key, its generic index and, for a generic key, the table's name; another key keeps the
    // type name.
    void setTechnology(const QString& key);

    QString first, second, third;
    QString typeName;
    QString technologyKey;
    int genericTypeIndex = 0;
};
Q_DECLARE_METATYPE(CalibrationMatrix)

// The first matrix whose key contains text, ignoring case; -1 when none does.
int indexOfTechnologyKey(const QList<CalibrationMatrix>& matrices, const QString& text);

#endif
