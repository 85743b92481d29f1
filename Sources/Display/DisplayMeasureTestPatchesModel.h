// The model of the full-screen run's profiling patch page, over the shared options and
// measurement records.
#ifndef VELQUOR_DISPLAYMEASURETESTPATCHESMODEL_H
#define VELQUOR_DISPLAYMEASURETESTPATCHESMODEL_H

#include <QObject>

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;

class DisplayMeasureTestPatchesModel : public QObject {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayMeasureTestPatchesModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }

signals:
    void sgMeasurementsDone(bool ok);

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
};

#endif
