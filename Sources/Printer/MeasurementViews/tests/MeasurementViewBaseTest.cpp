// The measurement page base and its host, offscreen, with a fake instrument view on fixture
// charts written by the program's own CxF writer.
#include "MeasurementViewBase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include "AssetFileTestSession.h"
#include "CGATSWrapper.h"
#include "CmykColorValue.h"
#include "CreateProfileThread.h"
#include "Cxf3MeasurementFile1_1.h"
#include "CxfIO.h"
#include "Exception.h"
#include "ExtraInkColorValues.h"
#include "FileChoiceService.h"
#include "Host/HostDesktop.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLDisplayProfile.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "MeasuredColorValue.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "MeasurementWidgetForm.h"
#include "Patch.h"
#include "PatchGridScene.h"
#include "PrinterOptionTables.h"
#include "PrinterProfileFiles.h"
#include "ProfileBuildThread.h"
#include "ProfileSettingsInfo.h"
#include "QtTestApplication.h"
#include "RailvoMeasurementView.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "SyntheticPrint.h"
#include "TargetDifference.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ui_MeasurementForm.h"

namespace {

// The initialiser runs during static initialisation, ahead of the test bodies, so the application
// object is arranged for before a fixture builds its first widget. QWidget needs a full
// QApplication; a QCoreApplication would not do.
const auto* const environment = addQtApplication<QApplication>("ChartMeasurementViews_tests");

// Answers message boxes without showing one, so no modal loop blocks the run, and keeps their
// wording for the checks. Calls append, and the tests clear texts between steps but leave titles,
// so after the first clear the two lists no longer match index by index.
class ScriptedBoxes : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        titles << title;
        texts << text;
        return answer;
    }
    QStringList titles;
    QStringList texts;
    // What the next box returns. A test that needs No, Yes or Cancel sets this before it triggers
    // the command, since the value is read at the moment the box is asked for.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

// Chooses the files of the open and save dialogs and keeps what they offered.
class ScriptedFiles : public FileChoiceService {
public:
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return open; }
    // Plays the save dialog: it records the proposal and returns the preset name at once. The
    // folder argument carries the suggested file name too, which is why a test can check how
    // proposed ends. Qt separates filters with ";;", so the split gives one list entry for each
    // format offered.
    QString saveFileNameWithFilter(
        QWidget*, const QString&, const QString& folder, const QString& filter, QString* selected) override
    {
        proposed = folder;
        offered = filter.split(QStringLiteral(";;"));
        // The caller may pass no place for the filter. Where it does, chosenFilter replaces
        // whatever it preset, even with a filter that was not among those offered; the "stale"
        // case of the typed names relies on that.
        if (selected)
            *selected = chosenFilter;
        return save;
    }
    QString open;
    QString save;
    QString chosenFilter;
    QString proposed;
    QStringList offered;
};

// An instrument view that keeps what reaches it.
class FakeView : public MeasurementViewBase {
public:
    // The instrument widget and the grid scene are created here without a parent and handed
    // straight to the base; the fake keeps no pointer to either.
    explicit FakeView(MeasurementModel* model)
        : MeasurementViewBase(model, new QWidget, new PatchGridScene)
    {
    }
    // Records the name first and then runs the real loading, so a file that the base refuses, or
    // that makes it throw, still appears in dropped. An empty list therefore means that the drop
    // event was turned away before it came to loading.
    void onMeasurementDropped(const QString& fileName) override
    {
        dropped << fileName;
        MeasurementViewBase::onMeasurementDropped(fileName);
    }
    // Builds a drop event by hand and delivers it by a direct call, without drag-enter or
    // drag-move events before it. The call is synchronous, so the mime data can live on the stack.
    // It sits inside the class because dropEvent is a protected handler in QWidget.
    void drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        dropEvent(&event);
    }
    QStringList dropped;
};

// Makes a repeatable spectrum of 36 samples that depends on the patch and the measuring mode, so
// exchanged patches or modes give different numbers. The sine's absolute value lies in 0 to 1,
// which keeps each sample between 0.05 and 0.95. Patch 0 in mode 0 starts at 0.05 + 0.9 *
// sin(0.13), about 0.167.
QVector<double> samplesOf(int patch, int mode)
{
    QVector<double> samples(36);
    for (int i = 0; i < 36; ++i)
        samples[i] = 0.05 + 0.9 * std::fabs(std::sin(0.13 * (patch + 1) + 0.07 * i + 0.3 * mode));
    return samples;
}

// Replaces the chart's content with n CMYK patches, carrying one spectrum for each mode listed; an
// empty list leaves targets without readings. It also resets the colour space, device and
// calibration standard, so a test that wants other values sets them after this call. Rows and
// columns are left alone, and the page count follows from those the caller chose.
void fillChart(TestChartInfo& chart, int n, const QList<eIlluminationMode>& modes)
{
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(chartCmyk(i)));
        for (eIlluminationMode mode : modes)
            addSpectrum(patch, mode, samplesOf(i, mode));
        patches.append(patch);
    }
    // A chart's group counts would cut a longer list short.
    chart.clearPatches();
    chart.setPatches(patches, QStringLiteral("All"));
}

// Writes over the text of the measurement document a profile carries, its length and the rest
// of the profile kept: the document is there but no longer readable.
bool spoilEmbeddedDocument(const QString& profile)
{
    // Finds the document through the profile's tag table and overwrites it in place. It returns
    // false when the file cannot be opened, is too short, has no such tag, or has a tag that
    // reaches past the file's end.
    QFile file(profile);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // Reads a big-endian 32-bit number, the byte order of ICC profiles: the bytes 00 00 01 2C give
    // 300. The casts through uchar keep bytes of 0x80 and above from being sign-extended. The
    // lambda does not check the range, so a caller first makes sure that four bytes are there.
    const auto word = [&bytes](int at) {
        return quint32(uchar(bytes[at])) << 24 | quint32(uchar(bytes[at + 1])) << 16
            | quint32(uchar(bytes[at + 2])) << 8 | quint32(uchar(bytes[at + 3]));
    };
    // An ICC profile starts with a 128-byte header followed by the four-byte tag count, so 132
    // bytes are the least that word(128) may be used on.
    if (bytes.size() < 132)
        return false;
    const quint32 tags = word(128);
    // Table entries are 12 bytes long: signature, offset and size. The second condition keeps the
    // entry inside the file even when the stored count is too high; for i = 2 the entry covers
    // bytes 156 to 167, so at least 168 bytes must exist.
    for (quint32 i = 0; i < tags && 132 + 12 * int(i) + 12 <= bytes.size(); ++i) {
        const int entry = 132 + 12 * int(i);
        if (word(entry) != KL_CXF_TAG_SIGNATURE)
            continue;
        // The sums are done in 64 bits, so a large offset plus a size cannot wrap round. An offset
        // of 300 with a size of 50 gives begin 308 and end 350.
        const qint64 begin = qint64(word(entry + 4)) + 8;
        const qint64 end = qint64(word(entry + 4)) + word(entry + 8);
        // Refuses a tag that runs past the file's end, and one with no bytes after its eight-byte
        // header, where there would be nothing to overwrite.
        if (end > bytes.size() || begin >= end)
            return false;
        // "text", four reserved bytes, then the document up to its NUL.
        for (qint64 at = begin; at < end && bytes[int(at)] != '\0'; ++at)
            bytes[int(at)] = 'x';
        // readAll left the position at the end, so without the seek the write would append a
        // second copy. The byte count is unchanged, which keeps the offsets and sizes in the tag
        // table valid.
        return file.seek(0) && file.write(bytes) == bytes.size();
    }
    return false;
}

// A measurement file of one patch more than the largest chart, as an older program wrote it: the
// program's writer past its bound.
bool writePastTheLargestChart(const QString& file)
{
    // Calls the writer's parts one after another instead of the saveChartAndWrite that saveChart
    // uses. The chain stops at the first part that fails, and it returns false as well when the
    // factory gives no writer of the expected class.
    TestChartInfo past;
    fillChart(past, kZVCxf3LargestChartPatches + 1, { eIlluminationM2 });
    std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(file, true, 3));
    auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
    KaleonString target(Cxf3PatchSetFile::kTarget);
    return writer && writer->addCustomAttributes(past.toAttributeMap())
        && writer->addTargetColors(target, kZVColorSpaceCMYK, past.patches()) && writer->saveChartMeasurements(past)
        && writer->write();
}

// The profile with its measurement document replaced by the file's text, the rest kept.
bool embedDocument(const QString& profile, const QString& documentFile, const QString& into)
{
    // Returns false when the document or the profile cannot be opened, or when lcms cannot store
    // the tag or save the result. The source profile is opened for reading and the result goes to
    // another path, so the original can be used again afterwards.
    QFile document(documentFile);
    if (!document.open(QIODevice::ReadOnly))
        return false;
    // "text", four reserved bytes, then the document with its NUL.
    QByteArray tag("text\0\0\0\0", 8);
    // The header above was given its length of 8 explicitly; without it the byte array would stop
    // at the first NUL and hold the four letters alone, which would shift the document by four
    // bytes.
    tag += document.readAll();
    tag += '\0';
    cmsHPROFILE handle = cmsOpenProfileFromFile(QFile::encodeName(profile).constData(), "r");
    if (!handle)
        return false;
    // The raw tag replaces the one of the same signature in memory, and the save lays the profile
    // out anew, so the document may be longer or shorter than the old one. Nothing is saved if
    // storing the tag failed.
    const bool done = cmsWriteRawTag(handle, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), tag.size())
        && cmsSaveProfileToFile(handle, QFile::encodeName(into).constData());
    // Closed on success and on failure alike, which is why the result is kept in a variable first
    // instead of being returned directly.
    cmsCloseProfile(handle);
    return done;
}

