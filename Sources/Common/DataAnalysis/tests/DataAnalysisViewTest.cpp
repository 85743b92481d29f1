/*
 * Checks how DataAnalysisView answers its setters, by calling them on a real page and reading the
 * page's members and child widgets afterwards. The fixture sees to it that a QApplication exists
 * before a page is built and gives each test a fresh model made from four null pointers. No page
 * is shown here, so the tests ask isHidden(), which tells whether a widget itself was hidden;
 * isVisible() would be false throughout.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>

#include "CriteriaWidgets.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"

namespace {

const char* const kCalibrationWarning = "You are comparing data with different device calibration standards. Some of "
                                        "the differences you will see in the report are related to this fact.";

class DataAnalysisViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets need a QApplication and a process may hold just one, so the first test creates
        // it and later ones find it.
        if (!QCoreApplication::instance()) {
            // QApplication keeps a reference to argc and uses argv for as long as it lives, hence
            // static.
            static int argc = 1;
            static char name[] = "DataAnalysis_tests";
            static char* argv[] = { name, nullptr };
            new QApplication(argc, argv); // kept for the rest of the run
        }
    }
    DataAnalysisModel model { nullptr, nullptr, nullptr, nullptr };
};

// Tells which of the page's result signals have a receiver.
class ProbedPage : public DataAnalysisView {
public:
    using DataAnalysisView::DataAnalysisView;
    // isSignalConnected() is protected in QObject, hence the subclass. With just one of the two
    // signals connected the answer is false.
    bool resultWired() const
    {
        return isSignalConnected(QMetaMethod::fromSignal(&DataAnalysisView::sgSetCriteriaResult))
            && isSignalConnected(QMetaMethod::fromSignal(&DataAnalysisView::sgClearCriteriaResult));
    }
};

} // namespace

// Each mode starts from the other mode's state, so a mode that leaves something as it was shows.
TEST_F(DataAnalysisViewTest, AnalysisModeSwitchesTheSelectorFormulaAndWarning)
{
    const struct {
        int from;
        int mode;
        bool selectorShown;
        eDeltaEType formula;
        const char* warning;
    } cases[] = {
        { 0, 1, true, DeltaE1976, kCalibrationWarning },
        { 1, 0, false, DeltaE2000, kCalibrationWarning },
        // Any other mode is only stored: what the previous mode set stays.
        { 1, 7, true, DeltaE2000, "" },
        { 0, 7, false, DeltaE2000, kCalibrationWarning },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.from << " then " << c.mode);
        DataAnalysisView page(&model);
        page.setAnalysisMode(c.from);
        // Overwrites the formula the first mode chose, so the DeltaE1976 of the first case can
        // come only from the switch to mode 1.
        page._deltaEType = DeltaE2000;
        page._ZVGAwarningLabel->clear();
        // From mode 1 the label starts empty: the text in the second case must be written by mode
        // 0, and the empty one in the third shows that mode 7 wrote nothing.
        if (c.from == 0)
            page._ZVGAwarningLabel->setText(QString::fromLatin1(kCalibrationWarning));
        page.setAnalysisMode(c.mode);
        EXPECT_EQ(page._pageMode, c.mode);
        EXPECT_EQ(!page.deltaESelectorWidget->isHidden(), c.selectorShown);
        EXPECT_EQ(page._deltaEType, c.formula);
        EXPECT_EQ(page._ZVGAwarningLabel->text(), QString::fromLatin1(c.warning));
    }
}

TEST_F(DataAnalysisViewTest, CompareModeToleranceColumnAndTitleSwitchTheirWidgets)
{
    DataAnalysisView page(&model);
    // As built: data-compare mode, no tolerance column, no printer tolerances.
    EXPECT_FALSE(page._dataCompareSelectorWidget->isHidden());
    EXPECT_TRUE(page._refMeasurementWidget->isHidden());
    // Stops here if the list is not complete, since a loop over an empty list would check nothing.
    ASSERT_EQ(page.toleranceWidgets.size(), 10);
    for (QWidget* cell : page.toleranceWidgets)
        EXPECT_TRUE(cell->isHidden()) << cell->objectName().toStdString();
    EXPECT_TRUE(page._deltaEExtraStatWidget->isHidden());

    page.setDataCompareMode(false);
    page.showToleranceColumn(true);
    page.setTitle(QStringLiteral("QA Report Tool"));
    EXPECT_TRUE(page._dataCompareSelectorWidget->isHidden());
    EXPECT_FALSE(page._refMeasurementWidget->isHidden());
    EXPECT_FALSE(page._dataCompareMode);
    EXPECT_TRUE(page._toleranceColumnVisible);
    for (QWidget* cell : page.toleranceWidgets)
        EXPECT_FALSE(cell->isHidden()) << cell->objectName().toStdString();
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("_pageTitleLbl"))->text(), QStringLiteral("QA Report Tool"));
    page.showAnalyzeButton(false);
    EXPECT_TRUE(page.findChild<QPushButton*>(QStringLiteral("_AnalyzeButton"))->isHidden());
}

TEST_F(DataAnalysisViewTest, CriteriaWidgetsAreWiredByTheirKind)
{
    ProbedPage qaPage(&model);
    // Created without a parent; the container becomes its parent and so deletes it.
    auto* passFail = new CriteriaPassFailWidget;
    qaPage.setCriteriaWidget(passFail);
    EXPECT_EQ(passFail->parentWidget(), qaPage._criteriaWidgetContainer);
    EXPECT_TRUE(qaPage.resultWired());

    ProbedPage comparePage(&model);
    auto* selector = new CriteriaSelectorWidget;
    comparePage.setCriteriaWidget(selector);
    EXPECT_EQ(selector->parentWidget(), comparePage._criteriaWidgetContainer);
    EXPECT_FALSE(comparePage.resultWired());
    // Emitted from this thread, a directly connected slot has run when emit returns, so the
    // formula can be read at once.
    emit selector->sgSetDeltaEType(DeltaECMC);
    EXPECT_EQ(comparePage._deltaEType, DeltaECMC);

    // A null widget places nothing and keeps the page usable.
    DataAnalysisView empty(&model);
    empty.setCriteriaWidget(nullptr);
    EXPECT_EQ(empty.criteriaWidget(), nullptr);
}
