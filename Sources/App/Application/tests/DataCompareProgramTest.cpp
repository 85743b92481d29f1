// Data compare as a new user runs it in the real program (program_main) on an X server of the
// test's own: a CGATS reference and a measurement file of the same targets dropped on the data
// sets, the compare step, Analyze, the Display Quality results, and a picture of the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "CmykColorValue.h"
#include "Cxf3MeasurementFile1_1.h"
#include "DataAnalysisView.h"
#include "MainFrame.h"
#include "MeasuredColorValue.h"
#include "ProgramMain.h"
#include "ProgramRun.h"
#include "PromptService.h"
#include "SpectralColorValue.h"
#include "StandardCriteria.h"
#include "TestChartInfo.h"
#include "WorkflowSettings.h"
#include "XvfbServer.h"
#include "ui_DataAnalysisForm.h"

namespace {

using namespace ProgramRun;

// Two generators build a reference text file and a spectral measurement file from one CMYK
// formula, so row i of both describes the same target. The test passes its steps to runProgram as
// hooks, which run inside the program's own event loop once the window is up. There it drops both
// files, waits for the analysis signals, checks the figures on the page and quits the loop. The
// formula keeps C, M and Y within 0 to 100 and K within 0 to 30: i = 15 gives 4, 94, 31 and 30.
QVector<double> cmykOf(int i)
{
    return { double((i * 7) % 101), double((i * 13) % 101), double((i * 29) % 101), double(i % 4) * 10 };
}

// The Lab values cycle with the row: i = 10 is written as sample 11 with L 50, a -3 and b 0. The
// field count, the data format line and the eight placeholders of a row must change together. The
// result is false when the file cannot be opened or nothing is written.
bool writeReference(const QString& path, int n)
{
    QStringList lines { "CGATS.17", "ORIGINATOR\t\"Test\"", "DESCRIPTOR\t\"Reference\"", "CREATED\t\"2026-12-28\"",
        "MEASUREMENT_SOURCE\t\"Illumination=D50 ObserverAngle=2 WhiteBase=Abs Filter=No\"", "NUMBER_OF_FIELDS\t8",
        "BEGIN_DATA_FORMAT", "SAMPLE_ID\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tLAB_L\tLAB_A\tLAB_B", "END_DATA_FORMAT",
        QStringLiteral("NUMBER_OF_SETS\t%1").arg(n), "BEGIN_DATA" };
    for (int i = 0; i < n; ++i) {
        const QVector<double> c = cmykOf(i);
        lines << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8")
                     .arg(i + 1)
                     .arg(c[0])
                     .arg(c[1])
                     .arg(c[2])
                     .arg(c[3])
                     .arg(40 + i % 30)
                     .arg(double(i % 9) - 4)
                     .arg(double(i % 7) - 3);
    }
    lines << "END_DATA";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write((lines.join('\n') + '\n').toUtf8()) > 0;
}

bool writeMeasurement(const QString& path, int n)
{
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(cmykOf(i)));
        // The samples stay between 0.05 and 0.95, since the sine's absolute value is at most 1,
        // and the phase moves with i so that the patches differ. 36 samples from 380 in steps of
        // 10 end at 730; the count must agree with the SpectralRange below.
        QVector<double> samples(36);
        for (int j = 0; j < 36; ++j)
            samples[j] = 0.05 + 0.9 * std::fabs(std::sin(0.13 * (i + 1) + 0.05 * j));
        auto* measured = new ZVCT::MeasuredColorValue();
        measured->setMeasurementCondition(eIlluminationM0);
        measured->addColorValue(
            new ZVCT::SpectralColorValue(samples, ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
        patch.addMeasuredColor(measured);
        patches << patch;
    }
    chart.setPatches(patches, QStringLiteral("All"));
    std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(path, true, 3));
    // The cast only borrows the object, which writer still owns. It gives null if createForSave
    // returned null or another class, and the function then reports failure.
    auto* newer = dynamic_cast<Cxf3MeasurementFile1_1*>(writer.get());
    return newer && newer->saveChartAndWrite(chart, {});
}

