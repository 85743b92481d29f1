// The measurement model of the two workflows that measure a chart the program did not lay out:
// no chart generator behind it, the chart is the workflow's blank grid or a loaded file, and the
// patches are never laid out again.
#ifndef VELQUOR_NOTESTCHARTMEASUREMENTMODEL_H
#define VELQUOR_NOTESTCHARTMEASUREMENTMODEL_H

#include "MeasurementModel.h"

class NoTestChartMeasurementModel : public MeasurementModel {
    Q_OBJECT
public:
    // reference: the chart carries target device values (the measure-reference-chart workflow).
    NoTestChartMeasurementModel(TestChartInfo* chart, bool reference);

    bool updateView(bool force) override;
    void updateChartLayout() override;
    void notifyWorkflowLoaded() override { }
    bool exportCGATS(const QString& path, CGATSOptionsInfo* options) override;
    bool isBarcodeEnabled() const override { return false; }
    bool chartGeometry(ChartGeometry& out) override;
    bool hasTargetDeviceValues() override { return m_reference; }
    int checkMeasurementOrder(eIlluminationMode mode) override;
    int compareMeasurementOrder(QList<QColor>& targets, QList<QColor>& measured) override;
    // The file into the chart; the workflow's instrument choices follow.
    virtual bool loadMeasurementFile(Cxf3MeasurementFile* file);

private:
    bool m_reference = false;
};

#endif
