// The test-chart page of the printer maker's calibration: the two-step chart page with the
// instrument chosen from the calibration's instruments and the chart size by patch count. The
// main window builds it only in the edition that has the calibration.
#ifndef VELQUOR_FERRANTCALTESTCHARTVIEW_H
#define VELQUOR_FERRANTCALTESTCHARTVIEW_H

#include "PocketaTestChartView.h"

class FerrantCalTestChartView : public PocketaTestChartView {
    Q_OBJECT
public:
    // Neither model is owned.
    FerrantCalTestChartView(PocketaPatchSetModel* patchSets, TestChartModel* testCharts, QWidget* parent = nullptr);

    // The kind of the instrument named text; 0 for a name the calibration does not offer.
    static int measurementDeviceKind(const QString& text);
    // The patch count of a chart-size choice: 400 small, 1600 large, 800 for every other index.
    static int patchCountForSize(int index);

public slots:
    void on_cbMeasurementDevices_activated(int index) override;
    void on_cbTestChartSize_currentIndexChanged(int index) override;

protected:
    // Shows the instrument, size and page choices; the printer choice is not applied again here.
    void showEvent(QShowEvent* event) override;
};

#endif
