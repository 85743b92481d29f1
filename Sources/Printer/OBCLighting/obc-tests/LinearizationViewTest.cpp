/*
 * Drives the linearization page from a measured chart to a stored result file, and back from a
 * file to the chart. The fixture starts the workflow, joins the page to a measurement model over
 * its own chart, and writes down the step marks the page emits. Tests fill the chart or drop a
 * file, click Create, and then compare the results folder, the workflow settings, the marks and
 * the recorded prompts. The page, the model and the global registry refer to the same objects, so
 * they are taken down in a fixed order.
 */
#include "LinearizationView.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "AssetFileTestSession.h"
#include "Cxf3MeasurementFile.h"
#include "LogLines.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "PageTestSupport.h"
#include "QtTestApplication.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("OBCLighting_tests");
// The workflow type under which the chart and the settings are kept; the tests read the last
// result back with the plain number 9.
const eWorkflowType kLinearization = eWorkflowType(9);

class LinearizationPageTest : public ::testing::Test {
protected:
    // The log and workflow are started before the model and page are built on them. The results
    // folder depends on the colour space, so it is asked for with the same CMYK the chart was
    // given, and emptied so that a test can list exactly what it wrote.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        log = AssetFileTestSession::begin(lines, prompts);
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(kLinearization));
        installMeasurementFileReaders();
        measurement = std::make_unique<MeasurementModel>(nullptr, &chart);
        // The registry is global and gets raw pointers to this fixture's objects, which is why
        // TearDown resets it before the model is destroyed.
        WorkflowPages::instance().measurementModel = measurement.get();
        WorkflowPages::instance().measurementChart = &chart;
        chart.setColorSpace(TestChartColorSpaceCMYK);
        chart.setMeasurementDevice(1);
        chart.setCalibrationStandard(eCalibrationStandardZVGA, kLinearization);
        chart.setTitleString(QStringLiteral("Lin chart"));
        page = std::make_unique<LinearizationView>(measurement.get());
        // Connected before the page is shown, so early marks are caught too. A mark reads as step
        // and flag: "10 1" is step 10 set green.
        QObject::connect(page.get(), &LinearizationView::sgWorkflowStepSetGreen,
            [this](eWorkflowStep step, bool green) { marks << QString("%1 %2").arg(int(step)).arg(green); });
        page->resize(900, 700);
        page->show();
        QApplication::processEvents();
        results = WorkspaceUtilities::getLinearizationResultsFolder(TestChartColorSpaceCMYK);
        QDir(results).removeRecursively();
        QDir().mkpath(results);
    }
    // Page, registry entries and model go before the patches are cleared. The count of live
    // handles is taken last, in the call to end, when these holders are gone.
    void TearDown() override
    {
        page.reset();
        WorkflowPages::resetForTests();
        measurement.reset();
        chart.setPatches({}, QStringLiteral("All"));
        QDir(results).removeRecursively();
        AssetFileTestSession::end(log, lines, KLTestLiveHandleCount());
    }
    // Takes the place of a measuring run with 40 patches in M2. The chart is filled directly, so
    // the model's update signal is emitted by hand to let the page notice.
    void measureChart()
    {
        chart.setPatches(OBCPages::chartPatches(40, { eIlluminationM2 }), QStringLiteral("All"));
        chart.setSelectedMeasurementCondition(eIlluminationM2);
        emit measurement->sgUpdateView();
    }
    // Found by object name at each call. If a name changes in the form, findChild returns null and
    // the tests that use the pointer break.
    QPushButton* create() { return page->findChild<QPushButton*>("_btnCreate"); }
    QLineEdit* name() { return page->findChild<QLineEdit*>("_linearizationNameLineEdit"); }
    QLabel* success() { return page->findChild<QLabel*>("_linearizationSuccessLabel"); }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    OBCPages::RecordingPrompts prompts;
    OBCPages::ScriptedFiles files;
    TestChartInfo chart;
    std::unique_ptr<MeasurementModel> measurement;
    std::unique_ptr<LinearizationView> page;
    QString results;
    QStringList marks;
};

