// The display Measurement step page, offscreen, with the real instrument panel of the default
// display instrument and the step model over real records.
#include "InstrumentControllerTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

#include <Instruments/VirtualScene.h>

#include "BaseDisplayController.h"
#include "ColorChart.h"
#include "ColorToolsLogger.h"
#include "CopyQuestions.h"
#include "Customization.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "DeviceDisplayMeasurementBase.h"
#include "DeviceSettings.h"
#include "DisplayController.h"
#include "DisplayEntry.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayMeasurementView.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "FullScreenStackedWidget.h"
#include "LogFileWatch.h"
#include "MeridelDisplayController.h"
#include "OrdvaneCustomization.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "ScopedEnv.h"
#include "ScriptedDialogs.h"
#include "UnwrittenFiles.h"
#include "Utilities.h"
#include "VelquorImages.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "ui_DisplayMeasurementForm.h"

namespace {

using namespace ControllerTesting;

// Gives a patch a fixed RGB target and an emissive XYZ reading made from the luminance y, with X
// at 0.95 and Z at 1.08 of it: measuredPatch(100) reads about 95, 100, 108. Patches from here
// differ in their reading, not in their target, so a test tells them apart by y.
ZVCT::Patch measuredPatch(double y)
{
    ZVCT::Patch patch;
    ZVCT::RgbColorValue rgb(200, 100, 50);
    patch.setTargetColor(&rgb);
    patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(y * 0.95, y, y * 1.08));
    return patch;
}

// Stands in for the file dialogs while it lives: making one registers it as the service, and
// destroying it leaves no service registered, not the one that was there before. Two must
// therefore not overlap in a test.
class ChosenFile : public FileChoiceService {
public:
    explicit ChosenFile(QString path)
        : m_path(std::move(path))
    {
        FileChoiceService::setInstance(this);
    }
    ~ChosenFile() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        // The three parts are joined with a bar, so a test can match the caption at the start of
        // the entry and the filter at its end without knowing the folder between them.
        asked << caption + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
        return m_path;
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        asked << caption + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
        // The same path answers both open and save, and the dialog is never cancelled, so a caller
        // goes on to use the path.
        return m_path;
    }
    QStringList asked;

private:
    QString m_path;
};

