// The data compare and QA pages of the real main window, driven as a user drives them: files
// dropped on the data sets, Analyze, the results, and pictures of both pages after their runs.
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

#include "CmykColorValue.h"
#include "Customization.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "FileSave/PlainFileQt.h"
#include "LabColorValue.h"
#include "MainFrameFixture.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "PrinterQAInfo.h"
#include "ResolveMismatchDialog.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "UnwrittenFiles.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_DataAnalysisForm.h"

namespace {

// Records the boxes and answers them; dialogs are answered Ok as the fixture does.
class RecordedBoxes : public ScriptedDialogs {
public:
    // The action's result stands for the dialog's result. The default returns Ok without running
    // the dialog, so a test that needs a dialog really shown passes an action that calls exec
    // itself, as the mismatch chooser test does.
    explicit RecordedBoxes(std::function<int(QDialog&)> action = [](QDialog&) { return int(QMessageBox::Ok); })
        : ScriptedDialogs(std::move(action))
    {
    }
    // Only the text is kept. The answer is returned as it stands, whether or not it is among the
    // buttons offered, so a test has to set it before the step that asks.
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return answer;
    }
    // In the order asked and not cleared between prompts; a fresh object for each case lets the
    // whole list be compared with what was expected.
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

// Ink values that depend on the index alone, so both writers give patch i the same inks and the
// two files can be matched. The factors share no divisor with 101, so C, M and Y each run through
// 101 values before repeating; K cycles through 0, 10, 20, 30. For i = 20: C 140 % 101 = 39, M 260
// % 101 = 58, Y 580 % 101 = 75, K 0.
QVector<double> cmykOf(int i)
{
    return { double((i * 7) % 101), double((i * 13) % 101), double((i * 29) % 101), double(i % 4) * 10 };
}

// A smooth made-up curve. The absolute sine keeps the values between 0.05 and 0.95; i = 0, j = 0
// gives 0.05 + 0.9 * sin(0.13), about 0.167. The index shifts the phase, so neighbouring patches
// differ.
QVector<double> spectrum(int i)
{
    // The length has to agree with the 36 given to SpectralRange in writeMeasurement.
    QVector<double> s(36);
    for (int j = 0; j < 36; ++j)
        s[j] = 0.05 + 0.9 * std::fabs(std::sin(0.13 * (i + 1) + 0.05 * j));
    return s;
}

bool writeReference(const QString& path, int n)
{
    // Two counts in this header must match what follows: the 8 fields are the eight names of the
    // data format line, and NUMBER_OF_SETS is the n rows written by the loop.
    QStringList lines { "CGATS.17", "ORIGINATOR\t\"Test\"", "DESCRIPTOR\t\"Reference\"", "CREATED\t\"2026-12-28\"",
        "INSTRUMENTATION\t\"Spectrel 2\"",
        "MEASUREMENT_SOURCE\t\"Illumination=D50 ObserverAngle=2 WhiteBase=Abs Filter=No\"", "NUMBER_OF_FIELDS\t8",
        "BEGIN_DATA_FORMAT", "SAMPLE_ID\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tLAB_L\tLAB_A\tLAB_B", "END_DATA_FORMAT",
        QStringLiteral("NUMBER_OF_SETS\t%1").arg(n), "BEGIN_DATA" };
    for (int i = 0; i < n; ++i) {
        const QVector<double> c = cmykOf(i);
        // Eight values in the order of the format line. For i = 10 the row is 11, 70, 29, 88, 20,
        // 50, -3, 0: sample numbers start at 1, L is 40 + 10, a is 10 % 9 - 4 and b is 10 % 7 - 3.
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
    // The file is flushed and closed when it leaves scope, so the rows are in place before the
    // caller drops the path.
    return file.open(QIODevice::WriteOnly) && file.write((lines.join('\n') + '\n').toUtf8()) > 0;
}

// Each patch gets one measured colour per condition, all with the same spectrum, so the conditions
// differ in their label only. The order of the list is the order in which they are added.
bool writeMeasurement(
    const QString& path, int n, const QList<eIlluminationMode>& conditions = { eIlluminationM0 })
{
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        // The new colour objects are handed to the patch; nothing in this function deletes them.
        patch.addTargetColor(new ZVCT::CmykColorValue(cmykOf(i)));
        for (eIlluminationMode condition : conditions) {
            auto* measured = new ZVCT::MeasuredColorValue();
            measured->setMeasurementCondition(condition);
            measured->addColorValue(new ZVCT::SpectralColorValue(
                spectrum(i), ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
            patch.addMeasuredColor(measured);
        }
        patches << patch;
    }
    chart.setPatches(patches, QStringLiteral("All"));
    std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(path, true, 3));
    // A borrowed view of the writer, which the unique_ptr goes on owning. If no writer was made,
    // or one of another class, the cast gives null and the function returns false.
    auto* newer = dynamic_cast<Cxf3MeasurementFile1_1*>(writer.get());
    return newer && newer->saveChartAndWrite(chart, {});
}

// A picture of the page at its own size; it must not be one flat colour.
void savePicture(QWidget& page, const char* name)
{
    // Saving an image does not create missing folders, so this comes first. The ASSERTs below
    // leave this helper only; the calling test runs on.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    // A grab renders the widget even while its window is hidden, so the callers need not show the
    // window.
    const QImage picture = page.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString file = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + QLatin1String(name);
    ASSERT_TRUE(picture.save(file)) << name;
    // The checks read the saved file back instead of the image in memory. Equal sizes presume one
    // image pixel per widget pixel.
    const QImage back(file);
    EXPECT_EQ(back.size(), page.size());
    bool varied = false;
    // Every third pixel in both directions is compared with the top left one, and the search stops
    // at the first difference.
    for (int y = 0; y < back.height() && !varied; y += 3)
        for (int x = 0; x < back.width() && !varied; x += 3)
            varied = back.pixel(x, y) != back.pixel(0, 0);
    EXPECT_TRUE(varied) << name << " is one flat colour";
}

// The window on the data compare tool, as its button opens it.
void openDataCompare(MainFrame& window)
{
    // The setting and the workflow instance are in place before the window is told of the new
    // type, so its handler finds both.
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    WorkFlow::createInstance(eWorkflowType(15));
    window.onWorkFlowTypeChanged(eWorkflowType(15), TestChartColorSpace(1));
}

} // namespace

// Drops a CGATS reference on A and a measurement on B, then follows the page from its title and
// labels through Analyze to the results.
TEST_F(MainFrameTest, DataCompareAsANewUser)
{
    QTemporaryDir folder;
    const QString reference = folder.filePath(QStringLiteral("reference.txt"));
    const QString measurement = folder.filePath(QStringLiteral("measurement.mxf"));
    ASSERT_TRUE(writeReference(reference, 54));
    ASSERT_TRUE(writeMeasurement(measurement, 54));

    // The factory and display models are declared outside the inner scope because the window holds
    // pointers to them and has to go first.
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        openDataCompare(window);
        auto* page = qobject_cast<DataAnalysisView*>(window.stepPage(QStringLiteral("DataCompareView")));
        ASSERT_NE(page, nullptr);
        // The chart the printer road left behind is not what the page compares.
        ASSERT_NE(factory.getMeasurementModel()->testChartInfo(), nullptr);
        // A title that can be recognised: if the page took its title from this chart, the check
        // for the two file names would fail.
        factory.getMeasurementModel()->testChartInfo()->setTitleString(QStringLiteral("Chart 2033 Patches"));
        RecordedBoxes boxes;
        EXPECT_TRUE(page->onDataset_A_Dropped(reference));
        EXPECT_TRUE(page->onDataset_B_Dropped(measurement));
        EXPECT_EQ(page->_pageTitleLbl->text(), QStringLiteral("reference.txt compared with measurement.mxf"));
        // The measurement outside the workspace is offered for its assets; nothing else is asked.
        for (const QString& text : boxes.texts)
            EXPECT_TRUE(text.startsWith(QStringLiteral("Would you like to copy this file"))) << text.toStdString();
        EXPECT_EQ(page->form()->_datasetALabel->text(), QStringLiteral("reference.txt"));
        EXPECT_EQ(page->form()->_datasetBLabel->text(), QStringLiteral("measurement.mxf"));

        // Set up before the click, so a signal sent during the click itself is counted.
        QSignalSpy finished(page, &DataAnalysisView::sgAnalysisFinished);
        ASSERT_TRUE(page->_AnalyzeButton->isEnabled());
        page->_AnalyzeButton->click();
        // wait() notices only signals that arrive after it starts. The count accepts an analysis
        // that had already finished inside the click.
        ASSERT_TRUE(finished.wait(10000) || finished.count() == 1);
        EXPECT_EQ(page->currentCriteria()->name, QStringLiteral("Display Quality"));
        // The number in brackets is the 54 patches that both files hold, so a lost or unmatched
        // patch would show here.
        for (QLabel* value :
            { page->form()->_deltaEValLbl, page->form()->_avgDeltaEMaxValLbl, page->form()->_sigmaTotalValLabel })
            EXPECT_TRUE(value->text().endsWith(QStringLiteral("(54)"))) << value->text().toStdString();
        EXPECT_TRUE(page->form()->btnSaveReport->isEnabled());
        // The reference Lab values and the measured spectra come from unrelated formulas, so a
        // mean of zero would mean that nothing was compared.
        EXPECT_GT(page->meanDeltaE(), 0.0);
        page->resize(1075, 785);
        savePicture(*page, "data-compare-page.png");
    }
    // Deleted only once the window's scope has closed, so the window is gone before the model.
    delete factory.getMeasurementModel();
}

