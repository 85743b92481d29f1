/*
 * Checks that the factory returns the same model on repeated requests, that its models work on the
 * factory's own records, and that a change to the chart record travels through the connected
 * signals to the others. The models are deleted by the tests.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "MeasurementModel.h"
#include "ModelFactory.h"
#include "OBCParametersModel.h"
#include "TestChartWrapper.h"

namespace {

// The chart wrapper draws pages: it wants a GUI application, kept for the rest of the run.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "ModelFactory_tests";
    static char* argv[] = { name, nullptr };
    new QGuiApplication(argc, argv);
}

} // namespace

TEST(ModelFactory, KeepsOneMeasurementModelOverItsChart)
{
    ensureApplication();
    TestChartWrapper wrapper;
    // No CxfWrapper is needed here: the measurement model is built from the chart wrapper and
    // chart record alone.
    ModelFactory factory(&wrapper, nullptr);
    MeasurementModel* first = factory.getMeasurementModel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(factory.getMeasurementModel(), first);
    delete first; // the factory deletes none of its models
}

TEST(ModelFactory, KeepsOneOBCModelOverTheSharedCharts)
{
    ensureApplication();
    TestChartWrapper wrapper;
    ModelFactory factory(&wrapper, nullptr);
    OBCParametersModel* first = factory.getOBCParametersModel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(factory.getOBCParametersModel(), first);
    // Pointer equality matters: a model with its own copy would miss later changes to the shared
    // record.
    EXPECT_EQ(first->testChartInfo(), factory.testChartInfo());
    EXPECT_EQ(first->obcInfo(), factory.obcInfo());
    EXPECT_EQ(first->grayChartState(), -1);
    delete first;
}

TEST(ModelFactory, ChartChangesReachTheSharedRecords)
{
    ensureApplication();
    TestChartWrapper wrapper;
    ModelFactory factory(&wrapper, nullptr);
    EXPECT_EQ(factory.testChartInfo()->plusNColorInfo(), factory.plusNColorInfo());
    // Several records refer to this ink record, so none of them may delete it.
    EXPECT_FALSE(factory.testChartInfo()->ownsPlusNColorInfo());

    factory.testChartInfo()->setInkLimit(260);
    EXPECT_DOUBLE_EQ(factory.profileSettingsInfo()->inkLimit(), 260.0);

    factory.obcInfo()->setGlossLevel(3);
    factory.obcInfo()->setN8Index(4);
    // Sent directly, without changing a chart, to test just the connection; the index set to 4
    // must fall back to -1.
    emit factory.testChartInfo()->sgTestChartUpdated();
    EXPECT_EQ(factory.obcInfo()->n8Index(), -1);

    // The argument must arrive unchanged as the new type.
    emit factory.testChartInfo()->sgGrayChartTypeUpdated(2);
    EXPECT_EQ(factory.obcInfo()->grayChartType(), 2);
}
