/*
 * Checks which models the factory keeps and which it makes anew, and that they work on its own
 * records. Models are compared by address, and chart signals are sent by hand to see the other
 * records change. Each test builds its own factory with a null CxfWrapper and deletes the models
 * it took, because the factory deletes none. The application object and the current workflow type
 * are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>

#include "CreateProfileWorkflowModel.h"
#include "LightingParametersModel.h"
#include "MeasurementModel.h"
#include "ModelFactory.h"
#include "OBCParametersModel.h"
#include "PatchSetModel.h"
#include "PrinterIccProfileModel.h"
#include "PrinterProfileSettingsModel.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartModel.h"
#include "TestChartWrapper.h"
#include "WorkflowModel.h"

namespace {

// The chart wrapper draws pages: it wants a GUI application, kept for the rest of the run.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QGuiApplication keeps references to argc and argv, so they are static to stay valid as long
    // as it does.
    static int argc = 1;
    static char name[] = "ModelFactory_tests";
    static char* argv[] = { name, nullptr };
    // Deliberately kept without a pointer; later calls find it through instance() and return
    // early.
    new QGuiApplication(argc, argv);
}

} // namespace

TEST(ModelFactory, KeepsOneMeasurementModelOverItsChart)
{
    ensureApplication();
    TestChartWrapper wrapper;
    ModelFactory factory(&wrapper, nullptr);
    MeasurementModel* first = factory.getMeasurementModel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(factory.getMeasurementModel(), first);
    delete first; // the factory deletes none of its models
}

TEST(ModelFactory, TheWorkflowFileModelMakesTheMeasurementModelOnce)
{
    ensureApplication();
    TestChartWrapper wrapper;
    ModelFactory factory(&wrapper, nullptr);
    std::unique_ptr<CreateProfileWorkflowModel> first(factory.getCreateProfileWorkflowModel());
    std::unique_ptr<CreateProfileWorkflowModel> second(factory.getCreateProfileWorkflowModel());
    ASSERT_NE(first->measurementModel(), nullptr);
    // Two separate workflow-file models must share one measurement model, and a direct call must
    // give that same one.
    EXPECT_EQ(second->measurementModel(), first->measurementModel());
    EXPECT_EQ(factory.getMeasurementModel(), first->measurementModel());
    EXPECT_NE(first.get(), second.get());
    // Both work on the factory's records, never on copies.
    EXPECT_EQ(&first->chart(), factory.testChartInfo());
    EXPECT_EQ(first->obcInfo(), factory.obcInfo());
    EXPECT_EQ(first->profileSettingsInfo(), factory.profileSettingsInfo());
    EXPECT_EQ(first->lightingInfo(), factory.lightingInfo());
    delete factory.getMeasurementModel();
}

TEST(ModelFactory, KeepsOneOBCModelOverTheSharedCharts)
{
    ensureApplication();
    TestChartWrapper wrapper;
    ModelFactory factory(&wrapper, nullptr);
    OBCParametersModel* first = factory.getOBCParametersModel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(factory.getOBCParametersModel(), first);
    EXPECT_EQ(first->testChartInfo(), factory.testChartInfo());
    EXPECT_EQ(first->obcInfo(), factory.obcInfo());
    // No gray chart has been chosen in a new factory, which this state shows as -1.
    EXPECT_EQ(first->grayChartState(), -1);
    // Kept by the factory but not deleted by it, so the test does so, and must not ask the factory
    // for it again.
    delete first;
}

TEST(ModelFactory, ChartChangesReachTheSharedRecords)
{
    ensureApplication();
    TestChartWrapper wrapper;
    ModelFactory factory(&wrapper, nullptr);
    EXPECT_EQ(factory.testChartInfo()->plusNColorInfo(), factory.plusNColorInfo());
    // The chart must not own the record, which is a member of the factory; owning it would mean
    // deleting it twice.
    EXPECT_FALSE(factory.testChartInfo()->ownsPlusNColorInfo());

    // Only the chart is written; the profile settings get the value through the signal connected
    // in the factory's constructor.
    factory.testChartInfo()->setInkLimit(260);
    EXPECT_DOUBLE_EQ(factory.profileSettingsInfo()->inkLimit(), 260.0);

    factory.obcInfo()->setGlossLevel(3);
    // Set to 4 first, so that the -1 after the chart update can only come from the reset.
    factory.obcInfo()->setN8Index(4);
    emit factory.testChartInfo()->sgTestChartUpdated();
    EXPECT_EQ(factory.obcInfo()->n8Index(), -1);

    // The signal's argument is what must arrive as the gray chart type.
    emit factory.testChartInfo()->sgGrayChartTypeUpdated(2);
    EXPECT_EQ(factory.obcInfo()->grayChartType(), 2);
}

TEST(ModelFactory, EveryPageModelIsNewAndWorksOnTheSharedRecords)
{
    ensureApplication();
    TestChartWrapper wrapper;
    ModelFactory factory(&wrapper, nullptr);
    TestChartInfo* chart = factory.testChartInfo();

    // Two test-chart models, one chart: the entry instrument's chart page has a model of its own.
    std::unique_ptr<TestChartModel> charts(factory.getTestChartModel());
    std::unique_ptr<TestChartModel> secondCharts(factory.getTestChartModel());
    ASSERT_NE(charts, nullptr);
    // Different models, yet both must point to the one chart.
    EXPECT_NE(charts.get(), secondCharts.get());
    EXPECT_EQ(charts->testChartInfo(), chart);
    EXPECT_EQ(secondCharts->testChartInfo(), chart);
    EXPECT_FALSE(charts->holdColorPatchesUpdate);

    std::unique_ptr<PatchSetModel> patchSets(factory.getPatchSetModel());
    EXPECT_EQ(patchSets->testChartInfo(), chart);
    EXPECT_FALSE(patchSets->easyModeStarting);

    std::unique_ptr<LightingParametersModel> lighting(factory.getLightingParametersModel());
    EXPECT_EQ(lighting->testChartInfo(), chart);
    EXPECT_EQ(lighting->lightingInfo(), factory.lightingInfo());

    std::unique_ptr<PrinterProfileSettingsModel> settings(factory.getPrinterProfileSettingsModel());
    EXPECT_EQ(settings->testChartInfo(), chart);
    EXPECT_EQ(settings->profileSettingsInfo(), factory.profileSettingsInfo());

    std::unique_ptr<PrinterIccProfileModel> profile(factory.getPrinterIccProfileModel());
    EXPECT_EQ(profile->testChartInfo(), chart);
    // A new factory has nothing measured, so a profile cannot be built yet.
    EXPECT_FALSE(profile->isDataComplete());

    std::unique_ptr<ReferenceQASettingsModel> reference(factory.getReferenceQASettingsModel());
    EXPECT_EQ(reference->sharedChart(), chart);
    // The model's wedge and reference charts are its own: reference loads never write the pages' chart.
    EXPECT_NE(reference->referenceChart(), chart);
    EXPECT_NE(reference->wedgeChart(), chart);
    EXPECT_EQ(reference->qaInfo(), factory.printerQAInfo());
    // Without a parent, the unique_ptr is the one owner and nothing else deletes the model.
    EXPECT_EQ(reference->parent(), nullptr);

    // The patch-set and test-chart models follow the workflow's colour space into the one chart.
    WorkflowModel::setCurrentWorkflowType(6, 3);
    // Set to -1 so that the 3 found afterwards must have come from the workflow type, not from an
    // earlier value.
    chart->setColorSpace(-1);
    charts->initializeForWorkflow();
    EXPECT_EQ(chart->colorSpace(), 3);
    // Cleared again, since the first model has already written 3 into the same chart.
    chart->setColorSpace(-1);
    patchSets->updateColorSpace(false);
    EXPECT_EQ(chart->colorSpace(), 3);
    // The workflow type is static and would carry over into tests that run later in this process.
    WorkflowModel::resetForTests();
}
