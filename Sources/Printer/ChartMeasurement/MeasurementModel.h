// The model behind the printer chart measurement pages: it works on the workflow's chart, which it
// does not own. Here as far as the device status panels use it; the measuring, file and geometry
// members follow with the pages that use them.
#ifndef VELQUOR_MEASUREMENTMODEL_H
#define VELQUOR_MEASUREMENTMODEL_H

#include <QObject>

class TestChartInfo;
class TestChartWrapper;

class MeasurementModel : public QObject {
    Q_OBJECT
public:
    // Neither is owned; the wrapper may be null. The chart's updates are relayed.
    MeasurementModel(TestChartWrapper* wrapper, TestChartInfo* chart);
    ~MeasurementModel() override;

    TestChartWrapper* testChartWrapper() const { return m_wrapper; }
    TestChartInfo* testChart() const { return m_chart; }
    virtual bool isBarcodeEnabled() const { return m_barcodeEnabled; }
    virtual void setBarcodeEnabled(bool enabled) { m_barcodeEnabled = enabled; }
    void markWorkflowStarted() { m_workflowStarted = true; }

signals:
    void sgTestChartUpdated();

private:
    TestChartWrapper* m_wrapper;
    TestChartInfo* m_chart;
    bool m_barcodeEnabled = false;
    bool m_workflowStarted = false;
};

#endif