// Gives each test a chart of 40 CMYK targets without readings, a model on that chart and a fake
// view on that model, with boxes and file dialogs scripted. Settings are reset and the engine's
// live handles are counted before the test, so what one test leaves behind is not carried
// unnoticed into the next.
class MeasurementViewBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in here skips the test body, but googletest still calls TearDown, which
        // therefore has to cope with a view and a model that were not made yet.
        ASSERT_TRUE(folder.isValid());
        // The signal spies store arguments as QVariant, and for that these enums must be known to
        // the meta-type system before the first spy is set up.
        qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
        qRegisterMetaType<eWorkflowButton>("eWorkflowButton");
        log = AssetFileTestSession::begin(lines, boxes);
        FileChoiceService::setInstance(&files);
        // Static, so the warm-up runs once in the process, in whichever test comes first. It has
        // to come before the handle count below; otherwise that first test would seem to leave
        // behind the engine objects that stay for the whole run.
        static bool warmedUp = false;
        if (!warmedUp) {
            // What the first page shown makes once for the run (the patch pictures' engine objects,
            // for targets and measurements).
            warmedUp = true;
            TestChartInfo warm;
            // Two rows of two columns hold 4 patches a page, so the 6 patches below need a second
            // page and the forward button has somewhere to go.
            warm.setNumberPatchRows(2);
            warm.setNumberPatchColumns(2);
            fillChart(warm, 6, { eIlluminationM0 });
            MeasurementModel warmModel(nullptr, &warm);
            FakeView warmView(&warmModel);
            warmView.show();
            QApplication::processEvents();
            warmView.form()._pageForwardButton->click();
            // Grabbing renders the page into a picture and so makes it paint, even though nobody
            // looks at the result.
            warmView.grab();
            warmView.hide();
            warm.clearPatches();
        }
        // The baseline that TearDown hands back for comparison. It is taken after the warm-up and
        // before this test's chart, model and view exist.
        handles = KLTestLiveHandleCount();
        WorkflowSettings::resetForTests();
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfilePro));
        installMeasurementFileReaders();
        // A two-page chart: 6 rows of 4 columns, 40 patches.
        chart.setNumberPatchRows(6);
        // Six rows of four columns make 24 patches a page, so 40 patches fill one page and put 16
        // on the next.
        chart.setNumberPatchColumns(4);
        fillChart(chart, 40, {});
        model = std::make_unique<MeasurementModel>(nullptr, &chart);
        view = std::make_unique<FakeView>(model.get());
        view->resize(1100, 700);
    }
    void TearDown() override
    {
        // The scripted chooser is a member of the fixture and dies with it, so the service must
        // let go of its pointer first.
        FileChoiceService::setInstance(nullptr);
        // The view points to the model and the model to the chart, so they go in that order. The
        // patches are cleared before the session ends, so that the handle comparison is made
        // without what they hold.
        view.reset();
        model.reset();
        chart.clearPatches();
        AssetFileTestSession::end(log, lines, handles);
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    // Writes the chart by the normal road, within the writer's own checks. The result is false
    // when the factory gives no writer of this class or when the writer declines.
    bool saveChart(TestChartInfo& source, const QString& file)
    {
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(file, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        return writer && writer->saveChartAndWrite(source, {});
    }
    // Writes a measured chart into the test's folder from a chart of its own, so the one on the
    // page is not touched. It returns a null string when saving fails, which a test can catch with
    // isEmpty before it uses the path.
    QString measuredFile(const QString& name, int n, const QList<eIlluminationMode>& modes)
    {
        TestChartInfo source;
        source.setNumberPatchRows(6);
        source.setNumberPatchColumns(4);
        fillChart(source, n, modes);
        return saveChart(source, path(name)) ? path(name) : QString();
    }
    Ui::MeasurementForm& ui() { return view->form(); }
    // Saves what the view looks like for a person to inspect. The check covers the saving alone;
    // the pixels are not compared with anything.
    void picture(const char* name)
    {
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        EXPECT_TRUE(
            view->grab().save(QDir(QStringLiteral(VELQUOR_TEST_ARTIFACTS)).filePath(QString::fromLatin1(name))));
    }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    ScriptedBoxes boxes;
    ScriptedFiles files;
    // A test that makes further engine objects meant to stay for the run must take this count
    // again, as the colour-space test does after reading its RGB file.
    long handles = 0;
    // Declared before the model and the view, so it is destroyed after them even if TearDown did
    // not reset them.
    TestChartInfo chart;
    std::unique_ptr<MeasurementModel> model;
    std::unique_ptr<FakeView> view;
};

// Walks through the page's life on the 40-patch chart: the state before it is shown, paging by
// button and by number, the size of the drawn page for several layouts, and the model signals let
// go on hiding.
TEST_F(MeasurementViewBaseTest, TheFormShowsTheChartPageByPage)
{
    EXPECT_EQ(view->objectName(), QString("_measurementViewBase"));
    EXPECT_EQ(ui().label_3->text(), QString("Please connect a measurement device to your computer."));
    EXPECT_EQ(ui().stackedWidget->currentWidget(), ui().measurementPage);
    EXPECT_FALSE(ui().deviceInfoWidget->isEnabled());
    EXPECT_TRUE(ui().singleScan->isChecked());

    view->show();
    QApplication::processEvents();
    // The rest of the paging checks need exactly two pages (24 + 16 patches), so the test stops
    // here if the layout gives another number.
    ASSERT_EQ(chart.computedPageCount(), 2);
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_TRUE(ui()._pageForwardButton->isEnabled());
    EXPECT_FALSE(ui()._pageBackButton->isEnabled());
    EXPECT_EQ(ui()._pageLabel->text(), QString("Page 1/2"));
    picture("measurement-page-empty.png");
    ui()._pageForwardButton->click();
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_EQ(ui()._pageLabel->text(), QString("Page 2/2"));
    EXPECT_FALSE(ui()._pageForwardButton->isEnabled());
    EXPECT_TRUE(ui()._pageBackButton->isEnabled());
    picture("measurement-page-page2.png");
    // QAbstractButton::click does nothing on a disabled button, so this checks that the last page
    // cannot be left by clicking further.
    ui()._pageForwardButton->click();
    EXPECT_EQ(view->currentPage(), 2) << "the last page stays";
    ui()._pageBackButton->click();
    EXPECT_EQ(view->currentPage(), 1);
    // Pages count from 1. Of a two-page chart, 0 lies just below the range and 3 just above it;
    // both calls must leave the current page as it is.
    view->setCurrentPage(0);
    view->setCurrentPage(3);
    EXPECT_EQ(view->currentPage(), 1);

    // Never smaller than 1300 x 1200.
    struct Case {
        int columns;
        int rows;
        int patches;
        QSizeF size;
    };
    // The first layout passes the least size in height only, the second in width only. The third
    // has 3 columns and no rows at all and must still come out at the least size in both
    // directions.
    for (const Case& c :
        { Case { 8, 12, 96, { 1300, 1500 } }, Case { 14, 9, 126, { 1600, 1200 } }, Case { 3, 0, 5, { 1300, 1200 } } }) {
        chart.setNumberPatchColumns(c.columns);
        chart.setNumberPatchRows(c.rows);
        fillChart(chart, c.patches, {});
        // The chart was changed directly, so the test asks for the redraw itself before it reads
        // the rectangle.
        view->drawCurrentPage();
        EXPECT_EQ(view->pageRect().size(), c.size) << c.columns << " x " << c.rows;
    }

    // A sheet of the scanning table half read, for the eye: measured patches beside targets.
    chart.setNumberPatchColumns(24);
    // 35 rows of 24 columns hold exactly the 840 patches made below, so the whole sheet fits on
    // one page; the loop then gives the first 420 of them a reading.
    chart.setNumberPatchRows(35);
    fillChart(chart, 840, {});
    model->updatePatchLocations();
    for (int i = 0; i < 420; ++i)
        addSpectrum(chart.patches()[i], eIlluminationM0, samplesOf(i, 0));
    view->drawCurrentPage();
    QApplication::processEvents();
    picture("measurement-page-half-measured.png");
    view->hide();
    // A hidden page must no longer listen to the model, or it would go on reacting behind the page
    // that took its place.
    EXPECT_FALSE(view->modelSignalsConnected());
}

TEST_F(MeasurementViewBaseTest, OnlyDroppedMxfFilesAreLoaded)
{
    const QString file = measuredFile("A.MXF", 40, { eIlluminationM0 });
    ASSERT_FALSE(file.isEmpty());
    // A folder whose name contains ".mxf" without ending in it: a check that merely searched the
    // name for the extension would let it through.
    QDir().mkpath(path("folder.mxf.d"));
    // The two files named here are not created. They can be turned away by name alone, and the
    // empty list below shows that loading was not even tried.
    for (const QString& other : { path("A.cmxf"), path("A.txf"), path("folder.mxf.d") })
        view->drop({ QUrl::fromLocalFile(other) });
    EXPECT_TRUE(view->dropped.isEmpty());
    EXPECT_FALSE(chart.hasAnyMeasurement());
    QSignalSpy green(view.get(), &MeasurementViewBase::sgWorkflowStepSetGreen);
    // The file's extension is in capitals, so the comparison must ignore case. The drop mixes a
    // wanted file with an unwanted one; the unwanted one is left out, and the one remaining file
    // is loaded as a single measurement.
    view->drop({ QUrl::fromLocalFile(file), QUrl::fromLocalFile(path("A.txf")) });
    EXPECT_EQ(view->dropped, QStringList { file });
    EXPECT_TRUE(chart.hasMeasurements()) << boxes.texts.join("\n").toStdString();
    EXPECT_EQ(ui()._measurementTitleLabel->text(), QString("A"));
    ASSERT_GE(green.size(), 1);
}

TEST_F(MeasurementViewBaseTest, DroppedListsAreAveragedOrRefusedWithTheModelsReason)
{
    // Lists of 100, 100 and 99 patches: one patch missing in the last file is enough to refuse the
    // average.
    const QStringList unequal { measuredFile("a.mxf", 100, { eIlluminationM0 }),
        measuredFile("b.mxf", 100, { eIlluminationM0 }), measuredFile("c.mxf", 99, { eIlluminationM0 }) };
    view->onMeasurementsDropped(unequal);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(
        boxes.texts.first().startsWith("Cannot average measurement files.\nAll files must have the same number"));
    // The chart still has its own 40 targets and no readings, so the two matching files were not
    // taken in before the third was found to differ.
    EXPECT_EQ(chart.patchCount(), 40);
    EXPECT_FALSE(chart.hasAnyMeasurement());

    boxes.texts.clear();
    // The same file may stand in the list twice. The average brings the files' 100 patches, which
    // replace the chart's 40.
    view->onMeasurementsDropped({ unequal.at(0), unequal.at(1), unequal.at(0) });
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();
    EXPECT_EQ(ui()._measurementTitleLabel->text(), QString("Averaged Measurements"));
    EXPECT_EQ(chart.patchCount(), 100);
}

TEST_F(MeasurementViewBaseTest, SavingOffersTheChoicesTheDataAllows)
{
    // With no readings in the chart, the box comes instead of a saved file.
    view->onSaveButtonPressed(eStepMeasurement);
    EXPECT_EQ(boxes.texts, QStringList { "There are no measurements available to save." });

    // Gives the chart Lab readings without spectra, which decides the formats the dialog may offer
    // further down.
    for (ZVCT::Patch& patch : chart.patches())
        patch.addMeasuredColor(eIlluminationM0,
            new ZVCT::LabColorValue(QVector<double> { 50, 1, 2 }, kZVIlluminantD50, kZVObserver2Degree));
    // These are references into the scripted dialog, so they show what the latest save call
    // offered, and setting answer or filter prepares the next one.
    QStringList& offered = files.offered;
    QString& proposedPath = files.proposed;
    QString& answer = files.save;
    QString& filter = files.chosenFilter;
    // The title serves as the suggested file name, where a slash would mean a folder and a colon
    // is not allowed on some systems; both have to come out as underscores.
    ui()._measurementTitleLabel->setText("Chart/one:two");
    view->onSaveButtonPressed(eStepMeasurement);
    EXPECT_TRUE(proposedPath.endsWith("/Chart_one_two")) << proposedPath.toStdString();
    QStringList cgats;
    for (const QString& entry : offered)
        if (entry.contains("CGATS"))
            cgats << entry;
    EXPECT_EQ(cgats,
        (QStringList {
            "Velquor CGATS CIELab (*.txt)", "Velquor CGATS Custom (*.txt)", "Formavex5 CGATS CIELab (*.txt)" }));
    // The formats depend on the workflow as well as the data: with the same readings, the
    // chart-measuring workflow leaves the custom CGATS export as the only one of its kind. The
    // workflow is set back afterwards for the saves that follow.
    WorkflowModel::setCurrentWorkflowType(eWorkflowMeasureChart, 1);
    view->onSaveButtonPressed(eStepMeasurement);
    cgats.clear();
    for (const QString& entry : offered)
        if (entry.contains("CGATS"))
            cgats << entry;
    EXPECT_EQ(cgats, QStringList { "Velquor CGATS Custom (*.txt)" });
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);

    // A CIELab export writes its file and leaves the stored custom options alone.
    QFile::remove(CGATSWrapper::optionsStorePath());
    answer = path("lab.txt");
    filter = "Velquor CGATS CIELab (*.txt)";
    view->onSaveButtonPressed(eStepMeasurement);
    // A CGATS export puts the measuring condition between the name and the extension, so lab.txt
    // is written as lab_M0.txt.
    EXPECT_TRUE(QFileInfo::exists(path("lab_M0.txt")));
    // The options store was removed just before the export, so its absence now shows that this
    // format did not write it.
    EXPECT_FALSE(QFileInfo::exists(CGATSWrapper::optionsStorePath()));
    EXPECT_EQ(WorkflowSettings::instance()->measurementFilesFilter(), filter);

    // A writer that fails: complete and incomplete measurements.
    boxes.texts.clear();
    // The folder does not exist, so the writer cannot create its file. The first save runs with
    // complete readings and the second after patch 3 has lost its own; the same failing path must
    // then give two different sentences, in this order.
    answer = path("no such folder/x.mxf");
    filter = "Measurement Files (*.mxf)";
    view->onSaveButtonPressed(eStepMeasurement);
    chart.patches()[3].clearMeasurements();
    view->onSaveButtonPressed(eStepMeasurement);
    EXPECT_EQ(boxes.texts,
        (QStringList { "Error saving measurement data to file.",
            "The measurements are incomplete\n and cannot be saved to a file." }));

    // A file its reader would refuse is not written, and the box says why: here a title of more
    // '=' than the reader takes attributes.
    chart.patches()[3].addMeasuredColor(
        eIlluminationM0, new ZVCT::LabColorValue(QVector<double> { 50, 1, 2 }, kZVIlluminantD50, kZVObserver2Degree));
    boxes.texts.clear();
    answer = path("unkept.mxf");
    // This QString constructor repeats the character, so the title is exactly as many '=' as the
    // reader accepts attributes.
    chart.setTitleString(QString(kZVCxf3MaximumAttributes, QLatin1Char('=')));
    view->onSaveButtonPressed(eStepMeasurement);
    // The expected sentence is asked from CxfIO for the same path, so this checks that the page
    // passes the reason on, whatever its wording.
    EXPECT_EQ(boxes.texts, QStringList { CxfIO::writeRefusal(answer) });
    EXPECT_FALSE(QFileInfo::exists(answer));
}

