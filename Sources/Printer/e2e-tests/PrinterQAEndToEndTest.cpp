// A new user judges a proof in the real program (program_main) on the test's X server with the
// simulation on: the landing page, the control wedge, its layout for the hand-held instrument, the
// printed proof in the virtual scene measured strip by strip with the program's simulated hand-held,
// a reference from the reference folder and the QA page's verdict. The program's singletons live for the process,
// so the program is started once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <lcms2.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

#include "ColorChart.h"
#include "ControlWedgeView.h"
#include "CriteriaStatistics.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "DataAnalysisView.h"
#include "DeviceController.h"
#include "FileChoiceService.h"
#include "Host/HostScene.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedInstrument.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MainFrame.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "MeasurementViewBase.h"
#include "MeasurementWidgetForm.h"
#include "OptionTables.h"
#include "OrdvaneCustomization.h"
#include "Patch.h"
#include "PatchWedgeView.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "ProgramSimulation.h"
#include "ProgramRun.h"
#include "ReferenceQASettingsModel.h"
#include "ReferenceQASettingsView.h"
#include "SlidingStackedWidget.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "WorkflowButton.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkflowView.h"
#include "WorkspaceUtilities.h"
#include "ui_MainFrameForm.h"
#include "ui_PatchWedgeForm.h"
#include "ui_ReferenceQASettingsForm.h"
#include "ui_TestChartForm.h"

