// The uniformity select step's model over the shared uniformity record: the display to examine
// and the grid to measure it with.
#ifndef VELQUOR_DISPLAYUNIFORMITYSELECTMODEL_H
#define VELQUOR_DISPLAYUNIFORMITYSELECTMODEL_H

#include <QObject>
#include <QString>

#include "WorkflowTypes.h"

class DisplayUniformityInfo;
struct DisplayEntry;

class DisplayUniformitySelectModel : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned.
    explicit DisplayUniformitySelectModel(DisplayUniformityInfo* info, QObject* parent = nullptr);

    DisplayUniformityInfo* info() const { return m_info; }
    void initiateWorkflow();
    void rebuildGrid();
    // A grid that does not fit the record's size is made anew; one that fits keeps its readings.
    void keepFittingGrid();
    // True when the grid was made anew: another kind, or a grid that did not fit.
    bool setGridKind(int kind);
    // The assigned profile's file name without folders; empty without one.
    QString profileFileName() const;
    // True when it is another display: its grid is made anew, the readings were of the one before.
    bool setDisplay(const DisplayEntry& display, int displayIndex);

signals:
    void sgUpdateView();
    void sgWorkflowChanged(eWorkflowType workflow);

private:
    DisplayUniformityInfo* m_info = nullptr;
};

#endif