TEST_F(MeasurementViewBaseTest, ATypedNameGetsTheChosenFilesExtension)
{
    for (ZVCT::Patch& patch : chart.patches())
        patch.addMeasuredColor(eIlluminationM0,
            new ZVCT::LabColorValue(QVector<double> { 50, 1, 2 }, kZVIlluminantD50, kZVObserver2Degree));
    struct Case {
        const char* typed;
        const char* filter;
        const char* written;
    };
    // The rule shown here: the filter's extension is added unless the name already ends in it.
    // "upper.MXF" counts as having it, since case does not matter, while "dotted.v2" ends in
    // something else and becomes "dotted.v2.mxf" with its own ending kept.
    const Case cases[] = {
        { "typed", "Measurement Files (*.mxf)", "typed.mxf" },
        { "reference", "Reference Measurement Files (*.rmxf)", "reference.rmxf" },
        { "exchange", "CxF Files (*.cxf)", "exchange.cxf" },
        { "upper.MXF", "Measurement Files (*.mxf)", "upper.MXF" },
        { "dotted.v2", "Measurement Files (*.mxf)", "dotted.v2.mxf" },
        // A filter kept from another workflow is not offered here: the first offered one counts.
        { "stale", "Measurement-only Files (*.cmxf)", "stale.mxf" },
        { "lab", "Velquor CGATS CIELab (*.txt)", "lab_M0.txt" },
    };
    for (const Case& c : cases) {
        files.save = path(c.typed);
        files.chosenFilter = c.filter;
        view->onSaveButtonPressed(eStepMeasurement);
        EXPECT_TRUE(QFileInfo::exists(path(c.written))) << c.typed;
        // For "upper.MXF" the two names are the same file, which has to exist. They are compared
        // as QString because comparing the char pointers would compare addresses.
        if (QString::fromLatin1(c.written) != QString::fromLatin1(c.typed)) {
            EXPECT_FALSE(QFileInfo::exists(path(c.typed))) << c.typed;
        }
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();

    // The dialog asked about "typed" only: the file it comes to is asked about, and kept on No.
    QFile old(path("typed.mxf"));
    // typed.mxf was written by the first case above. Cutting it down to the four bytes "kept"
    // makes it easy to tell an untouched file from a rewritten one by its size.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("kept");
    old.close();
    files.save = path("typed");
    files.chosenFilter = "Measurement Files (*.mxf)";
    boxes.answer = QMessageBox::No;
    view->onSaveButtonPressed(eStepMeasurement);
    // The question names the file that would really be replaced, extension included, and not the
    // name as it was typed.
    EXPECT_EQ(boxes.texts, QStringList { "<typed.mxf> already exists.\nOverwrite?" });
    EXPECT_EQ(QFileInfo(path("typed.mxf")).size(), 4);
    boxes.answer = QMessageBox::Yes;
    view->onSaveButtonPressed(eStepMeasurement);
    // A real measurement file is far larger than the four bytes it replaces, so the size is enough
    // to show that Yes went through.
    EXPECT_GT(QFileInfo(path("typed.mxf")).size(), 100);
    EXPECT_FALSE(QFileInfo::exists(path("typed")));
}

TEST_F(MeasurementViewBaseTest, ImportsWarnWhereTheDataIsNotWhatTheWorkflowWants)
{
    // An OBC workflow: a file without M0 data is kept with a note.
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileOBC));
    // The file carries M2 readings alone. The note is looked for by its title, and the readings
    // must be in the chart all the same.
    view->onMeasurementDropped(measuredFile("m2.mxf", 40, { eIlluminationM2 }));
    EXPECT_TRUE(boxes.titles.contains("No M0 (UV-included) measurements detected"))
        << boxes.texts.join("\n").toStdString();
    EXPECT_TRUE(chart.hasMeasurements());

    // A CMYK+2 CGATS import keeps its data with a warning.
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfilePro));
    TestChartInfo plus;
    plus.setColorSpace(TestChartColorSpaceCMYKPlus2);
    QList<ZVCT::Patch> patches;
    // Eight patches of six inks: the first ink steps from 0 to 7 and the last two stay at 10 and
    // 20, so the file really needs its extra ink columns.
    for (int i = 0; i < 8; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::SixColorValue(QVector<double> { double(i), 0, 0, 0, 10, 20 }));
        addSpectrum(patch, eIlluminationM0, samplesOf(i, 0));
        patches.append(patch);
    }
    plus.setPatches(patches, QStringLiteral("All"));
    MeasurementModel writer(nullptr, &plus);
    ASSERT_TRUE(writer.exportCGATS(path("plus.txt"), nullptr));
    // The workflow has to be in the file's colour space before the import, or the data would meet
    // the colour-space check and not the warning tested here.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYKPlus2);
    files.open = path("plus_M0.txt");
    boxes.texts.clear();
    view->onImportButtonPressed(eStepMeasurement);
    EXPECT_TRUE(boxes.texts.contains("Importing legacy data sets for CMYK+N will not bring optimal results."))
        << boxes.texts.join("\n").toStdString();
    // The warning does not stop the import: the file's eight patches are now the chart's.
    EXPECT_EQ(chart.patchCount(), 8);
}