namespace {

using ProgramRun::choose;
using ProgramRun::click;
using ProgramRun::waitFor;

// Picked by its text in the combo box of the wedge page, so the spelling has to match the entry
// there. The patch count of 72 checked in several steps below belongs to this wedge.
const QString kWedgeName = QStringLiteral("Ugra/Fogra Media Wedge CMYK V3 AED");

using ProgramRun::PrinterGroupEdition;

// Boxes are written down and answered with their OK, or Yes where the road agrees to them;
// dialogs are refused.
class RoadPrompts : public ProgramRun::RecordingPrompts {
public:
    // The base class is called first, so a question that is then agreed to has passed through its
    // recording too. After that a Yes from yesTo wins over OK, and OK wins over the base's own
    // answer.
    QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override
    {
        const QMessageBox::StandardButton answer
            = RecordingPrompts::prompt(parent, icon, title, text, buttons, defaultButton);
        // A question counts as agreed only when its text contains the entry and the box offers
        // Yes. A matching text on a box without Yes falls through to the OK rule.
        for (const QString& agreed : yesTo)
            if (text.contains(agreed) && buttons.testFlag(QMessageBox::Yes)) {
                agreedTo << title + QStringLiteral(": ") + text;
                return QMessageBox::Yes;
            }
        return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : answer;
    }
    // Questions answered Yes, by a part of their text, and those so answered.
    QStringList yesTo;
    // Grows over the whole run and is not cleared between steps; the last step relies on that when
    // it expects exactly one entry.
    QStringList agreedTo;
    int exec(QDialog& dialog) override
    {
        // The dialog is not run here: its texts are read and a result is returned at once. Labels
        // and the current choice of each combo box are noted too, so a failure message tells what
        // an unexpected dialog was asking.
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        QString seen = box ? QStringLiteral("box: ") + box->text() : QStringLiteral("dialog: ") + dialog.windowTitle();
        for (QLabel* label : dialog.findChildren<QLabel*>())
            seen += QStringLiteral(" | ") + label->text();
        for (QComboBox* choice : dialog.findChildren<QComboBox*>())
            seen += QStringLiteral(" [") + choice->currentText() + QStringLiteral("]");
        boxes << seen;
        // A message box reports the standard button as its result, other dialogs report accepted
        // or rejected, hence the two kinds of value. A message box without an OK gets the same
        // refusal as any other dialog.
        return box && box->button(QMessageBox::Ok) ? int(QMessageBox::Ok) : int(QDialog::Rejected);
    }
};

// What the steps hand on to each other. Both pointers are borrowed: the prompts live on the test's
// stack and the window is filled in once the program shows it, so no step may run before that.
struct QARun {
    MainFrame* window = nullptr;
    RoadPrompts* prompts = nullptr;
    int picture = 0;
};

// Text for failure messages: the boxes seen since a step last cleared the list.
QString boxesOf(const QARun& run)
{
    return run.prompts->boxes.join(QLatin1Char('\n'));
}

// Saves a widget's image after checking that something was drawn. It waits for the side panel to
// come to rest and lets pending events run first, since a grab in mid-slide would show a
// half-moved panel.
void picture(QARun& run, QWidget& widget, const QString& name)
{
    SlidingStackedWidget* panel = run.window->ui.leftAssetStackWidget;
    EXPECT_TRUE(waitFor([panel] { return !panel->isSliding(); }));
    QApplication::processEvents();
    const QImage image = widget.grab().toImage();
    // The grabbed image is measured in device pixels and the widget in logical ones, so this
    // equality expects a display scale of 1.
    EXPECT_EQ(image.size(), widget.size()) << name.toStdString();
    // One pixel in 49 is enough to tell a drawn page from a blank one: an image 100 pixels wide is
    // read at x = 0, 7, ... 98, which is 15 columns.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 1) << name.toStdString() << " is one flat colour";
    EXPECT_TRUE(image.save(ProgramRun::artifactPath(QString(), name))) << name.toStdString();
}

void windowPicture(QARun& run, const QString& step)
{
    // The help overlays would hide the step bar.
    for (QPushButton* close : run.window->findChildren<QPushButton*>(QStringLiteral("_closeButton")))
        if (close->isVisible())
            click(close);
    // The counter goes up before it is used and is padded to two digits, so the first window
    // picture is printer-qa-e2e-01-wedge.png. Pictures taken straight through picture() carry a
    // fixed name and leave the counter alone.
    picture(run, *run.window, QStringLiteral("printer-qa-e2e-%1-%2.png").arg(++run.picture, 2, 10, QLatin1Char('0')).arg(step));
}

// Null while the scroll area holds a page of another class, which lets the waits and loops use it
// as a test as well as a getter.
template <typename Page> Page* shown(QARun& run)
{
    return qobject_cast<Page*>(run.window->ui._scrollArea->widget());
}

// Presses Next until the wanted page is in the scroll area, at most the given number of times. A
// page that is already shown costs no press, and null comes back when the limit is reached, so
// callers assert on the result.
template <typename Page> Page* nextUntil(QARun& run, int most = 4)
{
    for (int steps = 0; steps < most && !shown<Page>(run); ++steps) {
        const eWorkflowStep before = run.window->currentStep();
        click(run.window->ui._nextButton);
        // A fatal assertion inside click() ends only click() itself, so the failure has to be
        // looked up here to stop the loop.
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        EXPECT_TRUE(run.prompts->boxes.isEmpty()) << boxesOf(run).toStdString();
        // Emptied after the check, so that a box is reported against the step that raised it and
        // not again after the next press.
        run.prompts->boxes.clear();
        // An unchanged step means the program would not leave the page; pressing on would only
        // repeat that until the limit and hide which step it was.
        if (run.window->currentStep() == before) {
            ADD_FAILURE() << "step " << int(before) << " refused to go on";
            return nullptr;
        }
    }
    return shown<Page>(run);
}

WorkflowView* stepBar(QARun& run)
{
    return run.window->findChild<WorkflowView*>(QStringLiteral("_workflowFrame"));
}

// Goes from the landing page into the QA workflow. The colour space is chosen before the workflow
// button is pressed, and its entry 1 is the same value the reference chart and the reference
// folder use later.
void startPrinterQA(QARun& run)
{
    MainFrame& window = *run.window;
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    SlidingStackedWidget* panel = window.ui.leftAssetStackWidget;
    click(window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton")));
    auto* section = window.findChild<QAbstractButton*>(QStringLiteral("printerWidgetButton"));
    auto* qa = window.findChild<QAbstractButton*>(QStringLiteral("btnPrinterQA"));
    ASSERT_TRUE(section && qa);
    ASSERT_TRUE(waitFor([section] { return section->isVisible(); }));
    // The section is clicked only while the QA button is hidden; when the button is already in
    // view there is nothing to open.
    if (!qa->isVisible())
        click(section);
    // Both conditions are needed: the button can be visible while the panel is still sliding, and
    // a click would then be aimed at a moving target.
    ASSERT_TRUE(waitFor([qa, panel] { return qa->isVisible() && !panel->isSliding(); }));
    choose(window.ui.cbColorSpace, printerTypeNames().value(1));
    click(qa);
    ASSERT_TRUE(run.prompts->boxes.isEmpty()) << boxesOf(run).toStdString();
    ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 13);
}

void chooseTheWedge(QARun& run)
{
    ASSERT_TRUE(waitFor([&run] { return shown<PatchWedgeView>(run) != nullptr; })) << int(run.window->currentStep());
    PatchWedgeView* page = shown<PatchWedgeView>(run);
    choose(page->form()->_controlWedgeComboBox, kWedgeName);
    // At least 72, because the scene may hold items besides the patches. The exact count is
    // checked on the model in the next line.
    ASSERT_TRUE(waitFor([page] { return page->scene()->items().size() >= 72; })) << page->scene()->items().size();
    EXPECT_EQ(WorkflowPages::instance().testChartModel->testChartInfo()->patchCount(), 72);
    WorkflowView* bar = stepBar(run);
    ASSERT_NE(bar, nullptr);
    // Chosen, not printed yet: the wedge's layout step waits for its print.
    EXPECT_FALSE(bar->getTestChartButton()->isGreen());
    EXPECT_FALSE(bar->getMeasurementButton()->isGreen());
    EXPECT_FALSE(bar->getPrinterQAReferenceButton()->isGreen());
    picture(run, *page, QStringLiteral("printer-qa-e2e-wedge-page.png"));
    windowPicture(run, QStringLiteral("wedge"));
}

// The wedge laid out for the hand-held.
void layOutTheWedge(QARun& run)
{
    ControlWedgeView* page = nextUntil<ControlWedgeView>(run);
    ASSERT_NE(page, nullptr) << "no wedge layout page";
    TestChartModel* model = page->testChartModel();
    const QString handHeld = allMeasurementDeviceNames().value(MeasurementDeviceSpectrel2);
    // Chosen only when the page does not already stand on the hand-held; the model is then asked
    // in either case, since the combo box text alone does not prove that the device was taken
    // over.
    if (page->form()->deviceTypeComboBox->currentText() != handHeld)
        choose(page->form()->deviceTypeComboBox, handHeld);
    ASSERT_EQ(model->measurementDevice(), MeasurementDeviceSpectrel2);
    windowPicture(run, QStringLiteral("wedge-layout"));
    EXPECT_EQ(model->testChartInfo()->patchCount(), 72);
}

// The virtual printer's Lab of each patch's CMYK values, under M0, M1 and M2, shifted by dL and db.
void addPrintersColours(QList<ZVCT::Patch>& patches, double dL, double db)
{
    // The program's own CMYK profile stands in for the printer, so expected colours and reference
    // come from one source.
    const QByteArray profile = QByteArray(VELQUOR_PROGRAM_FOLDER) + "/Profiles/CMYK-Profile.icc";
    cmsHPROFILE printer = cmsOpenProfileFromFile(profile.constData(), "r");
    ASSERT_TRUE(printer) << profile.constData();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // LittleCMS takes the four inks as percentages from 0 to 100 and gives Lab in its natural
    // units. The absolute intent keeps the paper's own white; a relative one would move bare paper
    // to L 100 and no longer match a reading.
    cmsHTRANSFORM toLab
        = cmsCreateTransform(printer, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    // A LittleCMS transform does not need its profiles once it is made, so both are closed before
    // the result is checked and a failed transform leaves neither open.
    cmsCloseProfile(lab);
    cmsCloseProfile(printer);
    ASSERT_TRUE(toLab);
    for (ZVCT::Patch& patch : patches) {
        ZVCT::ColorValue* target = nullptr;
        // An assertion leaves only this function, with the list partly filled; callers that go on
        // to use the patches have to look at HasFatalFailure first.
        ASSERT_TRUE(patch.targetColor(target) && target);
        const QVector<double> c = target->coordinates();
        ASSERT_EQ(c.size(), 4);
        double in[4] = { c[0], c[1], c[2], c[3] };
        cmsCIELab out;
        cmsDoTransform(toLab, in, &out, 1);
        // The same colour goes in under each of the three conditions, so no paper brightener is
        // modelled here. With dL 0.4 and db -0.3, a Lab of 50, 10, -20 is stored as 50.4, 10,
        // -20.3.
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM1, eIlluminationM2 })
            patch.addMeasuredColor(
                mode, new ZVCT::LabColorValue(out.L + dL, out.a, out.b + db, kZVIlluminantD50, kZVObserver2Degree));
    }
    cmsDeleteTransform(toLab);
}

