// Run with LC_ALL=de_DE.UTF-8: the system locale's decimal point is a comma.
#include <gtest/gtest.h>

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "../tests/AnalysisTestData.h"
#include "CriteriaStatistics.h"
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

// Runs one analysis from raw patches to the PDF under a comma locale. ensureApplication() comes
// first because the page is a widget, and the first assertion stops the test when the process was
// started without the German locale, since the later texts would then all carry a point.
TEST(CommaLocale, ResultsAndReportsUseTheComma)
{
    ensureApplication();
    ASSERT_EQ(QLocale::system().decimalPoint(), QLatin1Char(',')) << "the test runs under a German locale";
    // The value is cut to two decimals, 3.14159 to 3,14, then come eight spaces and the patch
    // count in parentheses.
    EXPECT_EQ(formatCriterionResult(3.14159, 25), QStringLiteral("3,14") + QString(8, QLatin1Char(' ')) + " (25)");

    Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
    ASSERT_TRUE(WorkFlow::createInstance(eWorkflowType(13)));
    WorkflowModel::setCurrentWorkflowType(13, 1);
    PrinterQAInfo printerQA;
    DisplayQAReferenceInfo displayQA;
    TestChartInfo chart;
    DataAnalysisModel model(nullptr, &chart, &printerQA, &displayQA);
    {
        DataAnalysisView page(&model);
        page.setAnalysisMode(1);
        page.showToleranceColumn(true);
        printerQA.controlWedgeType = 8;
        QList<ZVCT::Patch> reference;
        QList<ZVCT::Patch> measured;
        const auto sets = chart54();
        for (int i = 0; i < sets.size(); ++i) {
            // Each pair differs in L* alone, 50 against 51.5, so its CIE76 difference is 1.5 and
            // the average over the 54 patches is 1.5 too.
            reference << cmykPatch(sets[i], { 50, double(i), 0 }, eIlluminationM0, i);
            measured << cmykPatch(sets[i], { 51.5, double(i), 0 }, eIlluminationM0, i);
        }
        // The measured side has to be in place before the reference arrives, because the analysis
        // is expected to be done as soon as onQAReferenceFileSelected() returns.
        printerQA.controlWedgePatches = measured;
        TestChartInfo wedgeChart;
        wedgeChart.setPatches(reference, QStringLiteral("Core"));
        page.onQAReferenceFileSelected(wedgeChart);
        ASSERT_TRUE(page.analysisDone());
        EXPECT_EQ(page.form()->_deltaEValLbl->text(), QStringLiteral("1,50") + QString(8, QLatin1Char(' ')) + " (54)");
        // Tolerances drop the trailing zero that results keep: 1,5 here, 1,50 above.
        EXPECT_EQ(page.form()->_avgDeltaHTolLbl->text(), QStringLiteral("1,5"));

        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("Report.pdf"));
        // writeReport() returns a text that is empty on success, so a failed write shows its
        // message in the assertion.
        ASSERT_EQ(page.writeReport(pdf, true), QString());
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty()) {
            // GTEST_SKIP returns from the test body, so the deletion at the end is not reached on
            // this path.
            delete WorkFlow::getInstance();
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF is not read back";
        }
        QProcess process;
        // The dash as output name sends the text to standard output, where it is read back without
        // a second file.
        process.start(pdftotext, { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        process.waitForFinished(60000);
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QLatin1String("1,50"))) << text.left(2000).toStdString();
        // One number written with a point anywhere in the report is enough to fail, even when the
        // others use the comma.
        EXPECT_FALSE(text.contains(QLatin1String("1.50")));
    }
    delete WorkFlow::getInstance();
    Customization::hooks().makeWorkflow = nullptr;
}
