#include <gtest/gtest.h>

#include <QApplication>

#include "Customization.h"
#include "DataAnalysisModel.h"
#include "EditionHooks.h"
#include "LogFileWatch.h"
#include "WorkFlow.h"

namespace {

class DataAnalysisModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "DataAnalysis_tests";
            static char* argv[] = { name, nullptr };
            new QApplication(argc, argv); // kept for the rest of the run
        }
        Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowDataAnalysis));
    }
    void TearDown() override
    {
        delete WorkFlow::getInstance();
        Customization::hooks().makeWorkflow = nullptr;
    }
};

} // namespace

TEST_F(DataAnalysisModelTest, EachSetHasItsLabConverterAndABadSetGetsAsWithALine)
{
    DataAnalysisModel model(nullptr, nullptr, nullptr, nullptr);
    LabDataMapper& a = model.getLabConverter(1);
    LabDataMapper& b = model.getLabConverter(2);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.columnCount(), 3);
    EXPECT_FALSE(a.isVisible());

    LogFileWatch log;
    EXPECT_EQ(&model.getLabConverter(0), &a);
    EXPECT_EQ(&model.getLabConverter(3), &a);
    EXPECT_EQ(log.errors(),
        QStringList({ QStringLiteral("DataAnalysisModel::getLabConverter(): Bad DataSetType 0."),
            QStringLiteral("DataAnalysisModel::getLabConverter(): Bad DataSetType 3.") }));
}

TEST_F(DataAnalysisModelTest, TheSelectedConditionIsTheConvertersModeAndSurvivesClearing)
{
    DataAnalysisModel model(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(model.getLabConverter(1).illuminationMode(), eIlluminationM2);
    model.setSelectedMeasurementCondition(1, eIlluminationM0);
    EXPECT_EQ(model.getLabConverter(1).illuminationMode(), eIlluminationM0);
    EXPECT_EQ(model.getLabConverter(2).illuminationMode(), eIlluminationM2) << "each set has its own";
    model.setSelectedMeasurementCondition(2, eIlluminationM0);
    EXPECT_EQ(model.getLabConverter(2).illuminationMode(), eIlluminationM0);
    model.clearDataSetA();
    EXPECT_EQ(model.getSelectedMeasurementCondition(1), eIlluminationUnknown);
    EXPECT_EQ(model.getLabConverter(1).illuminationMode(), eIlluminationM0);
}
