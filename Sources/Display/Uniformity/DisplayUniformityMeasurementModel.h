// The uniformity measurement step's model: the shared uniformity record it works on, the display
// to measure, and the check and loading of an imported measurement set.
#ifndef VELQUOR_DISPLAYUNIFORMITYMEASUREMENTMODEL_H
#define VELQUOR_DISPLAYUNIFORMITYMEASUREMENTMODEL_H

#include <QList>
#include <QMap>
#include <QObject>

#include "Patch.h"

class DisplayUniformityInfo;
struct DisplayEntry;

class DisplayUniformityMeasurementModel : public QObject {
    Q_OBJECT
public:
    // The record is shared with the uniformity pages and not owned.
    explicit DisplayUniformityMeasurementModel(DisplayUniformityInfo* info, QObject* parent = nullptr);

    DisplayUniformityInfo* uniformityInfo() const { return m_info; }
    int displayId() const;
    QList<QMap<int, ZVCT::Patch>>& grid();
    void setDisplay(const DisplayEntry& display);
    // A new workflow starts from an empty record.
    void reset();
    // A new uniformity workflow keeps the display chosen last and starts from an unmeasured grid.
    void startWorkflow();
    // A run keeps the readings the step had before it: a run that does not end gives them back.
    void beginMeasurement();
    bool runBegun() const { return m_running; }
    // True for exactly as many measurements as the grid has cells (nine for three by three);
    // otherwise logged to the program's log and false.
    bool checkMeasurementSet(const QList<ZVCT::Patch>& patches) const;
    // Puts an accepted set of white readings (row-major) into the white patches of the grid;
    // false, with the grid unchanged, when the count does not match.
    bool loadWhiteMeasurements(const QList<ZVCT::Patch>& patches);

signals:
    void sgUpdateView();
    void sgDisplayUniformityMeasurements(const DisplayUniformityInfo& info);

public slots:
    void onMeasurementsDone(bool success);

private:
    DisplayUniformityInfo* m_info = nullptr;
    QList<QMap<int, ZVCT::Patch>> m_gridBeforeRun;
    bool m_running = false;
};

#endif