// The page's CGATS export writes a chart of the largest chart's patches, and its import reads it
// back whole; one patch more is refused at the export before anything is written (the file saved
// before stays byte for byte) and, grown so by hand, at the import, each with its sentence, the
// chart as it was.
TEST_F(MeasurementViewBaseTest, TheCgatsExportAndImportKeepTheLargestChartAndRefuseOneMore)
{
    files.chosenFilter = QStringLiteral("Velquor CGATS CIELab (*.txt)");
    fillChart(chart, kZVCxf3LargestChartPatches, { eIlluminationM0 });
    // The name typed is largest.txt; with the condition added, the file to look for is
    // largest_M0.txt, as in the other CGATS exports.
    files.save = path("largest.txt");
    view->onSaveButtonPressed(eStepMeasurement);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();
    QFile written(path("largest_M0.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Kept in memory for two uses: to compare with the earlier file after the refused export, and
    // as the base of the file that is one patch too long.
    const QByteArray largest = written.readAll();
    written.close();

    fillChart(chart, kZVCxf3LargestChartPatches + 1, { eIlluminationM0 });
    // Puts an earlier export under the very name that saving past.txt would write, so a refusal
    // that came after the file was opened for writing would show as changed bytes.
    QFile::copy(path("largest_M0.txt"), path("past_M0.txt"));
    files.save = path("past.txt");
    view->onSaveButtonPressed(eStepMeasurement);
    EXPECT_EQ(boxes.texts,
        QStringList { QStringLiteral("The file past.txt is not saved: its 8,001 patches are more than the 8,000 of "
                                     "the largest chart the program keeps, so it could not be opened again.") });
    QFile kept(path("past_M0.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), largest);
    kept.close();
    EXPECT_EQ(chart.patchCount(), kZVCxf3LargestChartPatches + 1);

    // The largest file with one set more, as another program could write it.
    QByteArray grown = largest;
    // "BEGIN_DATA\n" is 11 characters, so the search for "END_DATA\n" starts in the data itself.
    // If that line starts at e, position e - 1 is the newline closing the last row; searching
    // backwards from e - 2 skips it and finds the newline in front of that row.
    const int lastRow = grown.lastIndexOf('\n', grown.indexOf("END_DATA\n", grown.indexOf("BEGIN_DATA\n") + 11) - 2);
    const int rowEnd = grown.indexOf('\n', lastRow + 1);
    // From lastRow + 1, a length of rowEnd - lastRow covers the row with its closing newline, so
    // the copy is a complete line. The stated number of sets is raised next, so the count and the
    // rows agree and the size is the one thing wrong with the file.
    grown.insert(rowEnd + 1, grown.mid(lastRow + 1, rowEnd - lastRow));
    grown.replace(QByteArray("NUMBER_OF_SETS\t8000"), QByteArray("NUMBER_OF_SETS\t8001"));
    ASSERT_TRUE(grown.contains("NUMBER_OF_SETS\t8001"));
    QFile past(path("grown_M0.txt"));
    ASSERT_TRUE(past.open(QIODevice::WriteOnly));
    past.write(grown);
    past.close();

    // A null box means that the import must succeed without a message. For the refused file the
    // expected 40 patches are those the loop puts into the chart before each import.
    const struct {
        const char* file;
        int patches;
        const char* box;
    } imports[] = {
        { "largest_M0.txt", kZVCxf3LargestChartPatches, nullptr },
        { "grown_M0.txt", 40,
            "The file grown_M0.txt is not read: it holds more than 8,000 patches, the largest chart the program "
            "keeps." },
    };
    for (const auto& c : imports) {
        SCOPED_TRACE(c.file);
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYK);
        fillChart(chart, 40, {});
        files.open = path(c.file);
        boxes.texts.clear();
        view->onImportButtonPressed(eStepMeasurement);
        EXPECT_EQ(boxes.texts, c.box ? QStringList { QString::fromLatin1(c.box) } : QStringList())
            << boxes.texts.join("\n").toStdString();
        EXPECT_EQ(chart.patchCount(), c.patches);
        if (c.patches == kZVCxf3LargestChartPatches) {
            EXPECT_TRUE(chart.hasMeasurements());
        }
    }
}

// What a refused file must leave as it was: the chart's targets, readings, title, colour space,
// instrument and condition, and the workflow's conditions.
struct ChartState {
    QList<QVector<double>> targets;
    QList<QVector<double>> readings;
    QString title;
    int colourSpace = -1;
    int device = -1;
    int condition = -1;
    QMap<int, eIlluminationMode> workflowConditions;

    // Takes a snapshot for comparing before and after. Readings are taken as M2 spectra alone, so
    // a chart under test must be filled with M2, and a change in another condition would not show
    // here. The cast is needed to reach the patches; they are only read.
    static ChartState of(const TestChartInfo& chart)
    {
        ChartState state;
        for (const ZVCT::Patch& patch : const_cast<TestChartInfo&>(chart).patches()) {
            state.targets << targetOf(patch);
            state.readings << measuredOf(patch, eIlluminationM2, kZVColorSpaceSpectral);
        }
        state.title = chart.titleString();
        state.colourSpace = chart.colorSpace();
        state.device = chart.measurementDevice();
        state.condition = chart.selectedMeasurementCondition();
        // This one comes from the shared workflow object and not from the chart, so a loader that
        // changed the workflow's conditions before refusing the file is noticed too.
        state.workflowConditions = WorkFlow::getInstance()->selectedConditions;
        return state;
    }
    // Numbers are compared exactly, with no tolerance: a refused file must not touch the chart, so
    // even a tiny difference counts as a change.
    bool operator==(const ChartState& o) const
    {
        return targets == o.targets && readings == o.readings && title == o.title && colourSpace == o.colourSpace
            && device == o.device && condition == o.condition && workflowConditions == o.workflowConditions;
    }
};

// A measurement file of another colour space than the workflow's, opened on every road that opens
// readings, is refused in the colour-space check's one box, answered Ok or Cancel, and nothing of
// the workflow's printed chart changes. Before, the drop and the import left the file's 6 RGB
// patches in the CMYK chart, titled after the file, with a second box "Invalid measurement file";
// averaging took them without a word.
TEST_F(MeasurementViewBaseTest, AFileOfAnotherColourSpaceChangesNothingOnAnyRoadAndIsSaidOnce)
{
    {
        TestChartInfo rgb;
        rgb.setColorSpace(TestChartColorSpaceRGB);
        rgb.setMeasurementDevice(1);
        rgb.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
        QList<ZVCT::Patch> six;
        // Six RGB targets with red going from 0 to 200 in steps of 40, each with an M2 spectrum.
        // The count differs from the 100 patches of the chart on the page, so a takeover would
        // show in the patch count as well.
        for (int i = 0; i < 6; ++i) {
            ZVCT::Patch patch;
            patch.addTargetColor(new ZVCT::RgbColorValue(40.0 * i, 20, 200));
            addSpectrum(patch, eIlluminationM2, samplesOf(i, 2));
            six.append(patch);
        }
        rgb.setPatches(six, QStringLiteral("All"));
        ASSERT_TRUE(saveChart(rgb, path("screen.mxf")));
        ASSERT_TRUE(saveChart(rgb, path("screen-again.mxf")));
        {
            // Reads the RGB file once before the handles are counted again below. The inner braces
            // make sure that the file and the chart it was read into are gone by then, so what is
            // still counted is what stays for the run.
            int version = 0;
            std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path("screen.mxf"), version));
            TestChartInfo warm;
            ASSERT_TRUE(file && file->load(warm, eWorkflowPrinterProfilePro));
        }
    }
    // The one engine object made for the run with the first RGB chart read stays.
    handles = KLTestLiveHandleCount();

    // The three ways by which a user can bring in readings. Averaging needs two files, so the RGB
    // chart was saved twice; both agree with each other, and the colour space is the only reason
    // to refuse them.
    const struct {
        const char* road;
        std::function<void()> open;
    } roads[] = {
        { "drop", [&] { view->onMeasurementDropped(path("screen.mxf")); } },
        { "import",
            [&] {
                files.open = path("screen.mxf");
                view->onImportButtonPressed(eStepMeasurement);
            } },
        { "averaging",
            [&] {
                view->onMeasurementsDropped({ path("screen.mxf"), path("screen-again.mxf") });
            } },
    };
    const QString said = QStringLiteral(
        "Chart not loaded.\n\nChart colorspace (RGB) does not match the current workflow colorspace (CMYK).");
    // The box is answered both ways, as the answer must not matter: neither Ok nor Cancel may let
    // the file in.
    for (const QMessageBox::StandardButton answer : { QMessageBox::Ok, QMessageBox::Cancel }) {
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(road.road) + (answer == QMessageBox::Ok ? ", Ok" : ", Cancel"));
            WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYK);
            fillChart(chart, 100, { eIlluminationM2 });
            chart.setTitleString(QStringLiteral("Printed chart"));
            // fillChart and the RGB file both use device 1, so 2 makes it visible if the file's
            // instrument were taken over.
            chart.setMeasurementDevice(2);
            chart.setSelectedMeasurementCondition(eIlluminationM2);
            WorkFlow::getInstance()->setMeasurementCondition(0, eIlluminationM2);
            ui()._measurementTitleLabel->setText(QStringLiteral("Printed chart"));
            // Taken after the whole set-up and right before the file is opened, so any difference
            // found below comes from opening it.
            const ChartState before = ChartState::of(chart);
            boxes.texts.clear();
            boxes.answer = answer;
            road.open();
            boxes.answer = QMessageBox::Ok;
            // Comparing the whole list checks the wording and also that no second box followed.
            EXPECT_EQ(boxes.texts, QStringList { said });
            EXPECT_EQ(chart.patchCount(), 100);
            EXPECT_TRUE(ChartState::of(chart) == before)
                << "title " << chart.titleString().toStdString() << ", colour space " << chart.colorSpace();
            EXPECT_EQ(ui()._measurementTitleLabel->text(), QStringLiteral("Printed chart"));
        }
    }
}