// Runs the page over the real step model with a record of its own. Device settings, profile
// options, workflow type and file access are shared by the whole process, so SetUp puts the first
// three in a known state before the page exists and TearDown undoes what would leak into the next
// test.
class DisplayMeasurementViewTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        DeviceSettings::resetForTests();
        // The default instrument is chosen before the page is built, because the page takes its
        // instrument panel from it.
        DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
        DisplayProfileOptionsInfo::resetInstance();
        WorkflowModel::setCurrentWorkflowType(1, -1);
        model = std::make_unique<DisplayMeasurementModel>(DisplayProfileOptionsInfo::getInstance(), &record);
        // There is no full-screen sequencer behind this page, so a run started from it ends at
        // once. A test that needs a run to go on builds a second page with one.
        page = std::make_unique<DisplayMeasurementView>(model.get(), nullptr);
        // This pointer leads into the page's own form. A test that replaces the page has to fetch
        // it again, or it would point at a destroyed form.
        ui = page->form();
    }
    void TearDown() override
    {
        // The page works on the model through a plain pointer, so it goes first and the model
        // after it.
        page.reset();
        model.reset();
        // The file access is shared by all models and may hold lambdas that captured a test's
        // locals or this fixture. Emptying it here keeps the next test from calling into them.
        DisplayMeasurementModel::setFileAccess({});
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DeviceSettings::resetForTests();
        ControllerTest::TearDown();
    }

    // Puts three patches in list 0 and one in list 1. Tests use it both as the result of a
    // pretended load and as the earlier measurements that a failed run has to drop.
    void fillRecord()
    {
        record.setMeasurements(0, { measuredPatch(100), measuredPatch(50), measuredPatch(20) });
        record.setMeasurements(1, { measuredPatch(5) });
    }

    // Writes a picture of the page for people to look at; nothing compares it, but a picture that
    // cannot be written fails the test. The page keeps the 1006 by 800 size afterwards, so later
    // checks in the same test see that layout.
    void save(const QString& name)
    {
        const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
        QDir().mkpath(folder);
        page->resize(1006, 800);
        EXPECT_TRUE(page->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Declared before the model and the page, which both work on it, so it is destroyed after
    // them.
    DisplayMeasurementInfo record;
    std::unique_ptr<DisplayMeasurementModel> model;
    std::unique_ptr<DisplayMeasurementView> page;
    Ui::DisplayMeasurementForm* ui = nullptr;
};

// The state of a page that has just been built and not yet shown: no instrument has been plugged
// in by the test, so the connection page is in front and Start is locked.
TEST_F(DisplayMeasurementViewTest, FormStartsOnTheConnectionPageWithOpenSections)
{
    EXPECT_EQ(page->objectName(), QStringLiteral("_displayMeasurementsView"));
    EXPECT_EQ(ui->colorGridStackWidget->currentWidget(), ui->usbConnectionPage);
    EXPECT_EQ(ui->controlStackedWidget->currentWidget(), ui->measurementPage);
    for (QPushButton* section : { ui->instrumentButton, ui->measurementOptionsButton, ui->calibrationOptionsButton })
        EXPECT_TRUE(section->isChecked()) << section->objectName().toStdString();
    EXPECT_FALSE(ui->btnStartMeasurement->isEnabled());
    EXPECT_TRUE(ui->label_4->isHidden());
    EXPECT_EQ(ui->displayMeasurementTitleLabel->text(), QStringLiteral("Default Measurement"));
    // The instrument panel sits in the page's containers.
    ASSERT_NE(page->measurementWidget(), nullptr);
    EXPECT_EQ(page->measurementWidget()->parentWidget(), ui->deviceCalibrationPage);
    // This edition offers two presets.
    ASSERT_EQ(ui->cbxCalibrationPreset->count(), 2);
    // The second preset carries the value 2, not its position 1, so the preset has to be read from
    // the item's data and not from the current index.
    EXPECT_EQ(ui->cbxCalibrationPreset->itemData(1).toInt(), 2);
    save(QStringLiteral("display-measurement-connection"));
}

// k = floor(sqrt(n)), cells of 10000 / (k + 2), k + 1 columns, from (100, 100).
TEST_F(DisplayMeasurementViewTest, MeasuredPatchesAreLaidOutAsAGrid)
{
    // An empty record must draw nothing; here the count under the square root is zero.
    page->drawMeasuredPatches();
    EXPECT_TRUE(page->patchScene()->items().isEmpty());

    // Four patches spread over lists 0 and 2, with list 1 left empty, so the grid has to run on
    // across the lists without a gap. With n = 4, k is 2, a cell is 10000 / 4 = 2500 and a row
    // holds 3: x runs 100, 2600, 5100, and the fourth patch wraps to (100, 2600).
    record.setMeasurements(0, { measuredPatch(100), measuredPatch(80), measuredPatch(60) });
    record.setMeasurements(2, { measuredPatch(40) });
    page->drawMeasuredPatches();
    QList<QPointF> places;
    // Ascending order is the stacking order, which for items of equal height is the order they
    // were added in. That makes the list comparable with the order of the patches.
    for (QGraphicsItem* item : page->patchScene()->items(Qt::AscendingOrder))
        places << item->pos();
    EXPECT_EQ(
        places, QList<QPointF>({ QPointF(100, 100), QPointF(2600, 100), QPointF(5100, 100), QPointF(100, 2600) }));
    // Drawing fills the scene but does not bring it to the front; the update of the view turns
    // from the connection page to the grid once there are measurements.
    page->onUpdateView();
    EXPECT_EQ(ui->colorGridStackWidget->currentWidget(), ui->ColorGridPage);
    save(QStringLiteral("display-measurement-patches"));
}

// The two options cannot both be on. The checks cover the boxes and the stored options together,
// since the run goes by the options and the user by the boxes.
TEST_F(DisplayMeasurementViewTest, HardwareCalibrationAndPreCalibrationExcludeEachOther)
{
    // The first argument is the tick and the second the lock. The slot is found by its name and
    // argument types at run time, so the compiler does not notice a rename; the call itself is
    // direct, and its effects are there on the next line.
    QMetaObject::invokeMethod(page.get(), "onDDC", Q_ARG(bool, true), Q_ARG(bool, false));
    QMetaObject::invokeMethod(page.get(), "onPreCal", Q_ARG(bool, false), Q_ARG(bool, true));
    EXPECT_TRUE(ui->enableDDCCheckBox->isChecked());
    EXPECT_TRUE(ui->enableDDCCheckBox->isEnabled());
    EXPECT_FALSE(ui->preCalCheckBox->isEnabled()) << "locked";
    EXPECT_FALSE(ui->label_2->isEnabled());
    EXPECT_TRUE(DisplayProfileOptionsInfo::getInstance()->performDdc);

    // Ticking the pre-calibration also has to take the tick off the hardware calibration and clear
    // its stored option, which the first call had set.
    QMetaObject::invokeMethod(page.get(), "onPreCal", Q_ARG(bool, true), Q_ARG(bool, false));
    EXPECT_TRUE(ui->preCalCheckBox->isChecked());
    EXPECT_FALSE(ui->enableDDCCheckBox->isChecked());
    EXPECT_FALSE(DisplayProfileOptionsInfo::getInstance()->performDdc);
    EXPECT_TRUE(DisplayProfileOptionsInfo::getInstance()->performPreCalibration);
}

// A drop is judged by its extension, in either case: a.DMXF reaches the loader, notes.txt does not
// and raises no dialog.
TEST_F(DisplayMeasurementViewTest, DropsGoByTheFileName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.DMXF"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    QStringList loaded;
    DisplayMeasurementFileAccess access;
    // The loader notes the path and reports failure without reading, so the one byte written above
    // is enough and the failure message can be counted as well.
    access.load = [&loaded](QFile&, const QString& path, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&) {
        loaded << path;
        return false;
    };
    DisplayMeasurementModel::setFileAccess(access);
    ScriptedDialogs dialogs([](QDialog&) { return int(QMessageBox::Ok); });

    // The event holds a plain pointer to the mime data. Both live on the stack here, which works
    // because the event is handled before the lambda returns.
    auto drop = [this](const QString& url) {
        QMimeData data;
        data.setUrls({ QUrl(url) });
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the page, as the drag and drop machinery hands it over.
        static_cast<QObject*>(page.get())->event(&event);
    };
    drop(QUrl::fromLocalFile(path).toString());
    EXPECT_EQ(loaded, QStringList({ path }));
    EXPECT_EQ(dialogs.runs, 1) << "the failed load is reported";
    drop(QStringLiteral("file:///Users/x/notes.txt"));
    // Both counts run on from the first drop, so staying at 1 means that the text file was neither
    // loaded nor complained about.
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(dialogs.runs, 1);
}

// After a load the title and the settings name both become the file's name without its extension,
// the step turns green, and the user is warned about profiling from saved measurements.
TEST_F(DisplayMeasurementViewTest, LoadingAFileNamesTheStepAfterIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("My Display.dmxf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    DisplayMeasurementFileAccess access;
    // Pretends a successful load by filling the fixture's record, which is the one the model works
    // on. The file's content does not matter, but the file has to exist.
    access.load = [this](QFile&, const QString&, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&) {
        fillRecord();
        return true;
    };
    DisplayMeasurementModel::setFileAccess(access);
    QStringList boxes;
    ScriptedDialogs dialogs([&boxes](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            boxes << box->text();
        return int(QMessageBox::No); // no copy into the workspace
    });
    QList<int> green;
    // Packs the step and its state into one number, step times 10 plus 1 for green: 191 is step 19
    // turned green, and 190 would be the same step turned off. Comparing the whole list also
    // catches a signal sent twice.
    QObject::connect(page.get(), &DisplayMeasurementView::sgWorkflowStepSetGreen,
        [&green](eWorkflowStep step, bool on) { green << int(step) * 10 + int(on); });

    page->onLoadInDisplayMeasurementPage(path);
    EXPECT_EQ(ui->displayMeasurementTitleLabel->text(), QStringLiteral("My Display"));
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance()->settingsName(), QStringLiteral("My Display"));
    EXPECT_EQ(green, QList<int>({ 191 }));
    EXPECT_TRUE(boxes.contains(
        QStringLiteral("Please note: It is not recommended to use saved measurements to create display profiles.")));
}

// A measurements file dropped from outside is opened once: the copy kept among the assets is the
// file the page read. A FIFO is refused at once with the door's sentence, and nothing is offered.
TEST_F(DisplayMeasurementViewTest, ADroppedMeasurementsFileIsOpenedOnceForTheCopyAndTheLoad)
{
    // This test uses the real file format for both directions, so the patches read back at the end
    // have gone through an actual file.
    DisplayMeasurementFileAccess access;
    access.save = [](const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record, const QString& path) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.saveDisplayMeasurements(options, record, path, true);
    };
    access.load
        = [](QFile& opened, const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record) {
              Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
              return file.loadDisplayMeasurements(opened, path, options, record, 19);
          };
    DisplayMeasurementModel::setFileAccess(access);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Studio.dmxf"));
    // The record is filled only to write the file. It is cleared before each load, so the three
    // patches found later must have come from the file.
    fillRecord();
    ASSERT_TRUE(model->saveMeasurements(path));
    const QString fifo = folder.filePath(QStringLiteral("fifo.dmxf"));
    // A FIFO without a writer: an ordinary open for reading would block here, so a loader that
    // does not check what kind of file it has would hang the test instead of failing it.
    VelquorTest::UnwrittenFifo unwritten(fifo.toStdString());
    ASSERT_TRUE(unwritten.made());
    CopyQuestions questions;
    QStringList boxes;
    ScriptedDialogs dialogs([&boxes](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            boxes << box->text();
        return int(QMessageBox::Ok);
    });
    const struct {
        QString path;
        bool loaded;
    } cases[] = { { path, true }, { fifo, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString kept = WorkspaceUtilities::getDisplayMeasurementsFolder() + QFileInfo(c.path).fileName();
        // A copy left from an earlier run would make the existence check below pass for the wrong
        // reason. The title, the questions and the boxes are emptied for the same purpose.
        QFile::remove(kept);
        record.clearPatchLists();
        ui->displayMeasurementTitleLabel->clear();
        questions.asked.clear();
        boxes.clear();
        // The watch has to stand before the load to see its opens. The test opens the file itself
        // further down, after the count has been checked, so that does not disturb it.
        VelquorTest::OpenWatch watch(c.path.toStdString());
        ASSERT_TRUE(watch.ready());
        page->onLoadInDisplayMeasurementPage(c.path);
        // One open is expected in both cases: the real file is read once for the copy and the load
        // together, and the FIFO is opened once just to be refused.
        EXPECT_EQ(watch.opens(), 1);
        EXPECT_EQ(QFileInfo::exists(kept), c.loaded);
        if (!c.loaded) {
            EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join(QLatin1Char('|')).toStdString();
            // The whole list is compared, so the refusal is the one box raised and no second
            // message about a failed load follows it.
            EXPECT_EQ(boxes, QStringList { filesave::plainFileRefusal(filesave::PlainRead::NotPlain, c.path) });
            EXPECT_TRUE(ui->displayMeasurementTitleLabel->text().isEmpty());
            continue;
        }
        EXPECT_EQ(questions.asked,
            QStringList { QStringLiteral("Would you like to copy this file to the %1 Assets?")
                              .arg(Customization::getInstance()->applicationName()) });
        EXPECT_EQ(ui->displayMeasurementTitleLabel->text(), QStringLiteral("Studio"));
        EXPECT_EQ(record.measurements(0).size(), 3);
        QFile dropped(c.path);
        QFile copy(kept);
        ASSERT_TRUE(dropped.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        // The kept copy has to match the dropped file byte for byte, not just hold the same
        // patches.
        EXPECT_EQ(copy.readAll(), dropped.readAll());
        // The assets folder outlives the temporary folder, so the copy is removed by hand.
        QFile::remove(kept);
    }
}

// The save button's signal carries the workflow step it was pressed for, and the page answers step
// 24 alone: step 17 must not even open the file dialog. When the writer fails, the user gets one
// error box.
TEST_F(DisplayMeasurementViewTest, AFailedSaveIsReported)
{
    QTemporaryDir folder;
    ChosenFile choice(folder.filePath(QStringLiteral("run.dmxf")));
    DisplayMeasurementFileAccess access;
    // The writer refuses without touching the disk, so the chosen path is never created.
    access.save = [](const DisplayProfileOptionsInfo&, DisplayMeasurementInfo&, const QString&) { return false; };
    DisplayMeasurementModel::setFileAccess(access);
    QStringList boxes;
    ScriptedDialogs dialogs([&boxes](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
        return int(QMessageBox::Ok);
    });
    page->onSaveButtonPressed(eWorkflowStep(17));
    EXPECT_TRUE(choice.asked.isEmpty()) << "another step's button";
    page->onSaveButtonPressed(eWorkflowStep(24));
    ASSERT_EQ(choice.asked.size(), 1);
    EXPECT_TRUE(choice.asked[0].startsWith(QStringLiteral("Save File|")));
    // The suggested name is built from the current settings name, which is Default Measurement
    // after the reset in SetUp, inside the folder for display measurements.
    EXPECT_TRUE(choice.asked[0].contains(QStringLiteral("DisplayMeasurements/Default Measurement.dmxf|")));
    EXPECT_TRUE(choice.asked[0].endsWith(QStringLiteral("Display Measurement Files (*.dmxf)")));
    EXPECT_EQ(boxes, QStringList({ QStringLiteral("Error|Unable to save the measurements.") }));
}

// Without the full-screen sequencer a run cannot start: it ends at once, unmeasured, and the page
// and the display are given back.
TEST_F(DisplayMeasurementViewTest, ARunThatCannotStartEndsUnmeasured)
{
    // Earlier measurements are put in so that the check for an empty record below shows that the
    // run dropped them.
    fillRecord();
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    QList<int> green;
    QObject::connect(page.get(), &DisplayMeasurementView::sgWorkflowStepSetGreen,
        [&green](eWorkflowStep step, bool on) { green << int(step) * 10 + int(on); });
    QMetaObject::invokeMethod(page.get(), "on_btnStartMeasurement_clicked");
    EXPECT_TRUE(log.contains(QStringLiteral("the full-screen measuring run could not be started")));
    EXPECT_TRUE(log.contains(QStringLiteral("DisplayMeasurementModel::onStartMeasure ===========")));
    EXPECT_TRUE(log.contains(QStringLiteral("onMeasurementsDone(0): clearMeasurements")));
    // The zero is the false of an unmeasured end. The run goes through the same ending as one that
    // was cancelled later, which is what clears the record, turns step 19 off (190) and gives the
    // display back.
    EXPECT_EQ(green, QList<int>({ 190 }));
    EXPECT_FALSE(model->hasMeasurements());
    // Starting a run keeps the computer awake; an end that forgot to undo this would leave it so
    // for as long as the program runs.
    EXPECT_FALSE(Utilities::instance()->isKeepingAwake());
    EXPECT_TRUE(page->isActive());
}

// The flag of a finished run lasts for one showing. The first show after the run finds it set,
// keeps Start locked and clears it; the next show finds it cleared and offers to measure again.
TEST_F(DisplayMeasurementViewTest, ASuccessfulRunLocksStartUntilTheNextShowing)
{
    fillRecord();
    // The slot has two forms, one taking a bool and one taking a calibration result with a status.
    // The argument types given here pick the form for the end of the patches.
    QMetaObject::invokeMethod(page.get(), "onMeasurementsDone", Q_ARG(bool, true));
    EXPECT_TRUE(page->measurementsDone());
    EXPECT_FALSE(ui->btnStartMeasurement->isEnabled());
    EXPECT_TRUE(model->hasMeasurements());
    page->setWindowState(Qt::WindowNoState);
    page->show();
    // Shown with measurements and a finished run: Start stays locked, then the flag is cleared.
    EXPECT_FALSE(ui->btnStartMeasurement->isEnabled());
    EXPECT_FALSE(page->measurementsDone());
    page->hide();
    page->show();
    EXPECT_TRUE(ui->btnStartMeasurement->isEnabled());
    // The wording depends on the record: it holds measurements, so the button offers a new run in
    // place of a first one.
    EXPECT_EQ(ui->btnStartMeasurement->text(), QStringLiteral("Remeasure"));
    save(QStringLiteral("display-measurement-remeasure"));
    page->hide();
}

// A controller that records the failures it is asked to talk over.
class FailureController : public BaseDisplayController {
public:
    FailureController()
        : BaseDisplayController(nullptr)
    {
    }
    bool attach() override { return true; }
    void startCalibration() override { }
    // Notes which page asked and with which status, then gives the answer the test has set. True
    // leaves the run ended; false means the user accepted the result and the run goes on.
    bool handleCalibrationFailure(QWidget* page, int statusCode) override
    {
        pages << page;
        statuses << statusCode;
        return stopsTheRun;
    }
    QList<QWidget*> pages;
    QList<int> statuses;
    bool stopsTheRun = true;
};

// An edition that hands out the test's own controller whatever model asks for it. It does not own
// the controller, so the test resets the edition before its local controller goes out of scope.
class FailureEdition : public Customization {
public:
    explicit FailureEdition(BaseDisplayController* controller)
        : m_controller(controller)
    {
    }
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return m_controller; }

private:
    BaseDisplayController* m_controller;
};

TEST_F(DisplayMeasurementViewTest, AFailedHardwareCalibrationIsTalkedOverByTheController)
{
    FailureController controller;
    Customization::setInstanceForTests(new FailureEdition(&controller));
    struct Case {
        eCalibrationResult result;
        int status;
        bool asked;
    };
    // A failed and an aborted calibration reach the controller with their status unchanged, 12 and
    // 34. A lost connection must not reach it at all, so the list stays empty for that case.
    for (const Case c : { Case { eCalibrationResultFailed, 12, true }, Case { eCalibrationResultAborted, 34, true },
             Case { eCalibrationResultNoConnection, 1, false } }) {
        controller.statuses.clear();
        QMetaObject::invokeMethod(
            page.get(), "onMeasurementsDone", Q_ARG(eCalibrationResult, c.result), Q_ARG(int, c.status));
        EXPECT_EQ(controller.statuses, c.asked ? QList<int>({ c.status }) : QList<int>()) << int(c.result);
    }
    // The pages are not cleared between the cases, so the first entry is from the failed
    // calibration. Reading it with value() gives null on an empty list, and the test then fails
    // instead of crashing.
    EXPECT_EQ(controller.pages.value(0), page.get());
    Customization::resetForTests();
}

// The software edition, with nothing of its own to say.
class SoftwareEdition : public Customization {
public:
    SoftwareEdition() = default;
};

// The scene's displays and the controllers made for them as the program makes them: each edition
// picks the route for the chosen display itself. The first display is the scene's first, the
// hardware edition's own monitor unless it is named otherwise.
struct SceneControllers {
    explicit SceneControllers(const QString& firstDisplay = QStringLiteral("Ordvane OA2512"))
    {
        EditionHooks& hooks = Customization::hooks();
        // The name is captured by value because the hook is called long after the constructor's
        // argument is gone.
        hooks.connectedDisplays = [firstDisplay] {
            DisplayEntry own;
            own.name = firstDisplay;
            own.displayId = 0;
            DisplayEntry generic;
            generic.name = QStringLiteral("Velquor Virtual 24");
            generic.displayId = 1;
            return QList<DisplayEntry>({ own, generic });
        };
        // Read from the options at each call, so a test changes the selected display with
        // setDisplayId and need not install the hooks again.
        hooks.selectedDisplayId = [] { return DisplayProfileOptionsInfo::getInstance()->displayId(); };
        // The edition decides the kind and this hook just builds it: the library kind gives a
        // DisplayController, any other kind a MeridelDisplayController. What is made here with new
        // is given back through the delete hook below.
        hooks.makeDisplayController = [](DisplayControllerKind kind, PreCalBaseModel*,
                                          const std::string& instrument) -> BaseDisplayController* {
            DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
            if (kind == DisplayControllerKind::Library)
                return new DisplayController(options, instrument);
            return new MeridelDisplayController(options, instrument);
        };
        hooks.deleteDisplayController = [](BaseDisplayController* controller) { delete controller; };
    }
    ~SceneControllers()
    {
        // The edition goes first, while the hooks are still in place for anything its end calls.
        // Then the hooks are emptied and the display goes back to 0, since the options are shared
        // with the tests that follow.
        Customization::resetForTests();
        EditionHooks& hooks = Customization::hooks();
        hooks.connectedDisplays = nullptr;
        hooks.selectedDisplayId = nullptr;
        hooks.makeDisplayController = nullptr;
        hooks.deleteDisplayController = nullptr;
        DisplayProfileOptionsInfo::getInstance()->setDisplayId(0);
    }
};

// ADC goes through the DDC/CI controller only for a display that answers over DDC/CI
// (MeridelDDCPageTest runs one), in either edition. Neither display of the delivered scene does:
// their box stays unticked and cannot be ticked, with the reason beside it, in one workflow after
// another and whatever the user ticked before. The hardware edition's own monitor is calibrated by
// the edition's own route, which keeps ADC ticked and locked and its Calibration Setup open to
// change; for another display that edition's Calibration Setup is locked with the same reason.
// (The DDC/CI library finds the monitors once a process, as at a program's start: one scene here.)
TEST_F(DisplayMeasurementViewTest, ADCIsNotOfferedForADisplayThatDoesNotAnswerOverDDC)
{
    // Declared before the controllers and so restored after them: the simulation stays on until
    // they are gone.
    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    std::string error;
    ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    // Writes the default scene over whatever an earlier test left, because making sure that a
    // scene exists does not reset one that does.
    ASSERT_TRUE(Instruments::SceneWriter().update(
        [](Instruments::Scene& scene) { scene = Instruments::defaultScene(Instruments::sceneFolder()); }));
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    SceneControllers controllers;
    const QString refusal = QStringLiteral(
        "ADC cannot be used with this display: it does not answer over DDC/CI, so its own controls cannot be set.");
    // offered stands for ADC ticked and locked, its opposite for unticked and locked;
    // calibrationSetup tells whether that section is shown at all. The third case has the section
    // but not ADC, which is where the section must show its own refusal.
    struct Case {
        const char* name;
        bool hardwareEdition;
        int display;
        bool offered;
        bool calibrationSetup;
    };
    const Case cases[] = {
        { "Velquor, the monitor maker's own", false, 0, false, false },
        { "Velquor, Virtual 24", false, 1, false, false },
        { "Tonemill, Virtual 24", true, 1, false, true },
        { "Tonemill, its own monitor", true, 0, true, true },
    };
    page->setWindowState(Qt::WindowNoState);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Customization::setInstanceForTests(
            c.hardwareEdition ? static_cast<Customization*>(new OrdvaneCustomization) : new SoftwareEdition);
        options->setDisplayId(c.display);
        // A target of its own: the hardware edition ticks ADC for it on its own monitor.
        options->setWhitePointType(3);
        options->setLuminanceType(0);
        options->setColorSpace(0);
        for (int workflow : { 1, 3 }) {
            SCOPED_TRACE(workflow);
            WorkflowModel::setCurrentWorkflowType(workflow, -1);
            // What the user ticked before: ADC, which the pre-calibration excludes.
            model->setPerformPreCal(false);
            // Set before every showing, so the page has to take the tick away itself where ADC is
            // refused; a box that merely started unticked would prove nothing.
            model->setPerformDDC(true);
            page->show();
            // Locked in all four cases, but for two reasons: the edition's own monitor insists on
            // ADC, and the other displays cannot do it. The tick on the next line tells the two
            // apart.
            EXPECT_FALSE(ui->enableDDCCheckBox->isEnabled());
            EXPECT_EQ(ui->enableDDCCheckBox->isChecked(), c.offered);
            EXPECT_EQ(options->performDdc, c.offered);
            // The model decides again when a run starts and must come to the same answer as the
            // page, or the run would do something other than what the box shows.
            EXPECT_EQ(model->updatePerformDDC(), c.offered) << "as the run starts";
            EXPECT_EQ(ui->blockADCWidget->isVisible(), !c.offered);
            if (!c.offered) {
                EXPECT_EQ(ui->label_3->text(), refusal);
            }
            // Calibration Setup: shown by the hardware edition only, open to change only where ADC is.
            EXPECT_EQ(ui->calibrationOptionsButtonWidget->isVisible(), c.calibrationSetup);
            if (c.calibrationSetup) {
                // As its form has it: 20 high, in the page's normal weight, its text whole.
                EXPECT_FALSE(ui->calibrationOptionsButton->font().bold());
                EXPECT_EQ(ui->calibrationOptionsButton->height(), 20);
                EXPECT_GE(ui->calibrationOptionsButton->width(), ui->calibrationOptionsButton->sizeHint().width());
                EXPECT_EQ(ui->cbxCalibrationPreset->isEnabled(), c.offered);
                EXPECT_EQ(ui->uniformityCheckBox->isEnabled(), c.offered);
                EXPECT_EQ(ui->blockCalibrationWidget->isVisible(), !c.offered);
                if (!c.offered) {
                    EXPECT_EQ(ui->lblCalibrationRefusal->text(), refusal);
                }
            }
            if (workflow == 1 && c.display == 1)
                save(c.hardwareEdition ? QStringLiteral("display-measurement-adc-refused-tonemill")
                                       : QStringLiteral("display-measurement-adc-refused"));
            // The page sets its controls when it is shown, so it is hidden between the workflows
            // to make the next show count.
            page->hide();
        }
        Customization::resetForTests();
    }
}

