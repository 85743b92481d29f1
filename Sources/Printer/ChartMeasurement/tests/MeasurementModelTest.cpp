#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "MeasurementModel.h"
#include "TestChartInfo.h"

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