// The page's measurement files keep to the largest chart: the chart of the largest chart's patches
// saved as a measurement file and a CxF file is opened whole again by the drop, the import and the
// averaging; one patch more is refused at the save in every format the page writes (nothing
// written, the file saved before byte for byte) and, in a file an older program wrote, on every
// road that opens it, with the sentence the other doors give and the chart as it was. Before, the
// page saved and opened 8,001 patches whole.
TEST_F(MeasurementViewBaseTest, TheMeasurementFilesKeepTheLargestChartAndRefuseOneMore)
{
    const int largest = kZVCxf3LargestChartPatches;
    // The opened flag marks formats the page can also read back. The text format is tested for its
    // refusal only, so it needs no full-size file of its own.
    const struct {
        const char* name;
        const char* filter;
        bool opened;
    } formats[] = {
        { "largest.mxf", "Measurement Files (*.mxf)", true },
        { "largest.cxf", "CxF Files (*.cxf)", true },
        { "largest.txt", "Tab Delimited Text files (TDT) (*.txt)", false },
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const QString name = path(QLatin1String(f.name));
        files.chosenFilter = QLatin1String(f.filter);
        files.save = name;
        if (f.opened) {
            fillChart(chart, largest, { eIlluminationM2 });
            boxes.texts.clear();
            view->onSaveButtonPressed(eStepMeasurement);
            EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();
        } else {
            // Stands for an earlier export under the same name. The file object goes out of scope
            // here, which closes it and brings the text to disk before it is read back below.
            QFile earlier(name);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("kept\n");
        }
        QFile written(name);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray kept = written.readAll();
        written.close();
        // An empty file would make the later comparison worthless, as a file cut to nothing would
        // equal it.
        ASSERT_FALSE(kept.isEmpty());

        // The listing includes hidden files, so a temporary file left behind by the refused save
        // would be found as well.
        const QStringList listed = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        fillChart(chart, largest + 1, { eIlluminationM2 });
        boxes.texts.clear();
        view->onSaveButtonPressed(eStepMeasurement);
        EXPECT_EQ(boxes.texts,
            QStringList { QStringLiteral("The file %1 is not saved: its 8,001 patches are more than the 8,000 of the "
                                         "largest chart the program keeps, so it could not be opened again.")
                              .arg(QLatin1String(f.name)) });
        QFile after(name);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE, so a failure prints the short note and not two whole
        // measurement files.
        EXPECT_TRUE(after.readAll() == kept) << "the earlier file changed";
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), listed);
    }

    // One more, as an older program wrote it: the program's writer past its bound.
    {
        // Averaging takes pairs, so both the file past the bound and the one at the bound get a
        // copy named "-again", the name that the averaging road below derives from the first
        // file's.
        ASSERT_TRUE(writePastTheLargestChart(path("past.mxf")));
        ASSERT_TRUE(QFile::copy(path("past.mxf"), path("past-again.mxf")));
        ASSERT_TRUE(QFile::copy(path("largest.mxf"), path("largest-again.mxf")));
    }
    const QString refused = QStringLiteral(
        "The file %1 is not read: it holds more than 8,000 patches, the largest chart the program keeps.");
    const struct {
        const char* road;
        const char* file;
        std::function<void(const QString&)> open;
    } roads[] = {
        { "drop", "largest.mxf", [&](const QString& file) { view->onMeasurementDropped(file); } },
        { "drop", "largest.cxf", [&](const QString& file) { view->onMeasurementDropped(file); } },
        { "import", "largest.mxf",
            [&](const QString& file) {
                files.open = file;
                view->onImportButtonPressed(eStepMeasurement);
            } },
        { "averaging", "largest.mxf",
            [&](const QString& file) {
                view->onMeasurementsDropped({ file, QString(file).replace(QLatin1String(".mxf"), "-again.mxf") });
            } },
    };
    // Runs the four entries with the files at the bound and then with those one past it, swapping
    // the word in the name: largest.mxf becomes past.mxf. There is no past.cxf, so that entry is
    // passed over in the second round.
    for (const char* stem : { "largest", "past" }) {
        for (const auto& road : roads) {
            const QString file = path(QString::fromLatin1(road.file).replace(QLatin1String("largest"), stem));
            if (!QFileInfo::exists(file))
                continue;
            SCOPED_TRACE(std::string(road.road) + " " + QFileInfo(file).fileName().toStdString());
            WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYK);
            fillChart(chart, 40, {});
            boxes.texts.clear();
            road.open(file);
            if (QLatin1String(stem) == QLatin1String("largest")) {
                EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();
                ASSERT_EQ(chart.patchCount(), largest);
                // Counts the patches whose spectrum does not have its 36 samples and checks the
                // sum once, which avoids thousands of single checks and messages.
                int differing = 0;
                for (int i = 0; i < largest; ++i)
                    differing += measuredOf(chart.patches().at(i), eIlluminationM2, kZVColorSpaceSpectral).size() == 36
                        ? 0
                        : 1;
                EXPECT_EQ(differing, 0);
            } else {
                // For averaging the list names the first file alone, so the refusal ends the
                // command before the second file adds a box of its own.
                EXPECT_EQ(boxes.texts, QStringList { refused.arg(QFileInfo(file).fileName()) });
                EXPECT_EQ(chart.patchCount(), 40);
                EXPECT_FALSE(chart.hasAnyMeasurement());
            }
        }
    }
}