bool writeMeasurementFile(const QString& path, TestChartInfo& chart)
{
    // The file object is owned here and the writer is only a typed view of it. The result is false
    // when no file object was made, when it is of another class, or when writing fails.
    std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(path, true, 3));
    auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(file.get());
    return writer && writer->saveChartAndWrite(chart, {});
}

// The proof, printed: the wedge lies in the virtual scene with its patches where the layout puts them.
void printTheProof(const QString& title)
{
    TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    QVector<Host::ScenePatchPlace> places;
    for (const ZVCT::Patch& patch : chart->patches()) {
        ZVCT::ColorValue* target = nullptr;
        ASSERT_TRUE(patch.targetColor(target) && target);
        Host::ScenePatchPlace place;
        // Scene pages count from 1, so a patch whose location says page 0 goes to page 1, while
        // page 2 stays page 2.
        place.page = std::max(1, patch.location().page);
        place.row = patch.location().row;
        place.column = patch.location().column;
        place.values = target->coordinates();
        places << place;
    }
    // The title is the key under which the sensor later finds the chart, so it must be the same
    // string that goes into the strip's chart name.
    ASSERT_TRUE(Host::HostScene::placeChart(title, QStringLiteral("CMYK"), places));
}

// True once the hand-held's controller has had no command pending in five polls running. One busy
// poll starts the count again, so a short gap between two commands does not pass for idle. Without
// a controller it fails at once.
bool waitUntilIdle()
{
    auto* controller = ZevrinDevice::DeviceController::controllerForDevice("Spectrel");
    if (!controller)
        return false;
    int quiet = 0;
    return waitFor([controller, &quiet] {
        quiet = controller->isCommandPending() ? 0 : quiet + 1;
        return quiet >= 5;
    });
}