// A CxF3 measurement file dropped on a data set is opened once: the copy kept among the assets is
// the file the page compares. A FIFO is refused at once with the door's sentence, and nothing is offered.
TEST_F(MainFrameTest, ADroppedDataSetIsOpenedOnceForTheCopyAndTheLoad)
{
    QTemporaryDir folder;
    const QString measurement = folder.filePath(QStringLiteral("press.mxf"));
    const QString reference = folder.filePath(QStringLiteral("press.rmxf"));
    ASSERT_TRUE(writeMeasurement(measurement, 54));
    // Same bytes under another extension: the different assets folder expected below follows from
    // the name alone.
    ASSERT_TRUE(QFile::copy(measurement, reference));
    const QString fifo = folder.filePath(QStringLiteral("fifo.mxf"));
    // Opening a FIFO for reading in the ordinary way blocks until someone writes to it, so a page
    // that simply opened this path would hang the test.
    VelquorTest::UnwrittenFifo unwritten(fifo.toStdString());
    ASSERT_TRUE(unwritten.made());

    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    openDataCompare(window);
    auto* page = qobject_cast<DataAnalysisView*>(window.stepPage(QStringLiteral("DataCompareView")));
    ASSERT_NE(page, nullptr);
    const auto space = TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
    const QString question = QStringLiteral("Would you like to copy this file to the %1 Assets?")
                                 .arg(Customization::getInstance()->applicationName());
    const struct {
        QString path;
        QString folder;
        QStringList boxes;
    } cases[] = {
        { measurement, WorkspaceUtilities::getMeasurementsFolder(space), { question } },
        { reference, WorkspaceUtilities::getMeasureReferenceMeasurementsFolder(space), { question } },
        { fifo, WorkspaceUtilities::getMeasurementsFolder(space),
            { filesave::plainFileRefusal(filesave::PlainRead::NotPlain, fifo) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const bool loads = c.path != fifo;
        // The name is appended without a separator, so the folder strings have to end in one.
        const QString kept = c.folder + QFileInfo(c.path).fileName();
        // A copy left by an earlier run would make the later existence check pass without this
        // drop having copied anything.
        QFile::remove(kept);
        RecordedBoxes boxes;
        boxes.answer = QMessageBox::Yes;
        VelquorTest::OpenWatch watch(c.path.toStdString());
        ASSERT_TRUE(watch.ready());
        EXPECT_EQ(page->onDataset_A_Dropped(c.path), loads);
        // Read before the test opens the dropped file itself for the byte comparison, which would
        // raise the count. The FIFO also counts one open, though it is refused.
        EXPECT_EQ(watch.opens(), 1);
        EXPECT_EQ(boxes.texts, c.boxes);
        EXPECT_EQ(QFileInfo::exists(kept), loads);
        if (!loads)
            continue;
        EXPECT_EQ(page->form()->_datasetALabel->text(), QFileInfo(c.path).fileName());
        QFile dropped(c.path);
        QFile copy(kept);
        ASSERT_TRUE(dropped.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), dropped.readAll());
        // The kept copy lies in the assets folder, not in the temporary one, so it has to be
        // removed by hand.
        QFile::remove(kept);
    }
}

// Compares a wedge built in memory with measured patches already held by the printer QA info; no
// file is read for either side.
TEST_F(MainFrameTest, PrinterQAComparisonOnTheQAPage)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        auto* page = qobject_cast<DataAnalysisView*>(window.stepPage(QStringLiteral("QAReportView")));
        ASSERT_NE(page, nullptr);
        PrinterQAInfo* printerQA = factory.printerQAInfo();
        ASSERT_NE(printerQA, nullptr);
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
        WorkFlow::createInstance(eWorkflowType(13));
        window.onWorkFlowTypeChanged(eWorkflowType(13), TestChartColorSpace(1));
        printerQA->controlWedgeType = 8;
        QList<ZVCT::Patch> reference;
        QList<ZVCT::Patch> measured;
        for (int i = 0; i < 54; ++i) {
            // Both lists are filled in one pass, so patch i has the same place and inks in each
            // and only the lightness differs.
            for (QList<ZVCT::Patch>* list : { &reference, &measured }) {
                ZVCT::Patch patch;
                patch.location().page = 1;
                // Rows and columns count from 1, nine patches to a row: i = 53 lands in row 6,
                // column 9.
                patch.location().row = i / 9 + 1;
                patch.location().column = i % 9 + 1;
                patch.addTargetColor(new ZVCT::CmykColorValue(cmykOf(i)));
                auto* value = new ZVCT::MeasuredColorValue();
                value->setMeasurementCondition(eIlluminationM0);
                // Measured L lies 0.5 to 2.5 above the reference while a and b are equal, so the
                // plain Lab distance is the shift itself: i = 4 gives 2.1, and the mean over each
                // six patches is 1.5.
                const double shift = list == &measured ? 0.5 + (i % 6) * 0.4 : 0.0;
                value->addColorValue(
                    new ZVCT::LabColorValue({ 40.0 + i % 30 + shift, double(i % 9) - 4, double(i % 7) - 3 },
                        kZVIlluminantD50, kZVObserver2Degree));
                patch.addMeasuredColor(value);
                *list << patch;
            }
        }
        // Has to be set before the reference is selected, because that call runs the comparison.
        printerQA->controlWedgePatches = measured;
        TestChartInfo wedge;
        wedge.setPatches(reference, QStringLiteral("Core"));
        RecordedBoxes boxes;
        QSignalSpy results(page, &DataAnalysisView::sgSetCriteriaResult);
        page->onQAReferenceFileSelected(wedge);
        // Checked without waiting: the analysis has to be done when the call returns. On failure
        // the recorded box texts tell what the page said.
        ASSERT_TRUE(page->analysisDone()) << boxes.texts.join(" | ").toStdString();
        EXPECT_EQ(page->currentCriteria()->name, QStringLiteral("ISO 12647-7"));
        // An ASSERT, because the next line takes the first entry and the list must not be empty.
        ASSERT_EQ(results.count(), 1);
        // Pass or fail is left open; the signal and the page only have to agree.
        EXPECT_EQ(results.first().at(0).toBool(), page->criteriaPassed());
        page->resize(1075, 785);
        savePicture(*page, "qa-report-page.png");
    }
    delete factory.getMeasurementModel();
}

