// The display QA measurement step's model: it hands the measured QA record to the data analysis, or
// tells it to drop a shown result when the QA run did not measure every patch.
#ifndef VELQUOR_DISPLAYQAMEASUREMENTMODEL_H
#define VELQUOR_DISPLAYQAMEASUREMENTMODEL_H

#include <QObject>
#include <QString>

#include <functional>

#include "PatchList.h"

class DisplayProfileOptionsInfo;
class DisplayQAReferenceInfo;

class DisplayQAMeasurementModel : public QObject {
    Q_OBJECT
public:
    // Selects an illumination mode for a data set (1 is data set A) of the data analysis. The data
    // analysis sits beside the pages; the main window gives its model's selection here.
    using DataSetModeSelector = std::function<void(int set, int illuminationMode)>;
    static void setDataSetModeSelector(const DataSetModeSelector& selector);

    // The records are shared and not owned.
    DisplayQAMeasurementModel(
        DisplayQAReferenceInfo* info, DisplayProfileOptionsInfo* options, QObject* parent = nullptr);

    DisplayQAReferenceInfo* info() const { return m_info; }
    DisplayProfileOptionsInfo* options() const { return m_options; }
    PatchList_t& referencePatches();
    PatchList_t& measurementPatches();
    PatchList_t getReferencePatches() const;
    PatchList_t getMeasurementPatches() const;
    int displayIndex() const;
    // A run starts; its first end is the one reported.
    void beginMeasurement();

signals:
    void sgClearDisplayQAMeasurements();
    void sgDisplayQAMeasurements(const DisplayQAReferenceInfo& info);

public slots:
    // From the QA patch loop, and from the run's end for the ends the loop does not see (an
    // instrument error, leaving the instruction page); a second end of the same run is ignored.
    void onMeasurementsDone(bool success);
    // The reference page's file becomes the name the report shows.
    void onReferenceFileSelected(const QString& referenceFile);

private:
    DisplayQAReferenceInfo* m_info = nullptr;
    DisplayProfileOptionsInfo* m_options = nullptr;
    bool m_running = false;
};

#endif