// A CGATS file the reader refuses for its size or for holding more than the largest chart says the
// reader's sentence in the page's box, by the import button as by a drop, and nothing of it is
// kept among the assets.
TEST_F(MeasurementViewBaseTest, ARefusedCgatsSaysTheReadersReasonOnEveryRoad)
{
    QByteArray rows = "CGATS.17\nNUMBER_OF_FIELDS\t9\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\t"
                      "CMYK_Y\tCMYK_K\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS\t8001\nBEGIN_DATA\n";
    // One row more than the largest chart, so 8,001, as the header above states; the number of
    // sets and the rows agree, and the refusal can rest on the size alone.
    for (int i = 1; i <= kZVCxf3LargestChartPatches + 1; ++i)
        rows += QByteArray::number(i) + "\tP" + QByteArray::number(i) + "\t0\t0\t0\t0\t50\t0\t0\n";
    rows += "END_DATA\n";
    QFile many(path("many.txt"));
    ASSERT_TRUE(many.open(QIODevice::WriteOnly));
    ASSERT_EQ(many.write(rows), rows.size());
    many.close();
    // Past the reader's bound without taking the disk: a sparse file, removed with the folder.
    QFile huge(path("huge.txt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write("CGATS.17\n");
    ASSERT_TRUE(huge.resize(64 * 1024 * 1024 + 1));
    huge.close();

    // Lists the folder for measurements of this colour space before the first attempt. Comparing
    // with it after each one shows that no copy of a refused file was put there.
    const QDir assets(WorkspaceUtilities::getMeasurementsFolder(TestChartColorSpaceCMYK));
    const QStringList assetsBefore = assets.entryList(QDir::Files);
    const struct {
        const char* file;
        const char* box;
    } cases[] = {
        { "many.txt",
            "The file many.txt is not read: it holds more than 8,000 patches, the largest chart the program keeps." },
        { "huge.txt", "The file huge.txt is not read: it is larger than 64 MB, far beyond any chart." },
    };
    // Each file goes in by both roads and must give the same sentence and leave the same chart,
    // since the reason belongs to the file and not to the way it was opened.
    for (const bool dropped : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (dropped ? " dropped" : " imported"));
            WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYK);
            fillChart(chart, 40, {});
            boxes.texts.clear();
            if (dropped) {
                view->onMeasurementDropped(path(c.file));
            } else {
                files.open = path(c.file);
                view->onImportButtonPressed(eStepMeasurement);
            }
            EXPECT_EQ(boxes.texts, QStringList { QString::fromLatin1(c.box) });
            EXPECT_EQ(chart.patchCount(), 40);
            EXPECT_EQ(assets.entryList(QDir::Files), assetsBefore);
        }
    }
}

// Kept outside the fixture because the sound player is a plain function without access to a test
// object; the test sets it to zero before use.
int alerts = 0;
void countAlert()
{
    ++alerts;
}

TEST_F(MeasurementViewBaseTest, QuestionableReadingsKeepTheUserOnThePage)
{
    // The player is shared by the whole program, so the previous one is kept. It is put back
    // before the ASSERT further down, which could leave the test early.
    const Host::AlertSoundPlayer saved = Host::setAlertSoundPlayer(&countAlert);
    alerts = 0;
    for (ZVCT::Patch& patch : chart.patches())
        patch.addMeasuredColor(eIlluminationM0,
            new ZVCT::LabColorValue(QVector<double> { 50, 1, 2 }, kZVIlluminantD50, kZVObserver2Degree));
    // M0 readings are present for the whole chart, so the check passes without a box or a sound.
    EXPECT_TRUE(view->verifyMeasurementData(eIlluminationM0));
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(alerts, 0);
    // The same chart has no M2 readings. Asked for that condition, the check returns false, sounds
    // three alerts and shows one box.
    EXPECT_FALSE(view->verifyMeasurementData(eIlluminationM2));
    EXPECT_EQ(alerts, 3);
    Host::setAlertSoundPlayer(saved);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.first().startsWith("Some readings on your test chart are questionable and might prevent "
                                               "Velquor from successfully creating a profile."));
}

TEST_F(MeasurementViewBaseTest, AFailedClosingStepIsNoCompletedMeasurement)
{
    QSignalSpy green(view.get(), &MeasurementViewBase::sgWorkflowStepSetGreen);
    for (ZVCT::Patch& patch : chart.patches())
        addSpectrum(patch, eIlluminationM0, samplesOf(1, 0));
    // The normal end: spectra in each patch, the success text in the message line, and one signal
    // whose second argument, the tick, is true.
    EXPECT_TRUE(view->completeMeasurement());
    EXPECT_EQ(ui()._messageLabel->text(), QString("Measurement completed successfully"));
    ASSERT_EQ(green.size(), 1);
    EXPECT_TRUE(green.last().at(1).toBool());

    // A spectrum without a calibration transform, measured in ZVDI for a ZVGA chart.
    chart.setCalibrationStandard(eCalibrationStandardZVDI, eWorkflowPrinterQA);
    chart.setDefaultCalibrationStandard(eCalibrationStandardZVGA);
    // One reading is put together by hand to make the closing conversion fail: seven samples of
    // 0.5, marked with a calibration standard other than the chart's default.
    auto* measured = new ZVCT::MeasuredColorValue();
    measured->setMeasurementCondition(eIlluminationM2);
    measured->addColorValue(new ZVCT::SpectralColorValue(
        QVector<double>(7, 0.5), ZVCT::SpectralRange(7, 400, 50), eCalibrationStandardZVDI));
    chart.patches()[0].addMeasuredColor(measured);
    // Made right before the call, so the line looked for is one this call has added to the log.
    LogFileWatch mainLog;
    EXPECT_FALSE(view->completeMeasurement());
    EXPECT_TRUE(mainLog.contains("MeasurementModel::finalizeMeasurement(): convertCalibration from 3 to 1 failed."));
    EXPECT_EQ(ui()._messageLabel->text(), QString::fromUtf8("Measurement completed with errors\u2026"));
    // The step is announced after a failure too, but with false, so the tick from the first run is
    // taken away and does not stay.
    ASSERT_EQ(green.size(), 2);
    EXPECT_FALSE(green.last().at(1).toBool());
}

// Measurements cleared from the chart (a cancelled run, another measuring mode) take the step's
// tick with them; a measured chart keeps it.
TEST_F(MeasurementViewBaseTest, AClearedMeasurementLosesItsTick)
{
    // Collects step and tick as pairs. The checks look at the last pair alone, since an update may
    // send several signals and the final one decides what the user sees.
    QList<QPair<int, bool>> marks;
    QObject::connect(view.get(), &MeasurementViewBase::sgWorkflowStepSetGreen, view.get(),
        [&marks](eWorkflowStep step, bool green) { marks.append({ int(step), green }); });
    for (ZVCT::Patch& patch : chart.patches())
        addSpectrum(patch, eIlluminationM0, samplesOf(1, 0));
    ASSERT_TRUE(view->completeMeasurement());
    view->onUpdateView();
    ASSERT_FALSE(marks.isEmpty());
    EXPECT_EQ(marks.last(), qMakePair(int(eStepMeasurement), true)) << "a measured chart keeps its tick";

    // Removes the readings and leaves the targets. The update that follows has to work out the
    // tick again from the chart and cannot rely on the measurement having completed earlier.
    chart.clearMeasurements();
    view->onUpdateView();
    EXPECT_EQ(marks.last(), qMakePair(int(eStepMeasurement), false));
}