// Return on the condition chooser, pressed as a keyboard presses it (to the window that has the
// keyboard, through the modal block), does what the default button says; data set B stays.
TEST_F(MainFrameTest, ReturnOnTheMismatchChooserKeepsDataSetB)
{
    QTemporaryDir folder;
    const QString reference = folder.filePath(QStringLiteral("reference.mxf"));
    const QString measurement = folder.filePath(QStringLiteral("measurement.mxf"));
    ASSERT_TRUE(writeMeasurement(reference, 54, { eIlluminationM0, eIlluminationM1 }));
    // The two files start with different conditions and share only M1, which gives the page a
    // mismatch to ask about.
    ASSERT_TRUE(writeMeasurement(measurement, 54, { eIlluminationM2, eIlluminationM1 }));

    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        openDataCompare(window);
        window.show();
        window.activateWindow();
        // The key press goes to whichever window has the focus, so the main window must be active
        // before the chooser opens over it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto* page = qobject_cast<DataAnalysisView*>(window.stepPage(QStringLiteral("DataCompareView")));
        ASSERT_NE(page, nullptr);
        int choosers = 0;
        bool answered = false;
        // The action captures the counters by reference, so they are declared before it. Other
        // dialogs get Ok without being run.
        RecordedBoxes boxes([&](QDialog& dialog) {
            if (!qobject_cast<ResolveMismatchDialog*>(&dialog))
                return int(QMessageBox::Ok);
            ++choosers;
            // Queued before exec, which blocks; the timer fires inside the dialog's own event
            // loop. With the dialog as context, it does not fire once the dialog is destroyed.
            QTimer::singleShot(0, &dialog, [&] {
                auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                EXPECT_TRUE(ok->isDefault());
                EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }))
                    << "the chooser takes the keyboard";
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
                answered = !dialog.isVisible();
                // Without this, an ignored Return would leave exec running and hang the test
                // instead of failing it.
                if (!answered)
                    dialog.reject();
            });
            return dialog.exec();
        });
        EXPECT_TRUE(page->onDataset_A_Dropped(reference));
        EXPECT_TRUE(page->onDataset_B_Dropped(measurement));
        EXPECT_EQ(choosers, 1);
        EXPECT_TRUE(answered) << "Return ends the chooser";
        for (const QString& text : boxes.texts)
            EXPECT_TRUE(text.startsWith(QStringLiteral("Would you like to copy this file"))) << text.toStdString();
        EXPECT_EQ(page->form()->_datasetBLabel->text(), QStringLiteral("measurement.mxf"));
        // The label alone could outlive its data; the model must still hold all 54 patches.
        EXPECT_EQ(WorkflowPages::instance().dataAnalysisModel->getDataSetB().size(), 54);
        window.hide();
    }
    delete factory.getMeasurementModel();
}
