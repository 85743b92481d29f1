/*
 * Drives the real analysis page, DataAnalysisView, with made-up patch sets and checks what its
 * form, detail model and signals then show. The fixture owns the model and the QA records it
 * points to, so a test sets up a comparison by filling those records and then calling one of the
 * page's entry points. Display QA goes through compare(), printer QA through
 * onQAReferenceFileSelected(), and in both the results are read straight after the call returns.
 * The expected figures follow from simple differences in lightness, so they can be worked out by
 * hand. Global hooks are set for a test and cleared in TearDown.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QSignalSpy>

#include <functional>

#include "AnalysisTestData.h"
#include "AnnotationData.h"
#include "CriteriaStatistics.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DisplayQAReferenceInfo.h"
#include "EditionHooks.h"
#include "MeasurementDetailControl.h"
#include "MeasurementDetailModel.h"
#include "PrinterQAInfo.h"
#include "TestChartInfo.h"
#include "Tolerance.h"
#include "WorkFlow.h"
#include "WorkflowPages.h"
#include "ui_DataAnalysisForm.h"

using namespace AnalysisTest;

namespace {

// Shared set-up for the tests below. The workflow instance, the workflow hook and the patch mask
// source are global to the process, so what one test leaves there would reach the next.
class StatisticsTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown.
    void SetUp() override
    {
        // Widgets need a living application object, so this comes before a test builds its page.
        ensureApplication();
        // The hook is in place before createInstance() is called, so that a plain WorkFlow can be
        // made for the type asked for.
        Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowType(13)));
    }
    void TearDown() override
    {
        delete WorkFlow::getInstance();
        Customization::hooks().makeWorkflow = nullptr;
        // Tests install their own mask lambdas; clearing the source here keeps a mask from
        // carrying over into the next test.
        WorkflowPages::setPatchIndexMaskSource(nullptr);
    }

    // A display-QA comparison of n pairs whose CIE76 differences are the values given.
    void compare(DataAnalysisView& page, const std::function<double(int)>& difference, int n)
    {
        // Every measured patch has lightness 50 and reference patch i has 50 + difference(i), so
        // the pair differs by exactly the value given: a difference of 3 compares 50 with 53.
        DisplayQAReferenceInfo info;
        info.measurementPatches = cmykSet(n, [](int) { return 50.0; });
        info.referencePatches = cmykSet(n, [&](int i) { return 50.0 + difference(i); });
        info.displayHardwareId = QStringLiteral("display-1");
        page.onDisplayQAMeasurements(info);
    }

    // Collects the highlighted annotations from the detail table in row order. The list holds the
    // model's own pointers, not copies, and it is also empty when the page has no detail model.
    QList<AnnotationData*> marked(DataAnalysisView& page)
    {
        QList<AnnotationData*> found;
        MeasurementDetailModel* detail = page.form()->_measurementDetailControl->detailModel();
        for (int row = 0; detail && row < detail->rowCount(); ++row) {
            // value() gives null when the cell holds no AnnotationData pointer, hence the check
            // before highlighted is read.
            auto* annotation
                = detail->data(detail->index(row, 0), MeasurementDetailModel::kAnnotationRole).value<AnnotationData*>();
            if (annotation && annotation->highlighted)
                found << annotation;
        }
        return found;
    }

    // The model keeps the addresses of these three records, so they are declared before it and
    // outlive it. Tests change them in place, and the model sees the change without being told.
    PrinterQAInfo printerQA;
    DisplayQAReferenceInfo displayQA;
    TestChartInfo chart;
    DataAnalysisModel model { nullptr, &chart, &printerQA, &displayQA };
};

} // namespace

// Two runs of 20 pairs: one with a clear top tenth, one where all pairs are equal and no tenth can
// be singled out.
TEST_F(StatisticsTest, TheHighestTenPercentAreMarkedUnlessTiesTakeMore)
{
    {
        DataAnalysisView page(&model);
        page.show();
        RecordedPrompts prompts;
        compare(
            page, [](int i) { return 0.5 + 0.25 * i; }, 20);
        // Ten percent of 20 is 2 patches: rows 18 and 19, with differences 0.5 + 0.25 * 18 = 5.0
        // and 0.5 + 0.25 * 19 = 5.25. The largest is red and the other yellow.
        const QList<AnnotationData*> marks = marked(page);
        ASSERT_EQ(marks.size(), 2);
        QList<QColor> colours { marks[0]->color, marks[1]->color };
        EXPECT_TRUE(colours.contains(QColor(Qt::red)));
        EXPECT_TRUE(colours.contains(QColor(Qt::yellow)));
        MeasurementDetailModel* detail = page.form()->_measurementDetailControl->detailModel();
        auto* largest
            = detail->data(detail->index(19, 0), MeasurementDetailModel::kAnnotationRole).value<AnnotationData*>();
        EXPECT_EQ(largest->color, QColor(Qt::red));
        EXPECT_TRUE(prompts.texts.isEmpty());
    }
    {
        DataAnalysisView page(&model);
        page.show();
        RecordedPrompts prompts;
        // With every difference at 1.0 the cut falls among equals, and marking them all would take
        // 20 patches instead of 2. The page marks none and warns instead.
        compare(
            page, [](int) { return 1.0; }, 20);
        EXPECT_TRUE(marked(page).isEmpty());
        // The warning comes through the page's timer, once the run has ended.
        EXPECT_TRUE(prompts.texts.isEmpty());
        ASSERT_TRUE(waitFor([&] { return !prompts.texts.isEmpty(); }));
        EXPECT_TRUE(prompts.texts.first().startsWith(QStringLiteral("The highest 10% of DeltaE values")));
        // No override cursor may be active when the warning appears, so the user does not answer
        // it under a busy cursor.
        EXPECT_FALSE(prompts.cursorOverridden.first());
    }
}

// Follows one display comparison from the statistics lines to the overall verdict, then tightens
// the average limit and expects a new verdict without a new measurement.
TEST_F(StatisticsTest, DisplayQualityLinesAndTheOverallResult)
{
    DataAnalysisView page(&model);
    auto* passFail = new CriteriaPassFailWidget;
    page.setCriteriaWidget(passFail);
    page.showToleranceColumn(true);
    // The spy has to be connected before compare(), which already emits the first result.
    QSignalSpy results(&page, &DataAnalysisView::sgSetCriteriaResult);
    compare(
        page, [](int i) { return i < 10 ? 1.0 : 3.0; }, 20);
    Ui::DataAnalysisForm* ui = page.form();
    // Ten differences of 1.0 and ten of 3.0 give a mean of 40 / 20 = 2.0 and a maximum of 3.0.
    // Each lies 1.0 from the mean, so sigma is 1.0 when the squares are divided by n, not n - 1.
    EXPECT_EQ(ui->_deltaEValLbl->text(), formatCriterionResult(2.0, 20));
    EXPECT_EQ(ui->_avgDeltaEMaxValLbl->text(), formatCriterionResult(3.0, 20));
    EXPECT_EQ(ui->_sigmaTotalValLabel->text(), formatCriterionResult(1.0, 20));
    EXPECT_EQ(ui->_deltaETolLbl->text(), QStringLiteral("15"));
    ASSERT_EQ(results.count(), 1);
    EXPECT_TRUE(results.first().at(0).toBool());
    EXPECT_EQ(passFail->resultText(), QStringLiteral("PASS"));
    EXPECT_DOUBLE_EQ(page.meanDeltaE(), 2.0);

    // The average limit follows its slider and judges at once.
    page.form()->_aveargeDeltaEThresholdSlider->setData(1.0f);
    // The test emits the change itself, as a user's move of the slider would. The mean of 2.0 now
    // exceeds the limit of 1.0, so the second result is a fail.
    emit page.form()->_aveargeDeltaEThresholdSlider->dataChanged(1.0f);
    EXPECT_DOUBLE_EQ(page.currentCriteria()->tolerances.value(1)->limit, 1.0);
    ASSERT_EQ(results.count(), 2);
    EXPECT_FALSE(results.last().at(0).toBool());
    EXPECT_EQ(passFail->resultText(), QStringLiteral("FAIL"));
}

TEST_F(StatisticsTest, PercentilesAndEmptySubsetsOnAPrinterStandard)
{
    // The proof wedge's masks hide nothing here.
    WorkflowPages::setPatchIndexMaskSource([](const ReferenceQASettingsModel*, int, int) { return QSet<int>(); });
    DataAnalysisView page(&model);
    page.showToleranceColumn(true);
    page._workflowType = eWorkflowType(13);
    // Each case names a wedge type, the number of patches, the form label to read and its expected
    // text. The lambdas capture nothing and so convert to plain function pointers; the label is
    // looked up only once the analysis is done.
    const struct {
        int wedge;
        int n;
        QLabel* (*cell)(Ui::DataAnalysisForm*);
        QString expected;
    } cases[] = {
        // Kind 12 over 10 patches: the largest of the lowest 95 %, never 0.0.
        { 13, 10, [](Ui::DataAnalysisForm* ui) { return ui->_deMaxLine3ValLbl; }, formatCriterionResult(1.9, 10) },
        // No paper patch: the paper line has nothing to judge.
        { 8, 10, [](Ui::DataAnalysisForm* ui) { return ui->_avgDeltaEPaperValLbl; }, QStringLiteral("N/A") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wedge);
        printerQA.controlWedgeType = c.wedge;
        // Targets from 10 % on: no paper white among them.
        QList<ZVCT::Patch> reference;
        QList<ZVCT::Patch> measured;
        // Both lists carry the same ink values and index, so patch i meets its partner. Lightness
        // differs by 1 + 0.1 * i, from 1.0 to 1.9; the 95 % line expects 1.9, so all ten patches
        // count towards it.
        for (int i = 0; i < c.n; ++i) {
            reference << cmykPatch({ 10.0 + i, 20, 0, 0 }, { 50, 0, 0 }, eIlluminationM0, i);
            measured << cmykPatch({ 10.0 + i, 20, 0, 0 }, { 51 + 0.1 * i, 0, 0 }, eIlluminationM0, i);
        }
        // The measured patches must be in the record before the reference is selected, because
        // that call runs the comparison.
        printerQA.controlWedgePatches = measured;
        TestChartInfo wedgeChart;
        wedgeChart.setPatches(reference, QStringLiteral("Core"));
        page.onQAReferenceFileSelected(wedgeChart);
        ASSERT_TRUE(page.analysisDone());
        EXPECT_EQ(c.cell(page.form())->text(), c.expected);
    }
    // These checks read the page as the last case, wedge type 8, leaves it. A line without patches
    // shows a dash and counts 0, while a judged line has no text.
    EXPECT_EQ(page.form()->_deltaETotalTestLbl->text(), QString()) << "a judged line shows its icon";
    EXPECT_EQ(page.form()->_deltaEPaperTotalTestLbl->text(), QStringLiteral("-"));
    EXPECT_EQ(page.criterionCount(2), 0);
}

// The lowest 90 % and the highest 10 % are parts of the patches by rank: 18 and 2 of 20, whatever
// differences are equal at the cut. Before, the parts were cut by the difference at the cut, so a
// set against itself (every difference 0) showed "N/A" for the lowest 90 % and all 20 patches for
// the highest 10 %, and ties at the cut moved patches from one part to the other.
TEST_F(StatisticsTest, TheLowestNinetyAndTheHighestTenPercentArePartsByRank)
{
    // An empty mask hides no patch, so all 20 take part and the split is 18 and 2.
    WorkflowPages::setPatchIndexMaskSource([](const ReferenceQASettingsModel*, int, int) { return QSet<int>(); });
    DataAnalysisView page(&model);
    page.showToleranceColumn(true);
    page._workflowType = eWorkflowType(13);
    printerQA.controlWedgeType = 1;
    // The expected means and the spread of the lowest 18, whose squares are divided by 18. For
    // steps of 0.1 the lowest run from 0.0 to 1.7, mean 0.85, and the highest are 1.8 and 1.9,
    // mean 1.85. For the ties the lowest are ten of 1.0 and eight of 3.0, which makes 34 / 18, and
    // the highest are two of the ten at 3.0.
    const struct {
        const char* name;
        std::function<double(int)> difference;
        double lowest;
        double highest;
        double lowestSpread;
    } cases[] = {
        { "a set against itself", [](int) { return 0.0; }, 0.0, 0.0, 0.0 },
        { "every difference apart", [](int i) { return 0.1 * i; }, 0.85, 1.85, 0.5188127472 },
        { "ties at the cut", [](int i) { return i < 10 ? 1.0 : 3.0; }, 34.0 / 18, 3.0, 0.9938079900 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ZVCT::Patch> reference;
        QList<ZVCT::Patch> measured;
        for (int i = 0; i < 20; ++i) {
            reference << cmykPatch({ 10.0 + i, 20, 0, 0 }, { 50, 0, 0 }, eIlluminationM0, i);
            measured << cmykPatch({ 10.0 + i, 20, 0, 0 }, { 50 + c.difference(i), 0, 0 }, eIlluminationM0, i);
        }
        printerQA.controlWedgePatches = measured;
        TestChartInfo wedgeChart;
        wedgeChart.setPatches(reference, QStringLiteral("Core"));
        page.onQAReferenceFileSelected(wedgeChart);
        ASSERT_TRUE(page.analysisDone());
        Ui::DataAnalysisForm* ui = page.form();
        // The count is part of the formatted text, so a patch that moved across the cut fails here
        // even if the mean stays the same.
        EXPECT_EQ(ui->_avgDeltaEBest90ValLbl->text(), formatCriterionResult(c.lowest, 18));
        EXPECT_EQ(ui->_avgDeltaEWorst10ValLbl->text(), formatCriterionResult(c.highest, 2));
        EXPECT_EQ(ui->_sigmaBest90ValLabel->text(), formatCriterionResult(c.lowestSpread, 18));
        EXPECT_EQ(page.criterionCount(AverageDeltaELowest90), 18);
        EXPECT_EQ(page.criterionCount(AverageDeltaEHighest10), 2);
    }
}

// Calls the hover and exit slots directly instead of moving a mouse, and reads the two detail
// labels.
TEST_F(StatisticsTest, PatchDetailsFollowThePointer)
{
    DataAnalysisView page(&model);
    compare(
        page, [](int i) { return 1.0 + i; }, 4);
    MeasurementDetailModel* detail = page.form()->_measurementDetailControl->detailModel();
    ASSERT_NE(detail, nullptr);
    // The labels use the system's number format, so the expected texts are put together with its
    // decimal point.
    const QString point = QLocale::system().decimalPoint();
    // The slot is found by name at run time, so the name and argument types must match its
    // declaration exactly; a mismatch calls nothing and shows up only in the checks below. Row 2
    // has the difference 1 + 2 = 3, lightness 50 against 53, and is the third column when counted
    // from one.
    QMetaObject::invokeMethod(&page, "onPatchMouseHover", Q_ARG(const QAbstractItemModel*, detail), Q_ARG(int, 2));
    const QString left = page.form()->_currentPatchDataLeft->text();
    const QString right = page.form()->_currentPatchDataRight->text();
    EXPECT_TRUE(left.contains(QStringLiteral("L: <b>50") + point + "00")) << left.toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("L: <b>53") + point + "00")) << left.toStdString();
    EXPECT_TRUE(right.contains(QStringLiteral("<b>3") + point + "000")) << right.toStdString();
    // The patch's location: row, column and page.
    EXPECT_TRUE(right.contains(QStringLiteral("Location:</td><td><b>1  3  1</b>"))) << right.toStdString();

    // A pair without Lab for the selected condition.
    model.setSelectedMeasurementCondition(2, eIlluminationM2);
    QMetaObject::invokeMethod(&page, "onPatchMouseHover", Q_ARG(const QAbstractItemModel*, detail), Q_ARG(int, 1));
    EXPECT_EQ(page.form()->_currentPatchDataLeft->text(), QStringLiteral("No Lab data."));
    EXPECT_TRUE(page.form()->_currentPatchDataRight->text().isEmpty());
    QMetaObject::invokeMethod(&page, "onPatchMouseExit");
    EXPECT_TRUE(page.form()->_currentPatchDataLeft->text().isEmpty());
}

// Printer QA compares in the condition the reference states when the wedge was measured in it too;
// without a common condition it compares as measured and says so; either way the page names the
// reference and the condition.
TEST_F(StatisticsTest, PrinterQualityComparesInTheReferencesCondition)
{
    using Modes = ZVCT::IlluminationModeList;
    // L* 50 and a* = b* = 0: ΔE00 is the difference in L*.
    const auto patches = [](const QMap<eIlluminationMode, double>& lightness) {
        // Builds ten patches that carry one neutral colour for each condition in the map, so a set
        // can stand for a single or a multiple scan.
        QList<ZVCT::Patch> set;
        for (int i = 0; i < 10; ++i) {
            ZVCT::Patch patch = cmykPatch({ 10.0 + i, 20, 0, 0 }, {}, eIlluminationM0, i);
            for (auto it = lightness.cbegin(); it != lightness.cend(); ++it)
                patch.addMeasuredColor(
                    it.key(), new ZVCT::LabColorValue(it.value(), 0, 0, kZVIlluminantD50, kZVObserver2Degree));
            set << patch;
        }
        return set;
    };
    // The lightness differs between conditions so that the mean reveals which one was used. In the
    // first case M0 gives 52 - 50 = 2, where M1 would give 1 and M2 0. In the second both M0 and
    // M1 are shared, and the preferred M1 gives 1. In the third nothing is shared, so 53 - 50 = 3
    // is compared as measured. A preferred value of -1 means that the reference states no choice.
    const struct {
        const char* what;
        QMap<eIlluminationMode, double> reference;
        QMap<eIlluminationMode, double> measured;
        int preferred;
        double mean;
        bool common;
        const char* note;
    } cases[] = {
        { "dual scan against an M0 reference", { { eIlluminationM0, 50 } },
            { { eIlluminationM0, 52 }, { eIlluminationM1, 51 }, { eIlluminationM2, 50 } }, -1, 2, true,
            "Compared in M0" },
        { "the reference's chosen condition first", { { eIlluminationM0, 50 }, { eIlluminationM1, 50 } },
            { { eIlluminationM0, 52 }, { eIlluminationM1, 51 } }, eIlluminationM1, 1, true, "Compared in M1" },
        { "single scan in a condition the reference lacks", { { eIlluminationM0, 50 } }, { { eIlluminationM2, 53 } },
            -1, 3, false, "no measurement condition in common" },
    };
    printerQA.controlWedgeType = 8;
    printerQA.referenceFileName = QStringLiteral("SWOP 2006 Coated 3.mxf");
    DataAnalysisView page(&model);
    page.showToleranceColumn(true);
    page._workflowType = eWorkflowType(13);
    RecordedPrompts prompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        printerQA.controlWedgePatches = patches(c.measured);
        TestChartInfo wedgeChart;
        wedgeChart.setPatches(patches(c.reference), QStringLiteral("Core"));
        wedgeChart.setSelectedMeasurementCondition(c.preferred);
        const auto modes = [](const QMap<eIlluminationMode, double>& values) {
            Modes out;
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                out << it.key();
            return out;
        };
        // The choice is asked for directly as well, so that the conditions the page sets in the
        // model can be held against it: index 1 is the reference, index 2 the measurement.
        const DataAnalysisView::QualityConditions chosen = DataAnalysisView::chooseQAConditions(
            modes(c.reference), modes(c.measured), eIlluminationMode(c.preferred));
        EXPECT_EQ(chosen.common, c.common);
        page.onQAReferenceFileSelected(wedgeChart);
        ASSERT_TRUE(page.analysisDone());
        EXPECT_NEAR(page.meanDeltaE(), c.mean, 1e-6);
        EXPECT_EQ(model.getSelectedMeasurementCondition(1), chosen.reference);
        EXPECT_EQ(model.getSelectedMeasurementCondition(2), chosen.measurement);
        EXPECT_EQ(page.form()->_referenceFileLbl->text(), QStringLiteral("SWOP 2006 Coated 3.mxf"));
        EXPECT_TRUE(page.form()->_conditionNoteLbl->text().contains(QLatin1String(c.note)))
            << page.form()->_conditionNoteLbl->text().toStdString();
        // The page is never shown in this test, so isVisible() would be false for any child;
        // isHidden() tells whether the note itself was hidden.
        EXPECT_FALSE(page.form()->_conditionNoteLbl->isHidden());
    }
    // A missing common condition is reported in the note alone, so no case may raise a prompt.
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QLatin1Char('\n')).toStdString();
}
