#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "LabColorValue.h"
#include "MeasurementModel.h"
#include "Patch.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

namespace {

TEST(MeasurementModelTest, WorksOnTheChartItIsGivenAndRelaysItsUpdates)
{
    static int argc = 1;
    static char name[] = "ChartMeasurement_tests";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // kept for the run
    TestChartInfo chart;
    chart.setMeasurementDevice(7);
    MeasurementModel model(nullptr, &chart);
    EXPECT_EQ(model.testChartInfo(), &chart);
    EXPECT_EQ(model.testChartWrapper(), nullptr);
    EXPECT_EQ(model.testChartInfo()->measurementDevice(), 7);
    EXPECT_FALSE(model.isBarcodeEnabled());
    QSignalSpy updated(&model, &MeasurementModel::sgTestChartUpdated);
    emit chart.sgTestChartUpdated();
    EXPECT_EQ(updated.size(), 1);
}

} // namespace

namespace {

TEST(MeasurementModelTest, TakingOverALoadedFileAnnouncesItInOrder)
{
    static int argc = 1;
    static char name[] = "ChartMeasurement_tests";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // kept for the run
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, 1);
    TestChartInfo chart;
    chart.setMeasurementDevice(3);
    chart.setTitleString(QStringLiteral("Chart"));
    MeasurementModel model(nullptr, &chart);
    // The step type is no registered meta-type: a plain connection counts the steps.
    QList<int> steps;
    QObject::connect(&model, &MeasurementModel::sgAnimateUpdate, [&](eWorkflowStep step) { steps.append(int(step)); });
    QSignalSpy device(&model, &MeasurementModel::sgUpdateDeviceControl);
    QSignalSpy loaded(&model, &MeasurementModel::sgMeasurementFileLoaded);
    QSignalSpy view(&model, &MeasurementModel::sgUpdateView);
    QSignalSpy info(&model, &MeasurementModel::sgTestChartInfoUpdated);

    // The file's own first patch decides the measurement kind: 3 with M2, 2 without.
    struct Case {
        QList<eIlluminationMode> modes;
        int kind;
    };
    for (const Case& c : { Case { { eIlluminationM0, eIlluminationM2 }, 3 }, Case { { eIlluminationM0 }, 2 } }) {
        ZVCT::Patch patch;
        for (eIlluminationMode mode : c.modes)
            patch.addMeasuredColor(
                mode, new ZVCT::LabColorValue(QVector<double> { 50, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
        device.clear();
        ASSERT_TRUE(model.updateAfterLoad({ patch }));
        ASSERT_EQ(device.size(), 1);
        EXPECT_EQ(device.first().at(0).toInt(), 3);
        EXPECT_EQ(device.first().at(1).toInt(), c.kind);
        EXPECT_EQ(device.first().at(2).toString(), QString("Chart"));
    }
    ASSERT_EQ(steps.size(), 6);
    EXPECT_EQ(steps.mid(0, 3), (QList<int> { eStepPatchSet, eStepTestChart, eStepMeasurement }));
    EXPECT_EQ(loaded.size(), 2);
    EXPECT_EQ(view.size(), 2);
    EXPECT_EQ(info.size(), 2);

    // An empty file list has no device kind to tell.
    device.clear();
    EXPECT_TRUE(model.updateAfterLoad({}));
    EXPECT_TRUE(device.isEmpty());
    WorkflowModel::resetForTests();
}

} // namespace
