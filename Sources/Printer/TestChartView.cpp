#include "TestChartView.h"

#include "NotInThisBuild.h"

namespace {

const eWorkflowStep kTestChartStep = eWorkflowStep(7);

bool testChartsMissing(const QString& what)
{
    return reportNotInThisBuild(QStringLiteral("Test charts are not part of this build: %1").arg(what));
}

} // namespace

TestChartView::TestChartView(TestChartModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
}

void TestChartView::onImportButtonPressed(eWorkflowStep step)
{
    if (step == kTestChartStep)
        testChartsMissing(QStringLiteral("no test chart is loaded."));
}

void TestChartView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step == kTestChartStep)
        testChartsMissing(QStringLiteral("the test chart is not saved."));
}

bool TestChartView::onProfileDropped(const QString& path)
{
    return testChartsMissing(QStringLiteral("no test chart is taken from the profile %1.").arg(path));
}

bool TestChartView::onTestChartDropped(const QString& path)
{
    return testChartsMissing(QStringLiteral("the test chart %1 is not loaded.").arg(path));
}

bool TestChartView::onLoadInTestChartPage(const QString& path)
{
    return testChartsMissing(QStringLiteral("the test chart %1 is not loaded.").arg(path));
}