// Another maker's monitor that answers over DDC/CI: the hardware edition drives it through the
// DDC/CI controller, so ADC is ticked and offered, but only the edition's own monitors read what
// Calibration Setup sets: its preset and uniformity are locked, with the reason beside them.
TEST_F(DisplayMeasurementViewTest, CalibrationSetupIsLockedForAnotherMakersMonitorThatAnswersOverDDC)
{
    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    std::string error;
    ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    // The first display is another maker's that answers over DDC/CI.
    ASSERT_TRUE(Instruments::SceneWriter().update([](Instruments::Scene& scene) {
        scene = Instruments::defaultScene(Instruments::sceneFolder());
        Instruments::SceneDisplay& d = scene.displayForUpdate(0);
        // The same name goes to SceneControllers below, so the scene and the list of connected
        // displays describe one monitor.
        d.identity->name = "Velquor Office 27";
        d.identity->manufacturer = "VLQ";
        // This replaces all the controls of the display with the one entry that makes it answer
        // over DDC/CI, the difference from the delivered scene that this test is about.
        d.controls = { { "ddc", "1" } };
    }));
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    SceneControllers controllers(QStringLiteral("Velquor Office 27"));
    Customization::setInstanceForTests(new OrdvaneCustomization);
    options->setDisplayId(0);
    options->setWhitePointType(3);
    options->setLuminanceType(0);
    options->setColorSpace(0);
    page->setWindowState(Qt::WindowNoState);
    for (int workflow : { 1, 3 }) {
        SCOPED_TRACE(workflow);
        WorkflowModel::setCurrentWorkflowType(workflow, -1);
        page->show();
        // No refusal means that ADC itself is available, so the lock on the section below must
        // come from its own rule and show its own text.
        EXPECT_TRUE(model->ddcRefusal().isEmpty()) << model->ddcRefusal().toStdString();
        EXPECT_TRUE(ui->enableDDCCheckBox->isChecked());
        EXPECT_FALSE(ui->blockADCWidget->isVisible());
        ASSERT_TRUE(ui->calibrationOptionsButtonWidget->isVisible());
        EXPECT_FALSE(ui->cbxCalibrationPreset->isEnabled());
        EXPECT_FALSE(ui->uniformityCheckBox->isEnabled());
        EXPECT_TRUE(ui->blockCalibrationWidget->isVisible());
        EXPECT_EQ(ui->lblCalibrationRefusal->text(),
            QStringLiteral("Calibration Setup cannot be used with this display: only Ordvane OA2512 and OB288 "
                           "monitors read its settings."));
        if (workflow == 1)
            save(QStringLiteral("display-measurement-calibration-setup-refused-ddc"));
        page->hide();
    }
    Customization::resetForTests();
}

