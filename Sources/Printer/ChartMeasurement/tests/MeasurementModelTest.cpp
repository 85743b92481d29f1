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

#include "CmykColorValue.h"
#include "LabColorValue.h"
#include "Patch.h"
#include "WorkflowModel.h"

namespace {

QList<ZVCT::Patch> plainPatches(int n)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { double(i), 0, 0, 0 }));
        patches.append(patch);
    }
    return patches;
}

struct Place {
    int page;
    int row;
    int column;
};

Place placeOf(const ZVCT::Patch& patch)
{
    return { patch.location().page, patch.location().row, patch.location().column };
}

// Patches numbered down the columns for the hand-held instruments, page by page for the sheet-fed ones.
TEST(MeasurementModelTest, PatchPlacesFollowTheInstrumentsReadingOrder)
{
    struct Case {
        int kind;
        int rows;
        int columns;
        int patches;
        int index;
        Place place;
        int mode;
    };
    const Case cases[] = {
        { 1, 3, 4, 12, 5, { 1, 2, 1 }, 2 },
        // Ten patches of four columns: three rows down each column, the third on page 2.
        { 0, 2, 4, 10, 8, { 2, 0, 2 }, 2 },
        { 7, 2, 3, 8, 7, { 2, 1, 0 }, 2 },
        { 10, 2, 2, 8, 6, { 2, 0, 1 }, 1 },
        { 9, 2, 2, 4, 3, { -1, -1, -1 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
        TestChartInfo chart;
        chart.setMeasurementDevice(c.kind);
        chart.setMeasurementMode(2);
        chart.setNumberPatchRows(c.rows);
        chart.setNumberPatchColumns(c.columns);
        chart.setPatches(plainPatches(c.patches), QStringLiteral("All"));
        MeasurementModel model(nullptr, &chart);
        model.updatePatchLocations();
        const Place place = placeOf(chart.patches().at(c.index));
        EXPECT_EQ(place.page, c.place.page);
        EXPECT_EQ(place.row, c.place.row);
        EXPECT_EQ(place.column, c.place.column);
        EXPECT_EQ(chart.measurementMode(), c.mode);
    }
}

TEST(MeasurementModelTest, UpdateAfterLoadTellsThePagesOrFailsForStepsNotBuilt)
{
    TestChartInfo chart;
    chart.setMeasurementDevice(1);
    chart.setTitleString(QStringLiteral("Grey chart"));
    chart.setNumberPatchRows(2);
    chart.setNumberPatchColumns(2);
    chart.setPatches(plainPatches(4), QStringLiteral("All"));
    MeasurementModel model(nullptr, &chart);
    QSignalSpy animated(&model, &MeasurementModel::sgAnimateUpdate);
    QSignalSpy device(&model, &MeasurementModel::sgUpdateDeviceControl);
    QSignalSpy loaded(&model, &MeasurementModel::sgMeasurementFileLoaded);
    QSignalSpy updated(&model, &MeasurementModel::sgTestChartInfoUpdated);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, 1);
    QList<ZVCT::Patch> file = plainPatches(4);
    file.first().addMeasuredColor(
        eIlluminationM2, new ZVCT::LabColorValue(QVector<double> { 50, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
    EXPECT_TRUE(model.updateAfterLoad(file));
    EXPECT_EQ(animated.size(), 3);
    ASSERT_EQ(device.size(), 1);
    EXPECT_EQ(device.first().at(1).toInt(), 3) << "the file's first patch has M2";
    EXPECT_EQ(device.first().at(2).toString(), QString("Grey chart"));
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(updated.size(), 1);
    EXPECT_EQ(chart.patches().at(3).location().column, 1);

    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
    EXPECT_FALSE(model.updateAfterLoad(file));
    EXPECT_EQ(loaded.size(), 1);
    WorkflowModel::resetForTests();
}

} // namespace