TEST_F(MeasurementViewBaseTest, ExceptionsInADropCancelTheCommandQuietly)
{
    // The services are shared by the models and not owned by one of them, so a copy is kept and
    // put back at the end; a throwing opener would otherwise reach later tests.
    const MeasurementModelServices saved = MeasurementModel::services();
    MeasurementModelServices throwing = saved;
    const QString file = measuredFile("x.mxf", 40, { eIlluminationM0 });
    struct Case {
        std::function<Cxf3MeasurementFile*(QFile&, const QString&)> open;
        const char* line;
    };
    // One case throws the program's own exception type and the other a standard one; each has its
    // own log line. The lambdas state their return type because a body that only throws would
    // otherwise be taken to return void, which does not fit the function type.
    const Case cases[] = {
        { [](QFile&, const QString&) -> Cxf3MeasurementFile* { throw Exception(QStringLiteral("stop")); },
            "CMD caught exception; command canceled." },
        { [](QFile&, const QString&) -> Cxf3MeasurementFile* { throw std::runtime_error("stop"); },
            "CMD caught unexpected exception; command canceled." },
    };
    for (const Case& c : cases) {
        throwing.openOpenedMeasurementFile = c.open;
        MeasurementModel::setServices(throwing);
        // A new watch for each case, so the second cannot pass on a line that the first left in
        // the log.
        LogFileWatch mainLog;
        view->onMeasurementDropped(file);
        EXPECT_TRUE(mainLog.contains(c.line)) << mainLog.added().toStdString();
        EXPECT_TRUE(boxes.texts.isEmpty());
        EXPECT_FALSE(chart.hasAnyMeasurement());
        // The override cursor is application-wide. If the exception skipped its removal, the busy
        // cursor would stay after the cancelled command.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    MeasurementModel::setServices(saved);
}

// A printer profile the engine built from a measured chart loads its measurements; once its
// embedded document cannot be read the drop says so and the chart stays as it was.
TEST_F(MeasurementViewBaseTest, AProfileWithoutLoadableMeasurementDataIsRefused)
{
    installProfileBuild();
    TestChartInfo printed;
    printed.setColorSpace(TestChartColorSpaceCMYK);
    printed.setMeasurementDevice(1);
    printed.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfilePro);
    printed.setSelectedMeasurementCondition(eIlluminationM2);
    // Measured as M2 Lab through a CMYK profile of the system's.
    cmsHPROFILE cmyk = cmsOpenProfileFromFile("/usr/share/color/icc/ghostscript/default_cmyk.icc", "r");
    // The test needs this system profile to be installed and stops here where it is not.
    ASSERT_TRUE(cmyk);
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    // The double formats take inks as 0 to 100 and give Lab in its usual units, so the chart's ink
    // values go in and the result goes into a Lab reading without scaling.
    cmsHTRANSFORM toLab
        = cmsCreateTransform(cmyk, TYPE_CMYK_DBL, labProfile, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < 200; ++i) {
        ZVCT::Patch patch;
        const QVector<double> device = chartCmyk(i);
        patch.addTargetColor(new ZVCT::CmykColorValue(device));
        cmsCIELab lab;
        cmsDoTransform(toLab, device.constData(), &lab, 1);
        patch.addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(lab.L, lab.a, lab.b, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    // The colours are already copied into the patches, so the transform and both profiles can go
    // before the build starts.
    cmsDeleteTransform(toLab);
    cmsCloseProfile(labProfile);
    cmsCloseProfile(cmyk);
    printed.setPatches(patches, QStringLiteral("All"));
    ProfileSettingsInfo settings;
    settings.setDefaults(true);
    settings.setColorSpace(1);
    // Without the embedded document the built profile would have no measurements to load, and the
    // rest of the test depends on them.
    settings.setEmbedCxfData(true);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    const QString built = path("built.icc");
    KLStatus status = -1;
    // The build embeds the measurements of the workflow's model.
    MeasurementModel printedModel(nullptr, &printed);
    // Points the shared workflow pages at two local objects for the length of the build. They are
    // cleared straight after, before the ASSERT that could leave the function, so no pointer to a
    // local object outlives it.
    WorkflowPages::instance().measurementModel = &printedModel;
    WorkflowPages::instance().measurementChart = &printed;
    const bool made = KaleonSDKWrapper::instance()->createPrinterProfile(
        built, settings, lighting, printed, printed.patches(), status);
    WorkflowPages::instance().measurementModel = nullptr;
    WorkflowPages::instance().measurementChart = nullptr;
    ASSERT_TRUE(made) << "status " << status << "\n" << lines.take().join("\n").toStdString();
    printed.clearPatches();

    QList<int> green;
    // Notes a step as its number when it is ticked and as the negative number when the tick is
    // removed, so one list shows both the order and the state.
    QObject::connect(view.get(), &MeasurementViewBase::sgWorkflowStepSetGreen,
        [&green](eWorkflowStep step, bool on) { green << (on ? int(step) : -int(step)); });
    view->onProfileDropped(built);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();
    EXPECT_TRUE(chart.hasMeasurements());
    // Loading from a profile brings the patch set, the chart and the readings, so three steps are
    // ticked, in the order of the workflow.
    EXPECT_EQ(green, (QList<int> { eStepPatchSet, eStepTestChart, eStepMeasurement }));

    const QString broken = path("broken.icc");
    // Works on a copy, because the intact profile is needed again below for embedding the
    // oversized document.
    ASSERT_TRUE(QFile::copy(built, broken));
    ASSERT_TRUE(spoilEmbeddedDocument(broken));
    chart.setNumberPatchRows(6);
    chart.setNumberPatchColumns(4);
    // The successful drop has replaced the chart, so it gets 40 measured patches again; a count of
    // 40 after each refusal then shows that it was left alone.
    fillChart(chart, 40, { eIlluminationM0 });
    green.clear();
    view->onProfileDropped(broken);
    EXPECT_EQ(boxes.texts, QStringList { "Cannot load measurement data from profile." });
    EXPECT_TRUE(green.isEmpty());
    EXPECT_EQ(chart.patches().size(), 40);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Embedded readings past the largest chart: the box names the profile dropped. Before, the
    // document had no file, and the sentence read "The file  is not read".
    {
        ASSERT_TRUE(writePastTheLargestChart(path("past.mxf")));
    }
    // Apart from its readings this is the profile that loaded well above, so the refusal can only
    // come from the number of patches.
    ASSERT_TRUE(embedDocument(built, path("past.mxf"), path("past readings.icc")));
    boxes.texts.clear();
    green.clear();
    view->onProfileDropped(path("past readings.icc"));
    EXPECT_EQ(boxes.texts,
        QStringList { "The file past readings.icc is not read: it holds more than 8,000 patches, the largest chart "
                      "the program keeps." });
    EXPECT_TRUE(green.isEmpty());
    EXPECT_EQ(chart.patches().size(), 40);
    // Takes back what installProfileBuild set up, since both settings are global and would stay in
    // force for the tests after this one.
    ProfileBuildThread::setFactory(nullptr);
    installPrinterProfileFiles(nullptr);
}

// The host swaps pages without doubling a relay.
TEST_F(MeasurementViewBaseTest, TheHostRelaysOnlyTheHostedPage)
{
    auto* a = new FakeView(model.get());
    auto* b = new FakeView(model.get());
    int choice = 1;
    // The first function supplies the pages by number, the second picks one of them by choice.
    // Both capture locals by reference, so the registry has to be emptied before this test
    // returns.
    MeasurementWidgetForm::setPageRegistry(
        [&] {
            return MeasurementViewMap_t { { 1, a }, { 2, b } };
        },
        [&](const MeasurementViewMap_t& pages, WorkFlow*) { return pages.value(choice); });
    {
        MeasurementWidgetForm host;
        EXPECT_EQ(host.hostedPage(), a);
        QSignalSpy green(&host, &MeasurementWidgetForm::sgWorkflowStepSetGreen);
        QSignalSpy buttons(&host, &MeasurementWidgetForm::sgEnableWorkflowButton);
        // Goes from page a to b and back to a. If leaving a page did not drop its connections, a
        // would now be connected twice and its one signal would arrive twice.
        choice = 2;
        host.onUpdateDeviceView();
        EXPECT_EQ(host.hostedPage(), b);
        choice = 1;
        host.onUpdateDeviceView();
        EXPECT_EQ(host.hostedPage(), a);
        // Both pages send the same signal, and a count of one below means that a's came through
        // once and b's not at all.
        emit a->sgWorkflowStepSetGreen(eStepMeasurement, true);
        emit b->sgWorkflowStepSetGreen(eStepMeasurement, true);
        EXPECT_EQ(green.size(), 1);
        // Drops what the page changes sent, so the count after the update is that of the update
        // alone.
        buttons.clear();
        host.onUpdateView();
        EXPECT_EQ(buttons.size(), 2) << "load and save buttons once each";
        const QString file = measuredFile("host.mxf", 40, { eIlluminationM0 });
        EXPECT_TRUE(host.onLoadInMeasurementPage(file));
        // The request reached the page on show and no other, even though both pages are
        // registered.
        EXPECT_EQ(a->dropped, QStringList { file });
        EXPECT_TRUE(b->dropped.isEmpty());
    }
    MeasurementWidgetForm::setPageRegistry(nullptr, nullptr);
    // Without a registry nothing is hosted and a request says so.
    MeasurementWidgetForm empty;
    LogFileWatch mainLog;
    EXPECT_FALSE(empty.onMeasurementDropped(path("x.mxf")));
    EXPECT_EQ(empty.hostedPage(), nullptr);
}

} // namespace

// The scanning table rates a stored row against its targets at once: the same sum as patch by
// patch, whatever the row holds.
TEST_F(MeasurementViewBaseTest, ARowIsRatedAsItsPatchesOneByOne)
{
    // A null target leaves the patch without one, which is how the refused case is made. The M1
    // spectrum differs with i, so the patches of a row do not share a reading.
    auto measuredPatch = [](ZVCT::ColorValue* target, int i) {
        ZVCT::Patch patch;
        if (target)
            patch.addTargetColor(target);
        addSpectrum(patch, eIlluminationM1, samplesOf(i, 1));
        return patch;
    };
    struct Case {
        const char* what;
        QList<ZVCT::Patch> row;
        bool refused;
    };
    QList<ZVCT::Patch> cmyk;
    for (int i = 0; i < 24; ++i)
        cmyk.append(measuredPatch(new ZVCT::CmykColorValue(chartCmyk(i * 3)), i));
    QList<ZVCT::Patch> mixed = cmyk.mid(0, 3);
    mixed.append(measuredPatch(new ZVCT::RgbColorValue(200, 20, 90), 7));
    QList<ZVCT::Patch> sixInks = cmyk.mid(0, 2);
    // A CMYK value built from six numbers where four are usual: its share of the sum is 0, and the
    // row is still rated.
    sixInks.append(measuredPatch(new ZVCT::CmykColorValue(QVector<double>(6, 20.0)), 9));
    QList<ZVCT::Patch> noTarget = cmyk.mid(0, 2);
    noTarget.append(measuredPatch(nullptr, 4));
    const Case cases[] = {
        { "a row of CMYK targets", cmyk, false },
        { "CMYK and RGB targets", mixed, false },
        { "a target of six inks counts 0", sixInks, false },
        { "a patch without a target", noTarget, true },
    };
    for (const Case& c : cases) {
        // Holds pointers into the case's own list, which stays unchanged until the sum has been
        // taken.
        QVector<const ZVCT::Patch*> row;
        double alone = 0;
        for (const ZVCT::Patch& patch : c.row) {
            row.append(&patch);
            alone += TargetDifference::ofPatch(patch, "RailvoMeasurementView");
        }
        const double together = TargetDifference::sumOfPatches(row, "RailvoMeasurementView");
        if (c.refused) {
            // One patch without a target refuses the whole row with -1, so the sum of its patches
            // one by one is not compared here.
            EXPECT_EQ(together, -1) << c.what;
            continue;
        }
        // Rules out agreement by both sums being zero; the comparison below then allows for
        // rounding only.
        EXPECT_GT(together, 0) << c.what;
        EXPECT_NEAR(together, alone, 1e-9) << c.what;
    }
}

// The order check holds one transform a profile for the whole chart: its verdict is the one of
// the targets and readings converted one by one, whatever inks the targets have.
TEST_F(MeasurementViewBaseTest, TheOrderCheckSeesEachTargetAsItsOwnConversionDoes)
{
    using Targets = std::function<ZVCT::ColorValue*(int)>;
    struct Case {
        const char* what;
        Targets target;
        bool swapped;
    };
    // The remainders keep the inks within 0 to 100 and make the patches differ: i = 1 gives 11 and
    // 29, and i = 10 gives 110 % 101 = 9 and 290 % 101 = 88.
    const Targets cmyk = [](int i) {
        return new ZVCT::CmykColorValue(QVector<double> { double(i * 11 % 101), double(i * 29 % 101), 0, 10 });
    };
    // Takes turns by i % 3 between CMYK, five inks and RGB, so neighbouring targets need different
    // conversions; a transform kept from the patch before would give wrong colours. For i = 2 the
    // RGB value is 232, 50, 120, and up to i = 11 the values stay within 0 to 255.
    const Targets mixed = [&cmyk](int i) -> ZVCT::ColorValue* {
        if (i % 3 == 1)
            return new ZVCT::FiveColorValue(QVector<double> { double(i * 7 % 101), 0, 20, 0, 50 });
        if (i % 3 == 2)
            return new ZVCT::RgbColorValue(250 - 9 * i, 40 + 5 * i, 120);
        return cmyk(i);
    };
    const Case cases[] = {
        { "CMYK read in order", cmyk, false },
        { "CMYK read with two patches swapped", cmyk, true },
        { "CMYK, five inks and RGB", mixed, false },
        { "CMYK, five inks and RGB swapped", mixed, true },
    };
    for (const Case& c : cases) {
        TestChartInfo sheet;
        QList<ZVCT::Patch> patches;
        for (int i = 0; i < 12; ++i) {
            ZVCT::Patch patch;
            // Placed on the chart, as the pages' patches are: the place travels with each conversion.
            patch.location().page = 1;
            // The 12 patches stand in two rows of six; patch 7 is at row 1, column 1, counted from
            // zero.
            patch.location().row = i / 6;
            patch.location().column = i % 6;
            patch.addTargetColor(c.target(i));
            // In a swapped case patch 0 gets the reading of patch 1 and the other way round, and
            // the rest keep their own. Reading 0 is Lab 90, -15, 20 and reading 1 is 84, -12, 18,
            // so the exchange changes the measured colours.
            const int read = c.swapped && i < 2 ? 1 - i : i;
            patch.addMeasuredColor(eIlluminationM0,
                new ZVCT::LabColorValue(QVector<double> { 90.0 - 6 * read, 3.0 * read - 15, 20.0 - 2 * read },
                    kZVIlluminantD50, kZVObserver2Degree));
            patches.append(patch);
        }
        sheet.setPatches(patches, QStringLiteral("All"));
        MeasurementModel checked(nullptr, &sheet);
        QList<QColor> targets;
        QList<QColor> measured;
        for (const ZVCT::Patch& patch : sheet.patches()) {
            ZVCT::ColorValue* target = nullptr;
            ZVCT::MeasuredColorValue* value = nullptr;
            ZVCT::RgbColorValue targetRgb;
            ZVCT::RgbColorValue measuredRgb;
            // Converts each colour singly and without the model, which makes the lists independent
            // of transforms the order check keeps between patches.
            ASSERT_TRUE(patch.targetColor(target) && target->convertToSrgb(targetRgb)) << c.what;
            ASSERT_TRUE(patch.measuredColor(eIlluminationM0, value) && value->convertToSrgb(measuredRgb)) << c.what;
            targets.append(QColor(targetRgb));
            measured.append(QColor(measuredRgb));
        }
        // The expected verdict is not written down: the same comparison is fed with the colours
        // converted one by one, and both must agree, whether the patches were swapped or not.
        EXPECT_EQ(checked.checkMeasurementOrder(eIlluminationM0), checked.compareMeasurementOrder(targets, measured))
            << c.what;
        sheet.clearPatches();
    }
}

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
    // Events sent to the watched object pass through here first. QObject takes a filter off by
    // itself when the filter object is destroyed.
    explicit LayoutRequests(QObject* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::LayoutRequest ? 1 : 0;
        // False lets the event go on to the widget. Returning true would swallow it, and the
        // layout being watched would no longer happen.
        return false;
    }
    int count = 0;
};

