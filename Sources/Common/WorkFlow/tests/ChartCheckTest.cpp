#include "WorkFlowTestSupport.h"

#include "CmykColorValue.h"
#include "Exception.h"
#include "PrinterOptionTables.h"
#include "TestChartInfo.h"

using namespace WorkFlowTest;

namespace {

::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

const QString canceled = QStringLiteral("Command canceled.");

QList<ZVCT::Patch> cmykPatches(int count)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        patch.setPatchNumber(i + 1);
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { i * 10.0, 0, 0, 0 }));
        patches.append(patch);
    }
    return patches;
}

class ChartCheckTest : public WorkflowFixture {
protected:
    void SetUp() override
    {
        WorkflowFixture::SetUp();
        workflow = WorkFlow::createInstance(eWorkflowPrinterProfilePro);
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYK);
        chart.setPatchSizeWidthValueCm(0.6);
        chart.setPatchSizeHeightValueCm(0.6);
    }
    WorkFlow* workflow = nullptr;
    TestChartInfo chart;
    ScriptedPrompts prompts;
};

TEST_F(ChartCheckTest, UnsupportedColourSpaceStopsBeforeThePatchSize)
{
    chart.setColorSpace(7);
    chart.setPatchSizeWidthValueCm(0);
    EXPECT_FALSE(workflow->checkChart(&chart));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Tonemill"));
    EXPECT_EQ(prompts.boxes[0].text,
        QStringLiteral("Cannot import this file.\n\nColorspace setting not found or not supported."));
}

TEST_F(ChartCheckTest, MissingPatchSizeIsToldButAccepted)
{
    chart.setColorSpace(TestChartColorSpaceCMYK);
    EXPECT_TRUE(workflow->checkChart(&chart));
    EXPECT_TRUE(prompts.boxes.isEmpty());
    chart.setPatchSizeHeightValueCm(0.0005);
    EXPECT_TRUE(workflow->checkChart(&chart));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Information);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("This file does not contain patch size information.")));

    WorkFlow::createInstance(eWorkflowPatchSetEditor);
    EXPECT_TRUE(WorkFlow::getInstance()->checkPatchSize(&chart));
    EXPECT_EQ(prompts.boxes.size(), 1) << "the patch-set editor never asks";
}

TEST_F(ChartCheckTest, ColourSpaceAgainstTheWorkflow)
{
    chart.setColorSpace(TestChartColorSpaceRGB);
    try {
        WorkFlow::checkChartColorSpace(&chart);
        FAIL() << "an RGB chart in a CMYK workflow must be refused";
    } catch (const Exception& error) {
        EXPECT_EQ(error.text(), canceled);
    }
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.boxes[0].text,
        QStringLiteral(
            "Chart not loaded.\n\nChart colorspace (RGB) does not match the current workflow colorspace (CMYK)."));

    chart.setColorSpace(TestChartColorSpaceNone);
    chart.setCorePatches(cmykPatches(3));
    EXPECT_TRUE(WorkFlow::checkChartColorSpace(&chart));
    EXPECT_EQ(prompts.boxes.size(), 1) << "derived from the patches without a question";
}

TEST_F(ChartCheckTest, ChartWithoutColourSpaceAsks)
{
    const QString question = QStringLiteral(
        "The colorspace of this workflow is set to CMYK.\nThe chart does not contain a colorspace setting.\nDoes it "
        "contain measurements of CMYK patches?");
    prompts.answer = QMessageBox::No;
    EXPECT_THROW(WorkFlow::checkChartColorSpace(&chart), Exception);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(prompts.boxes[0].text, question);
    EXPECT_EQ(chart.colorSpace(), TestChartColorSpaceNone);

    prompts.answer = QMessageBox::Yes;
    EXPECT_TRUE(WorkFlow::checkChartColorSpace(&chart));
    EXPECT_EQ(chart.colorSpace(), TestChartColorSpaceCMYK);
}

TEST_F(ChartCheckTest, MessageBoxesCarryTheirIcons)
{
    WorkFlow::showWarningMessage(QStringLiteral("w"));
    WorkFlow::showInformationMessage(QStringLiteral("i"));
    prompts.answer = QMessageBox::Yes;
    EXPECT_TRUE(WorkFlow::askQuestion(QStringLiteral("q")));
    prompts.answer = QMessageBox::No;
    EXPECT_FALSE(WorkFlow::askQuestion(QStringLiteral("q")));
    ASSERT_EQ(prompts.boxes.size(), 4);
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.boxes[1].icon, QMessageBox::Information);
    EXPECT_EQ(prompts.boxes[2].icon, QMessageBox::Question);
}

} // namespace