// What the page shows depends on the workflow: projectors have no hardware setup, the easy
// variants a plain title and the instrument's calibration page until it is calibrated. The page is
// shown for one workflow after another, as in one start of either program: each heads it as its own.
TEST_F(DisplayMeasurementViewTest, ShownByWorkflowType)
{
    // hardwareSetup covers the measurement options with their controls and the dividing line, icon
    // the picture beside the title, and calibrationPageFirst the page in front while the
    // instrument is not calibrated.
    struct Case {
        int type;
        bool hardwareSetup;
        bool icon;
        const char* title;
        bool calibrationPageFirst;
    };
    const Case advanced { 1, true, true, "Default Measurement", false };
    const Case projector { 2, false, true, "Default Measurement", false };
    const Case basic { 3, true, false, "Measure color patches", true };
    const Case basicProjector { 4, false, false, "Measure color patches", true };
    // The order matters more than the list: advanced comes back after the easy projector and
    // projector after basic, so whatever one workflow hides or renames has to be restored by the
    // next and not just set once.
    const Case sequence[] = { advanced, projector, basic, basicProjector, advanced, basic, projector };
    DisplayProfileOptionsInfo::getInstance()->setSettingsName(QStringLiteral("Default Measurement"));
    page->setWindowState(Qt::WindowNoState);
    for (const bool hardwareEdition : { true, false }) {
        Customization::setInstanceForTests(
            hardwareEdition ? static_cast<Customization*>(new OrdvaneCustomization) : new SoftwareEdition);
        SCOPED_TRACE(Customization::getInstance()->applicationName().toStdString());
        for (const Case& c : sequence) {
            WorkflowModel::setCurrentWorkflowType(c.type, -1);
            page->show();
            // isHidden() tells whether this widget itself was hidden, while isVisible() also needs
            // its parents shown. The checks on the section's contents use the second, so a closed
            // or hidden parent is noticed.
            EXPECT_EQ(!ui->measurementOptionsButtonWidget->isHidden(), c.hardwareSetup) << c.type;
            // The open section shows its controls, not an empty box.
            EXPECT_EQ(ui->measurementOptionsWidget->isVisible(), c.hardwareSetup) << c.type;
            EXPECT_EQ(ui->preCalCheckBox->isVisible(), c.hardwareSetup) << c.type;
            EXPECT_EQ(!ui->line->isHidden(), c.hardwareSetup) << c.type;
            EXPECT_EQ(!ui->lblDisplayMeasurementIcon->isHidden(), c.icon) << c.type;
            EXPECT_EQ(ui->displayMeasurementTitleLabel->text().toStdString(), c.title) << c.type;
            // Chooses the front page anew for this workflow. The instrument has not been
            // calibrated, so types 3 and 4 put the calibration page in front and types 1 and 2 do
            // not.
            page->updateStackPage();
            EXPECT_EQ(ui->colorGridStackWidget->currentWidget() == ui->deviceCalibrationPage, c.calibrationPageFirst)
                << c.type;
            if (c.type == 4 && hardwareEdition)
                save(QStringLiteral("display-measurement-easy-projector"));
            page->hide();
        }
        Customization::resetForTests();
    }
}