// The program's simulated hand-held, calibrated on its white tile, scans the proof's strips: each
// row forward and, in dual scan, back again, as the page asks.
void measureWithTheHandHeld(QARun& run)
{
    // Calibrates, then answers the page's requests row by row until the step is reported complete,
    // and last compares each patch with the colour computed straight from the profile.
    MeasurementWidgetForm* step = nextUntil<MeasurementWidgetForm>(run);
    ASSERT_NE(step, nullptr) << "no Measurement step";
    ASSERT_TRUE(waitFor([step] { return step->hostedPage() && step->hostedPage()->isVisible(); }));
    MeasurementViewBase* page = step->hostedPage();
    auto* message = page->findChild<QLabel*>(QStringLiteral("_messageLabel"));
    auto* calibrate = page->findChild<QPushButton*>(QStringLiteral("calibrateButton"));
    ASSERT_TRUE(message && calibrate) << page->metaObject()->className();
    Instruments::InstrumentClient* handHeld = simulatedInstrument("Spectrel");
    ASSERT_NE(handHeld, nullptr) << "no simulated hand-held in the program";
    // Printed as the wedge layout prints it: under the title of the chart the page measures.
    const QString title = WorkflowPages::instance().testChartModel->testChartInfo()->titleString();
    ASSERT_FALSE(title.isEmpty());
    printTheProof(title);
    if (::testing::Test::HasFatalFailure())
        return;
    windowPicture(run, QStringLiteral("measurement-empty"));
    ASSERT_TRUE(waitFor([calibrate] { return calibrate->isVisible() && calibrate->isEnabled(); }))
        << message->text().toStdString();
    // Calibrate can be enabled while the instrument is still busy with a command from opening the
    // page, so the click waits for it as the presses below do.
    ASSERT_TRUE(waitUntilIdle());
    click(calibrate);
    ASSERT_TRUE(waitFor([message] { return message->text().startsWith(QStringLiteral("Measuring row 1")); }))
        << message->text().toStdString() << "\n" << boxesOf(run).toStdString();

    TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    QStringList completed;
    QObject::connect(page, &MeasurementViewBase::sgWorkflowStepSetGreen, page,
        [message, &completed](eWorkflowStep s, bool green) {
            if (s == eStepMeasurement && green)
                completed << message->text();
        });
    // Row and page are read from the page's own message, so the test follows the order the program
    // asks for instead of assuming one.
    const QRegularExpression asked(QStringLiteral("row (\\d+) on page (\\d+)"));
    int row = 1;
    int pageNumber = 1;
    const int rows = chart->numberPatchRows();
    ASSERT_GT(rows, 0);
    // The limit keeps a page that never completes from looping for good: with 3 rows there are at
    // most 12 presses, twice what a forward and a back scan of each row on one page need.
    for (int press = 0; press < 4 * rows && completed.isEmpty(); ++press) {
        const QRegularExpressionMatch match = asked.match(message->text());
        // A message that names no row, such as one asking for the scan back, leaves row and page
        // as they were, so the same strip is scanned again.
        if (match.hasMatch()) {
            row = match.captured(1).toInt();
            pageNumber = match.captured(2).toInt();
        }
        SCOPED_TRACE(message->text().toStdString());
        Instruments::SensorPlacement strip;
        strip.target = Instruments::SensorPlacement::Target::Patch;
        strip.page = pageNumber;
        // The page counts rows from 1 and may count on over the pages, while the scene counts from
        // 0 on each page. With 3 rows a page, row 4 on page 2 gives (4 - 1) % 3 = 0, its first
        // row.
        strip.row = (row - 1) % rows;
        strip.chart = title.toStdString();
        handHeld->instrument().placeSensor(strip);
        // A press while the instrument still works on a command is dropped: the user waits for it.
        ASSERT_TRUE(waitUntilIdle());
        // Kept before the press, since a quick answer could change the message before the wait
        // begins and the change would be missed.
        const QString before = message->text();
        handHeld->instrument().pressMeasureButton();
        ASSERT_TRUE(waitFor([&] { return !completed.isEmpty() || message->text() != before; }, 20000))
            << before.toStdString() << "\n" << boxesOf(run).toStdString();
    }
    ASSERT_FALSE(completed.isEmpty()) << message->text().toStdString();
    // The step turns green with the last strip; the page then says so.
    const QString done = QStringLiteral("Measurement completed successfully. Double Click to view Patch Data.");
    EXPECT_TRUE(waitFor([message, &done] { return message->text() == done; })) << message->text().toStdString();
    // Every patch holds the virtual printer's colour of its CMYK values.
    QList<ZVCT::Patch> expected = chart->patches();
    // The old readings go first, so that what addPrintersColours puts in is all that the
    // comparison finds.
    for (ZVCT::Patch& patch : expected)
        patch.clearMeasurements();
    addPrintersColours(expected, 0, 0);
    ASSERT_EQ(expected.size(), 72);
    double worst = 0;
    int measured = 0;
    for (int i = 0; i < expected.size(); ++i) {
        ZVCT::MeasuredColorValue* got = nullptr;
        ZVCT::MeasuredColorValue* want = nullptr;
        ZVCT::LabColorValue gotLab;
        ZVCT::LabColorValue wantLab;
        // A patch without a usable M2 reading is passed over here and not lost: it is missing from
        // the count, which has to reach 72 below.
        if (!chart->patches()[i].measuredColor(eIlluminationM2, got) || !got || !got->convertToDefaultLab(gotLab))
            continue;
        ASSERT_TRUE(expected[i].measuredColor(eIlluminationM2, want) && want && want->convertToDefaultLab(wantLab));
        worst = std::max(worst, gotLab.deltaE(DeltaE2000, &wantLab));
        ++measured;
    }
    EXPECT_EQ(measured, 72) << "patches with an M2 measurement";
    EXPECT_LT(worst, 0.05) << "worst dE00 against the virtual printer";
    EXPECT_TRUE(waitFor([&run] { return stepBar(run)->getMeasurementButton()->isGreen(); }));
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << boxesOf(run).toStdString();
    run.prompts->boxes.clear();
    windowPicture(run, QStringLiteral("measurement-done"));
}

