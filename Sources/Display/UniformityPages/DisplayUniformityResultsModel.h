// The uniformity results step's model over the shared uniformity record: per cell and test patch
// the luminance, the stored colour temperature and the u'v' distance from the centre cell.
#ifndef VELQUOR_DISPLAYUNIFORMITYRESULTSMODEL_H
#define VELQUOR_DISPLAYUNIFORMITYRESULTSMODEL_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include "Patch.h"

class DisplayUniformityInfo;

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayUniformityResultsModel : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned.
    explicit DisplayUniformityResultsModel(DisplayUniformityInfo* info, QObject* parent = nullptr);

    DisplayUniformityInfo* info() const { return m_info; }
    QList<QMap<int, ZVCT::Patch>>& grid();

    bool luminanceAt(int cell, int key, double& out) const;
    bool colorTemperatureAt(int cell, int key, double& out) const;
    bool deltaUVAt(int cell, int key, double& out) const;
    bool centerUV(int key, double uv[2]) const;
    // The patch's own emissive reading, not a copy.
    bool measuredColorAt(int cell, int key, ZVCT::MeasuredColorValue*& out) const;

    // Of the listed file names those that start with prefix, the newest by the date and time in the
    // name ("..._yyyyMMdd_hhmmss.duxf"), then by modification time in folder; empty for none.
    static QString newestMeasurementFile(const QString& folder, const QStringList& names, const QString& prefix);

signals:
    void sgUpdateView();

private:
    bool uvOf(ZVCT::MeasuredColorValue* measured, double uv[2]) const;

    DisplayUniformityInfo* m_info = nullptr;
};

#endif
