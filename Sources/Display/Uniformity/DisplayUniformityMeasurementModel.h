// The uniformity measurement pages' model: the shared uniformity record it works on and the
// check an imported measurement set must pass.
#ifndef VELQUOR_DISPLAYUNIFORMITYMEASUREMENTMODEL_H
#define VELQUOR_DISPLAYUNIFORMITYMEASUREMENTMODEL_H

#include <QList>
#include <QObject>

#include "Patch.h"

class DisplayUniformityInfo;

class DisplayUniformityMeasurementModel : public QObject {
public:
    // The record is shared with the uniformity pages and not owned.
    explicit DisplayUniformityMeasurementModel(DisplayUniformityInfo* info, QObject* parent = nullptr);

    DisplayUniformityInfo* uniformityInfo() const { return m_info; }
    // True for exactly nine measurements; otherwise logged to the program's log and false.
    bool checkMeasurementSet(const QList<ZVCT::Patch>& patches) const;
    // A new workflow starts from an empty record.
    void resetMeasurement();

private:
    DisplayUniformityInfo* m_info = nullptr;
};

#endif
