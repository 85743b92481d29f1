/*
 * Checks what a DataAnalysisView tells the user when it turns data down, and that it accepts two
 * files that do match. SetUp() writes small CGATS files into a temporary folder, and the tests
 * drop them on the page as a user would. RecordedPrompts collects the message boxes, so their
 * texts, titles and cursor state can be compared. The calibration warning is tested apart from
 * this, through the current workflow type and the standards held in the shared model.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "AnalysisTestData.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DisplayQAReferenceInfo.h"
#include "EditionHooks.h"
#include "PrinterQAInfo.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "ui_DataAnalysisForm.h"

using namespace AnalysisTest;

namespace {

// The workflow instance and the factory hook are global, so each test sets them up anew and
// TearDown() takes them away again.
class RefusalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        // Installed before createInstance() is called. It ignores the workflow class and makes a
        // plain WorkFlow of the type asked for.
        Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowDataAnalysis));
        ASSERT_TRUE(folder.isValid());
        const auto sets = chart54();
        ASSERT_TRUE(writeCgats(path("reference.txt"), sets, [](int i) {
            return QVector<double> { 50, double(i), 0 };
        }));
        QList<QVector<double>> others;
        // As many targets as the reference file has, but with other CMYK values, so that only the
        // missing match between the targets can be the reason for a refusal.
        for (int i = 0; i < sets.size(); ++i)
            others << QVector<double> { 1.5, 2.5, 3.5, double(i) };
        ASSERT_TRUE(writeCgats(path("other.txt"), others, [](int i) { return QVector<double> { 50, double(i), 0 }; }));
        QFile pdf(path("report.pdf"));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }
    void TearDown() override
    {
        // TearDown() also runs when an ASSERT in SetUp() has failed. Deleting a null instance
        // would do nothing.
        delete WorkFlow::getInstance();
        Customization::hooks().makeWorkflow = nullptr;
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    PrinterQAInfo printerQA;
    DisplayQAReferenceInfo displayQA;
    TestChartInfo chart;
    // Points to the three members above it, which are destroyed after it.
    DataAnalysisModel model { nullptr, &chart, &printerQA, &displayQA };
};

} // namespace

TEST_F(RefusalsTest, EachRefusalShowsItsTextAndRestoresTheCursor)
{
    const QList<ZVCT::Patch> fourCmyk = cmykSet(4, [](int) { return 50.0; });
    const QList<ZVCT::Patch> threeCmyk = cmykSet(3, [](int) { return 50.0; });
    // As many patches as fourCmyk, so the colour space is the only thing that differs.
    QList<ZVCT::Patch> fourRgb;
    for (int i = 0; i < 4; ++i)
        fourRgb << rgbPatch({ double(i), 0, 0 }, { 50, 0, 0 }, eIlluminationM0);
    // %1 takes the reason, %2 and %4 the names of the sets, %3 and %5 the figures that differ.
    const QString canNot = QStringLiteral("Can't compare data sets:\n%1.\n\n%2:\t%3\n%4:\t%5\n");
    const struct {
        const char* what;
        std::function<void(DataAnalysisView&)> run;
        QString text;
    } cases[] = {
        { "missing file", [&](DataAnalysisView& page) { page.onDataset_A_Dropped(path("missing.txt")); },
            QStringLiteral("Could not open file: \n\n%1").arg(path("missing.txt")) },
        { "file type", [&](DataAnalysisView& page) { page.onDataset_A_Dropped(path("report.pdf")); },
            QStringLiteral("Invalid file type: \n\nreport.pdf") },
        { "same file twice",
            [&](DataAnalysisView& page) {
                // The first drop has to be accepted silently: the loop below expects exactly one
                // prompt for the whole run.
                page.onDataset_A_Dropped(path("reference.txt"));
                page.onDataset_B_Dropped(path("reference.txt"));
            },
            QStringLiteral("Cannot accept data set.\nPlease select two different files to compare") },
        { "no common targets",
            [&](DataAnalysisView& page) {
                page.onDataset_A_Dropped(path("reference.txt"));
                page.onDataset_B_Dropped(path("other.txt"));
            },
            QStringLiteral("Cannot accept file for comparison because\nData Set A and Data set B\nare not subsets of "
                           "each other") },
        { "sizes", [&](DataAnalysisView& page) { page.canCompareDataSets(fourCmyk, "A", threeCmyk, "B"); },
            canNot.arg(QStringLiteral("Sizes must be equal"), "A", "4", "B", "3") },
        { "colour spaces", [&](DataAnalysisView& page) { page.canCompareDataSets(fourCmyk, "A", fourRgb, "B"); },
            canNot.arg(QStringLiteral("Colorspaces must be equal"), "A", QString::number(int(kZVColorSpaceCMYK)), "B",
                QString::number(int(kZVColorSpaceRGB))) },
        { "no measurement",
            [&](DataAnalysisView& page) {
                // Both lists have the same size and colour space, so those two refusals do not
                // apply. The patches are made without Lab values, which leaves nothing measured to
                // compare.
                DisplayQAReferenceInfo info;
                for (int i = 0; i < 4; ++i) {
                    info.measurementPatches << cmykPatch({ double(i), 0, 0, 0 }, {});
                    info.referencePatches << cmykPatch({ double(i), 0, 0, 0 }, {});
                }
                page.onDisplayQAMeasurements(info);
            },
            QStringLiteral("Internal error: measurement data is empty.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new page for each case, so that a set dropped in one case is not still there in the
        // next.
        DataAnalysisView page(&model);
        page.setAnalysisMode(0);
        RecordedPrompts prompts;
        c.run(page);
        // Must stop the test when it fails, since first() below needs an entry.
        ASSERT_EQ(prompts.texts.size(), 1) << prompts.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(prompts.texts.first(), c.text);
        EXPECT_EQ(prompts.titles.first(), Customization::getInstance()->applicationName());
        EXPECT_FALSE(prompts.cursorOverridden.first()) << "the wait cursor is lifted for the box";
        // The cursor is lifted while the box is shown, and no override may be left on the stack
        // once the run has returned.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(page.analysisDone());
    }
}

TEST_F(RefusalsTest, TheCalibrationWarningShowsForPrinterQAAndDataAnalysisOnly)
{
    DataAnalysisView page(&model);
    WorkflowModel::setCurrentWorkflowType(15, 1);
    // The two sets get different standards, which is the condition for the warning. The workflow
    // type then decides whether it is shown.
    model.setDataSetACalibrationStandard(eDeviceCalibrationStandard(1));
    model.setDataSetBCalibrationStandard(eDeviceCalibrationStandard(2));
    const struct {
        int type;
        bool shown;
    } cases[] = { { 13, true }, { 15, true }, { 10, false }, { 12, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        WorkflowModel::setCurrentWorkflowType(c.type, 1);
        page.updateCalibrationWarning();
        // The page is never shown, so isVisible() would be false in every case. isHidden() reports
        // the widget's own state.
        EXPECT_EQ(!page.form()->calibrationWarningWidget->isHidden(), c.shown);
    }
    // With equal standards the warning goes away even for type 15, which showed it in the loop
    // above.
    model.setDataSetBCalibrationStandard(eDeviceCalibrationStandard(1));
    WorkflowModel::setCurrentWorkflowType(15, 1);
    page.updateCalibrationWarning();
    EXPECT_TRUE(page.form()->calibrationWarningWidget->isHidden());
}

TEST_F(RefusalsTest, TwoCgatsFilesOfTheSameTargetsAreCompared)
{
    const auto sets = chart54();
    QList<QVector<double>> reversed(sets.rbegin(), sets.rend());
    // Row i of this file holds target 53 - i, so its a* is 53 - i as well. Row 0 holds the last
    // target with a* 53, the same as in the reference file, and only L* differs, 51 against 50.
    ASSERT_TRUE(writeCgats(path("measured.txt"), reversed, [](int i) {
        return QVector<double> { 51, double(53 - i), 0 };
    }));
    DataAnalysisView page(&model);
    page.setAnalysisMode(0);
    RecordedPrompts prompts;
    ASSERT_TRUE(page.onDataset_A_Dropped(path("reference.txt")));
    ASSERT_TRUE(page.onDataset_B_Dropped(path("measured.txt")));
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QStringLiteral(" | ")).toStdString();
    // Paired by target: B was reversed, and every pair differs by one in L*.
    ASSERT_EQ(model.getDataSetA().size(), 54);
    // Set up before the click, so that the signal can't be missed however early it comes.
    QSignalSpy finished(&page, &DataAnalysisView::sgAnalysisFinished);
    page.on__AnalyzeButton_clicked();
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    // Pairing by row instead of by target would set a* 0 against 53 in the first row, and the mean
    // would be far above 1.
    EXPECT_DOUBLE_EQ(page.meanDeltaE(), 1.0);
    EXPECT_TRUE(page.form()->btnSaveReport->isEnabled());
}
