/*
 * Turns choices on the chart page into model settings: the instrument's name becomes a kind for
 * the chart model, and the chart size becomes a patch count for the patch-set model. Either model
 * may be null, and the choice then goes nowhere.
 */
#include "FerrantCalTestChartView.h"

#include <QMap>

#include "FerrantCalibrationDevices.h"
#include "PocketaPatchSetModel.h"
#include "TestChartModel.h"
#include "ui_PocketaTestChartForm.h"

FerrantCalTestChartView::FerrantCalTestChartView(
    PocketaPatchSetModel* patchSets, TestChartModel* testCharts, QWidget* parent)
    : PocketaTestChartView(patchSets, testCharts, parent)
{
    // QMap keeps its kinds in ascending order.
    for (const QString& name : ferrantCalibrationDeviceNames())
        form()->cbMeasurementDevices->addItem(name);
    // Adding entries does not emit activated, which Qt sends for a user's choice, so the first
    // instrument is applied by hand.
    on_cbMeasurementDevices_activated(0);
}

int FerrantCalTestChartView::measurementDeviceKind(const QString& text)
{
    // Held in one map so that both iterators belong to it. If two kinds shared a name, the lower
    // would win.
    const QMap<int, QString> names = ferrantCalibrationDeviceNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        if (it.value() == text)
            return it.key();
    return 0;
}

int FerrantCalTestChartView::patchCountForSize(int index)
{
    switch (index) {
    case 0:
        return 400;
    case 2:
        return 1600;
    default:
        return 800;
    }
}

void FerrantCalTestChartView::on_cbMeasurementDevices_activated(int index)
{
    const int kind = measurementDeviceKind(form()->cbMeasurementDevices->itemText(index));
    if (m_testCharts)
        m_testCharts->setMeasurementDevice(MeasurementDevice(kind));
}

void FerrantCalTestChartView::on_cbTestChartSize_currentIndexChanged(int index)
{
    const int count = patchCountForSize(index);
    // The same count keeps the patch set as it is.
    if (m_patchSets && m_patchSets->numberOfPatches() != count)
        m_patchSets->setNumberOfPatches(count);
}

void FerrantCalTestChartView::showEvent(QShowEvent* event)
{
    // Calls QWidget directly, passing over the parent page's handler.
    QWidget::showEvent(event);
    form()->testChartWidget->show();
    form()->measurementDeviceWidget->show();
    form()->pageNumberWidget->show();
    form()->paperNameWidget->hide();
}