// The proofing standard's reference of the wedge: the virtual printer's colours of its CMYK values,
// shifted a little, as a reference measured on another day.
void writeReference(const QString& path)
{
    QList<ZVCT::Patch> patches = ReferenceQASettingsModel::wedgePatches(8);
    ASSERT_EQ(patches.size(), 72);
    // The shift makes the reference differ from the proof by a small known amount, sqrt(0.4² +
    // 0.3²) = 0.5 in plain Lab distance, so the verdict has a real difference to judge.
    addPrintersColours(patches, 0.4, -0.3);
    if (::testing::Test::HasFatalFailure())
        return;
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setMeasurementDevice(MeasurementDeviceSpectrel2);
    // Shown again on the reference page, where the next step uses it to prove that the file was
    // really read.
    chart.setPrinterName(QStringLiteral("Proof printer"));
    chart.setPaper(QStringLiteral("Proof paper"));
    chart.setSelectedMeasurementCondition(eIlluminationM0);
    chart.setPatches(patches, QStringLiteral("All"));
    ASSERT_TRUE(writeMeasurementFile(path, chart));
}

void pickTheReference(QARun& run)
{
    ReferenceQASettingsView* page = nextUntil<ReferenceQASettingsView>(run);
    ASSERT_NE(page, nullptr) << "no reference page";
    // The folder depends on the colour space, so the value here has to agree with the one chosen
    // on the landing page, or the page would list another folder.
    const QString folder = WorkspaceUtilities::getReferenceMeasurementsFolder(TestChartColorSpace(1));
    QDir().mkpath(folder);
    writeReference(folder + QStringLiteral("/Proof reference.mxf"));
    if (::testing::Test::HasFatalFailure())
        return;
    // The page lists the folder when it is shown.
    page->hide();
    page->show();
    QComboBox* references = page->form()->_referenceMeasurementComboBox;
    // The entry has to be in the list before it can be chosen, and its text is the bare file name
    // with the extension.
    ASSERT_TRUE(waitFor([references] { return references->findText(QStringLiteral("Proof reference.mxf")) >= 0; }));
    choose(references, QStringLiteral("Proof reference.mxf"));
    ASSERT_TRUE(waitFor([&run] { return stepBar(run)->getPrinterQAReferenceButton()->isGreen(); }))
        << boxesOf(run).toStdString();
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << boxesOf(run).toStdString();
    EXPECT_EQ(page->form()->lblPrinterInformation->text(), QStringLiteral("Proof printer"));
    picture(run, *page, QStringLiteral("printer-qa-e2e-reference-page.png"));
    windowPicture(run, QStringLiteral("reference"));
}