// Follows Create through its whole life: waiting for a measurement, writing, leading on to
// profiling, asking before it replaces a file, and refusing bad names.
TEST_F(LinearizationPageTest, CreateWritesTheResultAndLeadsOnToProfiling)
{
    EXPECT_EQ(page->objectName(), QString("_linearizationView"));
    EXPECT_FALSE(create()->isEnabled());
    EXPECT_FALSE(success()->isVisible());
    // Not measured: the page says what Create waits for.
    QLabel* hint = page->findChild<QLabel*>("_linearizationCreateHintLabel");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains("measure it on the Measurement step")) << hint->text().toStdString();
    page->grab().save(OBCPages::artifactPath("linearization-page-waits.png"));
    measureChart();
    // Asserted, not merely expected, because a click on a disabled button does nothing and the
    // later failures would mislead.
    ASSERT_TRUE(create()->isEnabled());
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>("_linearizationLabel")->text(), QString("Lin chart"));

    name()->setText(QStringLiteral("Matte rag"));
    // The spy and the counter must exist before the click, as they miss signals sent earlier.
    QSignalSpy iterative(page.get(), &LinearizationView::sgEnableIterativeWorkflow);
    int rebuilt = 0;
    QObject::connect(page.get(), &LinearizationView::sgRebuildAssetView, [&](eWorkflowType) { ++rebuilt; });
    QTest::mouseClick(create(), Qt::LeftButton);
    const QString written = QDir(results).filePath("Matte rag.rxf");
    ASSERT_TRUE(QFileInfo::exists(written)) << prompts.boxes.join("\n").toStdString();
    EXPECT_TRUE(success()->isVisible());
    EXPECT_EQ(iterative.count(), 1);
    EXPECT_EQ(rebuilt, 1);
    // The whole list is compared, so a second mark, or one for another step, fails as well.
    EXPECT_EQ(marks, QStringList("10 1"));
    page->grab().save(OBCPages::artifactPath("linearization-page-done.png"));

    // The program's reader opens it with the chart's patches.
    int version = 0;
    // open returns a raw pointer, owned from here by the unique_ptr; an empty one means the file
    // was not accepted.
    std::unique_ptr<Cxf3MeasurementFile> in(Cxf3MeasurementFile::open(written, version));
    ASSERT_TRUE(in);
    QList<ZVCT::Patch> patches;
    QMap<QString, QString> attributes;
    ASSERT_TRUE(in->load(patches, attributes));
    EXPECT_EQ(patches.size(), 40);

    // The iterative road takes the last result stored for this workflow.
    EXPECT_EQ(WorkflowSettings::instance()->lastMeasurements(9), written);
    QStringList started;
    QObject::connect(page.get(), &LinearizationView::sgStartIterativeProfileWithProfileName,
        [&](const QString& file, eWorkflowType type) { started << QString("%1 %2").arg(file).arg(int(type)); });
    page->onIterativeLinearizationClicked();
    // The iterative run starts as workflow type 6, not under this page's type 9, and is given the
    // path just stored.
    EXPECT_EQ(started, QStringList(written + " 6"));

    // Replacing asks first; no keeps the file, yes writes it again.
    QFile::resize(written, 10);
    // The answer is laid ready before the click, because the question comes up while the click is
    // being handled.
    prompts.answers = { QMessageBox::No };
    QTest::mouseClick(create(), Qt::LeftButton);
    EXPECT_TRUE(prompts.saw("Matte rag.rxf already exists."));
    EXPECT_EQ(QFileInfo(written).size(), 10);
    prompts.answers = { QMessageBox::Yes };
    QTest::mouseClick(create(), Qt::LeftButton);
    EXPECT_GT(QFileInfo(written).size(), 10);

    // Names that are no plain file name are refused.
    for (const QString& bad : { QString(), QString("../escape"), QString("a/b") }) {
        // Cleared for each name, so that the message for the previous one cannot satisfy the
        // check.
        prompts.boxes.clear();
        name()->setText(bad);
        QTest::mouseClick(create(), Qt::LeftButton);
        EXPECT_TRUE(prompts.saw("without folders")) << bad.toStdString();
    }
    EXPECT_EQ(QDir(results).entryList(QDir::Files), QStringList("Matte rag.rxf"));
    // "../escape" would land in the parent folder, which the listing above does not cover, so it
    // is looked for separately.
    EXPECT_FALSE(QFileInfo::exists(QDir(results).filePath("../escape.rxf")));
}

// Covers the way back, from file to chart, and that a file which cannot be read leaves the loaded
// chart as it was.
TEST_F(LinearizationPageTest, LoadsAResultAndRefusesWhatIsNone)
{
    measureChart();
    // The suffix is in capitals on purpose: the drop has to accept it and still take "Gloss" as
    // the name.
    const QString saved = folder.filePath("Gloss.RXF");
    ASSERT_TRUE(measurement->saveMeasurementFile(saved));
    // Emptied after saving, so the 40 patches found later can have come from the file alone.
    chart.setPatches({}, QStringLiteral("All"));
    // Drops earlier marks, so the comparison covers the load by itself.
    marks.clear();
    QSignalSpy iterative(page.get(), &LinearizationView::sgEnableIterativeWorkflow);
    ASSERT_TRUE(page->onLinearizationMeasurementDropped(saved)) << prompts.boxes.join("\n").toStdString();
    EXPECT_EQ(chart.patches().size(), 40);
    EXPECT_EQ(name()->text(), QString("Gloss"));
    EXPECT_TRUE(success()->isVisible());
    // The order counts: step 10 is marked before step 8. Create, in the test above, marks step 10
    // alone.
    EXPECT_EQ(marks, (QStringList { "10 1", "8 1" }));
    EXPECT_EQ(iterative.count(), 1);
    EXPECT_EQ(WorkflowSettings::instance()->lastMeasurements(9), saved);

    prompts.boxes.clear();
    QFile junk(folder.filePath("junk.rxf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no document");
    junk.close();
    EXPECT_FALSE(page->onLinearizationMeasurementDropped(junk.fileName()));
    // Still the 40 patches of the good file, so the junk was turned down before the chart was
    // changed.
    EXPECT_EQ(chart.patches().size(), 40);
    EXPECT_FALSE(page->onLinearizationMeasurementDropped(folder.filePath("missing.rxf")));
    EXPECT_TRUE(prompts.saw("Unable to load linearization Results"));

    // Import and save act for their own step only.
    page->onImportButtonPressed(eWorkflowStep(11));
    page->onSaveButtonPressed(eWorkflowStep(9));
    // Steps 11 and 9 are not this page's, so neither call may open a chooser; step 10 below does.
    EXPECT_TRUE(files.asked.isEmpty());
    files.paths = QStringList { folder.filePath("saved.rxf") };
    page->onSaveButtonPressed(eWorkflowStep(10));
    ASSERT_EQ(files.asked.size(), 1);
    // The proposal is built from the results folder and the chart's title. The recorded question
    // holds other fields too, hence the search within it.
    EXPECT_TRUE(files.asked.first().contains(QDir(results).filePath(chart.titleString() + ".rxf")))
        << files.asked.first().toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("saved.rxf")));
}

} // namespace
