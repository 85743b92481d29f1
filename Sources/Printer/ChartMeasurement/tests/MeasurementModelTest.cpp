/*
 * Checks MeasurementModel against a TestChartInfo built in the test: that the model works on that
 * very chart and passes its signal on, where it places patches for different instruments, and what
 * it announces when measured patches are loaded. Signals are counted with QSignalSpy or a
 * connected lambda, set up before the call under test so that nothing emitted is missed. The tests
 * that load patches set WorkflowModel's current workflow type, a state shared by the whole
 * process, and reset it at their end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "CmykColorValue.h"
#include "LabColorValue.h"
#include "MeasurementModel.h"
#include "Patch.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

namespace {

TEST(MeasurementModelTest, WorksOnTheChartItIsGivenAndRelaysItsUpdates)
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are static and outlive this test body.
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
    // The chart emits and the spy listens on the model, so a count of one shows a single relay and
    // no doubled connection.
    emit chart.sgTestChartUpdated();
    EXPECT_EQ(updated.size(), 1);
}

} // namespace

namespace {

// The patches differ in their first ink alone: index 5 gets the target CMYK 5, 0, 0, 0. They carry
// no measured colour, which a test adds where it needs one.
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
    // rows and columns describe one page, and index picks the patch whose place is checked. Pages
    // count from 1, rows and columns from 0. mode is the measurement mode expected at the end.
    struct Case {
        int kind;
        int rows;
        int columns;
        int patches;
        int index;
        Place place;
        int mode;
    };
    // Kind 1 has three rows a column, so index 5 lands in column 5 / 3 = 1, row 5 % 3 = 2. Kind 7
    // fills six places a page: index 7 is the second patch of page 2, column 0, row 1. Kind 10
    // fills four a page: index 6 is the third of page 2 and starts column 1. Kind 9 expects -1
    // throughout, no place at all.
    const Case cases[] = {
        { 1, 3, 4, 12, 5, { 1, 2, 1 }, 2 },
        // Ten patches of four columns: three rows down each column, the third on page 2.
        { 0, 2, 4, 10, 8, { 2, 0, 2 }, 2 },
        { 7, 2, 3, 8, 7, { 2, 1, 0 }, 2 },
        { 10, 2, 2, 8, 6, { 2, 0, 1 }, 1 },
        { 9, 2, 2, 4, 3, { -1, -1, -1 }, 1 },
    };
    for (const Case& c : cases) {
        // The loop shares its checks between the cases, so a failure has to name the kind it
        // belongs to.
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
        TestChartInfo chart;
        chart.setMeasurementDevice(c.kind);
        // Kinds 10 and 9 expect this 2 to have become 1; the other three expect it kept.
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
    int animated = 0;
    QObject::connect(&model, &MeasurementModel::sgAnimateUpdate, [&](eWorkflowStep) { ++animated; });
    QSignalSpy device(&model, &MeasurementModel::sgUpdateDeviceControl);
    QSignalSpy loaded(&model, &MeasurementModel::sgMeasurementFileLoaded);
    QSignalSpy updated(&model, &MeasurementModel::sgTestChartInfoUpdated);
    // The load succeeds under this workflow type and fails below under eWorkflowPrinterQA with the
    // same patches, so the type alone makes the difference.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, 1);
    QList<ZVCT::Patch> file = plainPatches(4);
    file.first().addMeasuredColor(
        eIlluminationM2, new ZVCT::LabColorValue(QVector<double> { 50, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
    EXPECT_TRUE(model.updateAfterLoad(file));
    EXPECT_EQ(animated, 3);
    ASSERT_EQ(device.size(), 1);
    EXPECT_EQ(device.first().at(1).toInt(), 3) << "the file's first patch has M2";
    EXPECT_EQ(device.first().at(2).toString(), QString("Grey chart"));
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(updated.size(), 1);
    // The load places the chart's patches itself, with no call of updatePatchLocations() here: two
    // rows a column put index 3 in column 3 / 2 = 1.
    EXPECT_EQ(chart.patches().at(3).location().column, 1);

    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
    EXPECT_FALSE(model.updateAfterLoad(file));
    // Still the one signal of the first load: a refused load announces no file.
    EXPECT_EQ(loaded.size(), 1);
    WorkflowModel::resetForTests();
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
    // Both rounds run on one model, so steps, loaded, view and info add up over them: three steps
    // and one signal of each kind per load make the 6 and the 2 expected after the loop.
    for (const Case& c : { Case { { eIlluminationM0, eIlluminationM2 }, 3 }, Case { { eIlluminationM0 }, 2 } }) {
        ZVCT::Patch patch;
        for (eIlluminationMode mode : c.modes)
            patch.addMeasuredColor(
                mode, new ZVCT::LabColorValue(QVector<double> { 50, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
        // This spy starts afresh in each round, so that first() is the signal of the current load.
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
    // Loading nothing still counts as success; it is the device signal that stays away.
    EXPECT_TRUE(model.updateAfterLoad({}));
    EXPECT_TRUE(device.isEmpty());
    WorkflowModel::resetForTests();
}

} // namespace