void readTheVerdict(QARun& run)
{
    DataAnalysisView* page = nextUntil<DataAnalysisView>(run);
    ASSERT_NE(page, nullptr) << "no QA page";
    // The labels mean nothing until the analysis has ended, so they are read only after this wait.
    ASSERT_TRUE(waitFor([page] { return page->analysisDone(); })) << boxesOf(run).toStdString();
    ASSERT_NE(page->currentCriteria(), nullptr);
    EXPECT_EQ(page->currentCriteria()->name, QStringLiteral("ISO 12647-7"));
    QStringList verdicts;
    // Either verdict will do: the step proves that one is shown, not which. Hidden labels are left
    // out because their text is not what the user sees.
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->isVisible() && (label->text() == QStringLiteral("PASS") || label->text() == QStringLiteral("FAIL")))
            verdicts << label->text();
    EXPECT_FALSE(verdicts.isEmpty()) << "no PASS or FAIL shown";
    windowPicture(run, QStringLiteral("qa-result"));
}

// The verdict shown keeps what the road measured: Home and closing the window leave without a question.
void leaveAfterTheVerdict(QARun& run)
{
    WorkflowView* bar = stepBar(run);
    ASSERT_NE(bar, nullptr);
    // The count before and after is compared, so boxes left in the list by an earlier step do not
    // matter here.
    const int before = run.prompts->boxes.size();
    EXPECT_TRUE(bar->confirmLeaveWorkflow());
    EXPECT_EQ(run.prompts->boxes.size(), before) << boxesOf(run).toStdString();
}