// The scanning table's message line changes with every row: a line that fits its place, or a
// corner instruction it is reserved for, leaves the page as it is laid out; a taller text gets
// the room it needs and gives it back after.
TEST_F(MeasurementViewBaseTest, TheTablesMessageLineGrowsOnlyForTextsTallerThanItsPlace)
{
    // The real scanning view is used here, not the fake, because its own layout is what is tested.
    RailvoMeasurementView page(model.get());
    page.resize(1100, 700);
    page.show();
    QApplication::processEvents();
    // The widgets are found by object name, and a changed name gives a null pointer, which the
    // ASSERT below catches before it is used.
    auto* line = page.findChild<QLabel*>(QStringLiteral("_messageLabel"));
    auto* chartView = page.findChild<QWidget*>(QStringLiteral("_colorChartView"));
    auto* measurementPage = page.findChild<QWidget*>(QStringLiteral("measurementPage"));
    ASSERT_TRUE(line && chartView && measurementPage);
    line->setText(QStringLiteral("Measuring row 1 on page 1"));
    // The first row's line follows another text: what that asked of the layout is done first.
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
    // The two measures to hold on to: the height set aside for the message line and the place of
    // the chart view. Later texts that fit must leave both as they are.
    const int reserved = line->height();
    const QRect view = chartView->geometry();
    ASSERT_GE(reserved, line->heightForWidth(line->width()));

    // Installed after the layout has settled, so the count starts at zero and holds what the
    // following texts cause.
    LayoutRequests requests(measurementPage);
    // Layout requests are posted and not handled at once, so the events are processed after each
    // text; otherwise a request could still be waiting when the count is read.
    for (int row = 2; row <= 5; ++row) {
        line->setText(QStringLiteral("Measuring row %1 on page 1").arg(row));
        QApplication::processEvents();
    }
    // The corner instructions are what the place is reserved for.
    line->setText(QStringLiteral("Set position 1: Move the arm of the Railvo and place the crosshair over the center "
                                 "of the patch located at the TOP LEFT of the test chart. To record the patch "
                                 "position, click the measure button on the Railvo arm."));
    QApplication::processEvents();
    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    line->setText(QStringLiteral("Measuring row 5 on page 1"));
    QApplication::processEvents();
    // Covers the four row lines, the long corner instruction and the return to a short line: none
    // of these may ask the page for a new layout.
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(line->height(), reserved);
    EXPECT_EQ(chartView->geometry(), view);

    QString tall;
    // Twelve lines, meant to need more height than the reserved place, so the label has to grow.
    for (int i = 0; i < 12; ++i)
        tall += QStringLiteral("Error detecting the corner positions of the test chart.\n");
    line->setText(tall);
    QApplication::processEvents();
    EXPECT_GT(line->height(), reserved);
    EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "the whole text shows";

    line->setText(QStringLiteral("Measuring row 6 on page 1"));
    QApplication::processEvents();
    // A short line after the tall text has to give the room back: the label returns to its earlier
    // height and the chart view to exactly the geometry it had.
    EXPECT_EQ(line->height(), reserved);
    EXPECT_EQ(chartView->geometry(), view);
    page.hide();
}