// The sections open and close with their buttons, whose arrows point down while open and right
// while closed.
TEST_F(DisplayMeasurementViewTest, SectionArrowsFollowTheSections)
{
    // The pictures have to be registered before an icon is loaded from them, or the two references
    // would be empty.
    ensureVelquorImages();
    const QImage open = QIcon(QStringLiteral(":/Expert open.png")).pixmap(16).toImage();
    const QImage closed = QIcon(QStringLiteral(":/Expert close.png")).pixmap(16).toImage();
    // If the references were missing or alike, the comparisons below would tell nothing about the
    // arrows, so the test stops here.
    ASSERT_FALSE(open.isNull());
    ASSERT_NE(open, closed);
    // Takes the picture the button shows in its present state: the On picture when checked, the
    // Off one otherwise. Both sides are brought to one pixel format, because images in different
    // formats may compare as unequal although they look the same.
    auto arrow = [](const QPushButton* button) {
        return button->icon()
            .pixmap(16, QIcon::Normal, button->isChecked() ? QIcon::On : QIcon::Off)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    page->setWindowState(Qt::WindowNoState);
    page->show();
    const struct {
        QPushButton* button;
        QWidget* body;
    } sections[] = {
        { ui->instrumentButton, ui->measurementInstrumentWidget },
        { ui->measurementOptionsButton, ui->measurementOptionsWidget },
        { ui->calibrationOptionsButton, ui->calibrationOptionsWidget },
    };
    for (const auto& s : sections) {
        SCOPED_TRACE(s.button->objectName().toStdString());
        EXPECT_TRUE(s.button->isChecked());
        EXPECT_EQ(arrow(s.button), open.convertToFormat(QImage::Format_ARGB32));
        // Closed with one click and opened again with another, so each section is left open for
        // the next one and for the picture at the end.
        s.button->click();
        EXPECT_FALSE(s.body->isVisible());
        EXPECT_EQ(arrow(s.button), closed.convertToFormat(QImage::Format_ARGB32));
        s.button->click();
        EXPECT_EQ(arrow(s.button), open.convertToFormat(QImage::Format_ARGB32));
    }
    save(QStringLiteral("display-measurement-sections"));
    page->hide();
}

// A ticked Uniformity stays ticked through a run and the page's next showing.
TEST_F(DisplayMeasurementViewTest, ATickedUniformityStaysTicked)
{
    Customization::setInstanceForTests(new OrdvaneCustomization);
    // Resets the edition when the test is left in any way, including a failed ASSERT, which
    // returns from the middle of the function.
    struct BackToTheBaseEdition {
        ~BackToTheBaseEdition() { Customization::resetForTests(); }
    } back;
    page->setWindowState(Qt::WindowNoState);
    // A run started before the page was ever shown keeps the stored choice.
    VelquorSettings::instance()->setUniformityCalibration(true);
    // The old page goes before the new one is made over the same model, and the form pointer is
    // fetched again.
    page.reset();
    page = std::make_unique<DisplayMeasurementView>(model.get(), nullptr);
    ui = page->form();
    page->setWindowState(Qt::WindowNoState);
    // This page has not been shown yet, so its box does not reflect the stored choice. Starting
    // the run must not write the box's state over the setting.
    QMetaObject::invokeMethod(page.get(), "on_btnStartMeasurement_clicked");
    EXPECT_TRUE(VelquorSettings::instance()->uniformityCalibration());
    page->show();
    EXPECT_TRUE(ui->uniformityCheckBox->isChecked()) << "shown after a run it never showed";
    page->hide();
    // Ticked, cleared and ticked again, so both changes are carried through a run and a new
    // showing, not just the state the page began with.
    for (bool ticked : { true, false, true }) {
        SCOPED_TRACE(ticked);
        page->show();
        ASSERT_TRUE(ui->uniformityCheckBox->isVisible());
        // A click goes the way the user's does and is made only when the state differs, since it
        // would otherwise flip a box that is already right.
        if (ui->uniformityCheckBox->isChecked() != ticked)
            ui->uniformityCheckBox->click();
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        QMetaObject::invokeMethod(page.get(), "on_btnStartMeasurement_clicked");
        EXPECT_TRUE(log.contains(QStringLiteral("the full-screen measuring run could not be started")));
        EXPECT_EQ(ui->uniformityCheckBox->isChecked(), ticked) << "after the run";
        page->hide();
        page->show();
        EXPECT_EQ(ui->uniformityCheckBox->isChecked(), ticked) << "on the next showing";
        page->hide();
    }
}

// The colorimeter's correction of the current display is named after the technology table.
TEST_F(DisplayMeasurementViewTest, TheColorimetersCorrectionIsNamedFromTheTable)
{
    // The page was built for another instrument in SetUp, so the change has to be picked up when
    // it is next shown.
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
    DisplayEntry display;
    display.name = QStringLiteral("Studio");
    display.displayId = 0;
    DisplaySelector* selector = DisplaySelector::getInstance();
    selector->setDisplays({ display });
    selector->currentIndex = 0;
    struct Case {
        const char* key;
        const char* name;
    };
    for (const Case c : { Case { "Generic Type 9", "White LED" }, Case { "Generic Type 23", "PFS Phosphor" } }) {
        // The stored value is the key, and the page shows the name the table has for it: Generic
        // Type 9 becomes White LED. It is set while the page is hidden, and the show that follows
        // reads it.
        selector->setTechnologyType(0, QString::fromLatin1(c.key));
        page->show();
        EXPECT_EQ(ui->selectedCalibrationMatrix->text(), QString::fromLatin1(c.name)) << c.key;
        page->hide();
    }
    // The selector is shared by the whole process, and its one display would otherwise be seen by
    // later tests.
    DisplaySelector::resetForTests();
}

// The user accepts the luminance the monitor reached: the page hands the run back to its sequencer,
// which goes on with the patches as after a successful calibration.
TEST_F(DisplayMeasurementViewTest, AnAcceptedHardwareCalibrationLetsTheRunGoOn)
{
    FailureController controller;
    // With this answer the controller reports that the user accepted the result, the opposite of
    // its default.
    controller.stopsTheRun = false;
    Customization::setInstanceForTests(new FailureEdition(&controller));
    // Declared before the page that points to it, so it is destroyed after that page.
    FullScreenStackedWidget sequencer(DisplayProfileOptionsInfo::getInstance(), nullptr);
    DisplayMeasurementView withSequencer(model.get(), &sequencer);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    QMetaObject::invokeMethod(
        &withSequencer, "onMeasurementsDone", Q_ARG(eCalibrationResult, eCalibrationResultFailed), Q_ARG(int, 9));
    EXPECT_EQ(controller.statuses, QList<int>({ 9 }));
    // The sequencer is told 1 although the calibration came back as failed, because the user's
    // acceptance replaces the result; the status 9 is passed on as it was.
    EXPECT_TRUE(log.added().contains(QStringLiteral("FullScreenStackedWidget::onCalibrationDone(1, 9)")))
        << log.added().toStdString();

    // Refused, the run stays ended.
    controller.stopsTheRun = true;
    // A new watch starts from the present end of the log. The first one would still find the line
    // written by the accepted run.
    LogFileWatch again(QStringLiteral("DisplayLogger.txt"));
    QMetaObject::invokeMethod(
        &withSequencer, "onMeasurementsDone", Q_ARG(eCalibrationResult, eCalibrationResultFailed), Q_ARG(int, 9));
    EXPECT_FALSE(again.added().contains(QStringLiteral("FullScreenStackedWidget::onCalibrationDone")))
        << again.added().toStdString();
    Customization::resetForTests();
}

} // namespace