// The report shown is ticked; the other scan mode, taken on the measurement page, clears the
// wedge's measurements (the page asks first), and the report's tick goes with them.
void theReportTickGoesWithTheWedgesMeasurements(QARun& run)
{
    WorkflowView* bar = stepBar(run);
    ASSERT_NE(bar, nullptr);
    auto* report = bar->findChild<WorkflowButton*>(QStringLiteral("_qaReportButton"));
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isGreen()) << "the report shown is not ticked";
    // The step bar leads straight back to the measurement page, with the report's button kept at
    // hand to watch its tick.
    click(bar->getMeasurementButton());
    ASSERT_TRUE(waitFor([&run] {
        auto* step = qobject_cast<MeasurementWidgetForm*>(run.window->ui._scrollArea->widget());
        return step && step->hostedPage() && step->hostedPage()->isVisible();
    }));
    MeasurementViewBase* page
        = qobject_cast<MeasurementWidgetForm*>(run.window->ui._scrollArea->widget())->hostedPage();
    auto* single = page->findChild<QAbstractButton*>(QStringLiteral("singleScan"));
    auto* dual = page->findChild<QAbstractButton*>(QStringLiteral("dualScan"));
    ASSERT_TRUE(single && dual);
    // Without readings there would be nothing to lose, and the checks after the switch would pass
    // without proving anything.
    ASSERT_TRUE(WorkflowPages::instance().testChartModel->testChartInfo()->hasAnyMeasurement());
    run.prompts->yesTo << QStringLiteral("All measured data will be lost");
    // Whichever mode is not in use is clicked, since clicking the checked one would change nothing
    // and raise no question.
    click(single->isChecked() ? dual : single);
    // Taken back at once, so that a later question with the same words is not agreed to unseen.
    run.prompts->yesTo.clear();
    EXPECT_EQ(run.prompts->agreedTo.size(), 1) << run.prompts->agreedTo.join('\n').toStdString();
    EXPECT_FALSE(WorkflowPages::instance().testChartModel->testChartInfo()->hasAnyMeasurement());
    EXPECT_FALSE(report->isGreen()) << "the report keeps its tick without the wedge's measurements";
    windowPicture(run, QStringLiteral("wedge-cleared"));
}

} // namespace

// Sets up home, edition and prompts before the program starts and keeps them until it has
// returned. The steps run from the hook called once the main window is shown, inside the program's
// own run.
TEST(PrinterQAEndToEnd, ANewUserMeasuresAProofWithTheHandHeldAndJudgesIt)
{
    ProgramRun::FreshHome home;
    ASSERT_TRUE(home.isValid());
    Customization::setInstanceForTests(new PrinterGroupEdition);
    RoadPrompts prompts;
    PromptService::setInstance(&prompts);

    QARun run;
    run.prompts = &prompts;
    // Tells a run that showed its window from one that returned 0 without reaching the hook, in
    // which case no step would have been tested.
    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        run.window = &window;
        // Both watches are made before the first step, so that what the steps add to the logs can
        // be printed if one fails.
        const LogFileWatch log;
        const LogFileWatch measurementLog(QStringLiteral("MeasurementLogger.txt"));
        // The order matters: each step starts on the page and with the data the one before it
        // left, from the chosen wedge to the readings that the last step throws away.
        const std::function<void()> steps[] = {
            [&] { startPrinterQA(run); },
            [&] { chooseTheWedge(run); },
            [&] { layOutTheWedge(run); },
            [&] { measureWithTheHandHeld(run); },
            [&] { pickTheReference(run); },
            [&] { readTheVerdict(run); },
            [&] { leaveAfterTheVerdict(run); },
            [&] { theReportTickGoesWithTheWedgesMeasurements(run); },
        };
        for (const auto& step : steps) {
            step();
            // Only a fatal failure ends the road, as later steps would lack what they build on. A
            // failed EXPECT is noted and the remaining steps still run.
            if (::testing::Test::HasFatalFailure())
                break;
        }
        if (::testing::Test::HasFailure())
            std::cerr << "main log:\n" << log.added().right(6000).toStdString() << "\nmeasurement log:\n"
                      << measurementLog.added().right(6000).toStdString() << std::endl;
        // Reached after a failed step too; without it the program's event loop would go on and
        // runProgram would not return.
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    // The service was given the address of a local object, so it is let go before that object is
    // destroyed at the end of the test.
    PromptService::setInstance(nullptr);
}