TEST(DataCompareProgram, TwoDroppedFilesAreComparedAndJudged)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    const OnXServer onServer(server.displayName());
    FreshHome home;
    ASSERT_TRUE(home.isValid());
    RecordingPrompts prompts;
    PromptService::setInstance(&prompts);
    // Static, so the dropped files stay in place until the process ends, beyond the return of this
    // test.
    static QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        // A failed ASSERT returns from the function it stands in. Inside this lambda it ends the
        // steps but still reaches quit() below; without the lambda the event loop would go on
        // running and the test would hang.
        [&] {
            const QString reference = folder.filePath(QStringLiteral("reference.txt"));
            const QString measurement = folder.filePath(QStringLiteral("measurement.mxf"));
            ASSERT_TRUE(writeReference(reference, 54));
            ASSERT_TRUE(writeMeasurement(measurement, 54));

            window.on_btnDataAnalysis_clicked();
            auto* page = qobject_cast<DataAnalysisView*>(window.stepPage(QStringLiteral("DataCompareView")));
            ASSERT_NE(page, nullptr);
            // The workflow opens on data set A; the user goes on to the compare step and drops the
            // two files there.
            ASSERT_TRUE(waitFor([&window] { return window.currentStep() == 36; })) << int(window.currentStep());
            window.onWorkflowButtonPressed(eWorkflowStep(38));
            ASSERT_TRUE(waitFor([page] { return page->isVisible(); })) << int(window.currentStep());
            // Forget the boxes from opening the page, so that the loop below judges only those the
            // two drops raise.
            prompts.boxes.clear();
            EXPECT_TRUE(page->onDataset_A_Dropped(reference));
            EXPECT_TRUE(page->onDataset_B_Dropped(measurement));
            // The measurement from outside the workspace is offered for its assets; nothing else is asked.
            for (const QString& box : prompts.boxes)
                EXPECT_TRUE(box.contains(QStringLiteral("Would you like to copy this file"))) << box.toStdString();
            EXPECT_EQ(page->form()->_datasetALabel->text(), QStringLiteral("reference.txt"));
            EXPECT_EQ(page->form()->_datasetBLabel->text(), QStringLiteral("measurement.mxf"));

            // Both spies must exist before the click, or a signal sent during it would be missed.
            QSignalSpy finished(page, &DataAnalysisView::sgAnalysisFinished);
            QSignalSpy result(page, &DataAnalysisView::sgSetCriteriaResult);
            click(page->_AnalyzeButton);
            ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
            ASSERT_NE(page->currentCriteria(), nullptr);
            EXPECT_EQ(page->currentCriteria()->name, QStringLiteral("Display Quality"));
            // The figure in brackets is the number of patches written to each file, so all 54 rows
            // were paired.
            for (QLabel* value :
                { page->form()->_deltaEValLbl, page->form()->_avgDeltaEMaxValLbl, page->form()->_sigmaTotalValLabel })
                EXPECT_TRUE(value->text().endsWith(QStringLiteral("(54)"))) << value->text().toStdString();
            EXPECT_GT(page->meanDeltaE(), 0.0);
            // The criteria result is announced once when the tolerance column is shown and not at
            // all otherwise.
            EXPECT_EQ(result.count(), page->_toleranceColumnVisible ? 1 : 0);
            EXPECT_TRUE(page->form()->btnSaveReport->isEnabled());
            QApplication::processEvents();
            savePicture(*page, artifactPath(QStringLiteral("program"), QStringLiteral("data-compare-page.png")));
        }();
        QApplication::quit();
    };
    // This call returns only after quit() in the hook has ended the event loop.
    EXPECT_EQ(runProgram(hooks), 0);
    // Had the hook never run, none of its checks would have been made and the test would pass
    // without testing anything.
    EXPECT_TRUE(shown);
    // The service holds a pointer to a local object, so it has to let go before prompts is
    // destroyed.
    PromptService::setInstance(nullptr);
}

} // namespace
