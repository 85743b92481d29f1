// The instruction page: titles by workflow, the display settings choices, and the test that the
// instrument looks at the screen, against the real controller of a simulated spectrophotometer.
#include "InstrumentControllerTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <type_traits>

#include "Customization.h"
#include "DeviceProfileRecord.h"
#include "DeviceProfileRecordManager.h"
#include "DisplayAmbientPageModel.h"
#include "DisplayAmbientPageView.h"
#include "DisplayContrastClipTestModel.h"
#include "DisplayContrastClipTestView.h"
#include "DisplayDDCPageModel.h"
#include "DisplayDDCPageView.h"
#include "DisplayFlarePageModel.h"
#include "DisplayFlarePageView.h"
#include "DisplayInstructionPageModel.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMaxContrastPageModel.h"
#include "DisplayMaxContrastPageView.h"
#include "DisplayMeasurePatchesUtility.h"
#include "DisplayMeasurePreCalContrastModel.h"
#include "DisplayMeasurePreCalContrastView.h"
#include "DisplayMeasureQAPatchesModel.h"
#include "DisplayMeasureQAPatchesView.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasureTestPatchesView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProjectorAngleFinderPageModel.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayRunEnd.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityPageModel.h"
#include "DisplayUniformityPageView.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "PreCalConstrastModel.h"
#include "RunPageTestSupport.h"
#include "ScreenPatchesPainter.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

using namespace ControllerTesting;
using namespace RunPageTesting;

// An edition whose display runs do not default to hardware calibration.
class SoftwareCalibrationEdition : public Customization {
public:
    // DisplaySettingsChoices installs this edition because the settings choices stay hidden while
    // the edition's default is hardware calibration.
    bool isHardwareCalibrationDefault() const override { return false; }
};

// One page change as plain integers, so a test can compare a whole list with literals. In the
// tests below { 0, 1 } is what a positive verdict sends and { 1, 1 } what going back sends; the
// second number is the workflow type that SetUp chooses.
struct Change {
    int action;
    int type;
    bool operator==(const Change& other) const { return action == other.action && type == other.type; }
};

// Appends every change the page signals, in order, so a list of one entry also proves that nothing
// was signalled twice. The vector is held by reference and has to outlive the last signal of the
// page.
void changesOf(DisplayInstructionPageView& page, std::vector<Change>& into)
{
    QObject::connect(&page, &DisplayInstructionPageView::sgChangePage, [&into](ePageAction action, eWorkflowType type) {
        into.push_back({ int(action), int(type) });
    });
}

// Each test starts from fresh display options, workflow type 1 and a plugged, calibrated
// spectrophotometer in emission mode. The options and the workflow type are global state, so
// TearDown puts them back for the tests that follow.
class DisplayInstructionPageViewTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The reset comes before the pointer is fetched, so options points to the fresh instance
        // and not to one an earlier test has filled in.
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        options->displayName = QStringLiteral("Instruction Display");
        // The tests that build Change lists rely on this 1: it comes back as the type of each page
        // change.
        WorkflowModel::setCurrentWorkflowType(1, -1);
        SimulatedInstrument& made = instrument("Spectrel", "/sim/instruction-spectrel");
        // The sensor is placed before the plug goes in, and the pump after it lets the controller
        // take up the instrument before spectrel() is used.
        made.placeSensor(Instruments::SensorPlacement());
        made.plug();
        pump();
        // The instruction page takes readings in emission mode and ignores them in ambient mode,
        // so without this mode the readings fed by the tests could count for nothing.
        spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        made.setCalibrationStatus(1);
        pump();
        // Step 3 is neither 0 nor 6, the two steps the tests send to stand for an instrument gone
        // or failed.
        spectrel().setCurrentStep(3, false);
        sim = &made;
    }
    void TearDown() override
    {
        // The white points are static and would carry over from a test that measured white into
        // the next one.
        ZVCT::XYZColorValue::resetWhitePointsForTests();
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DisplayProfileOptionsInfo::resetInstance();
        // The base class is taken down last, after the display state built on top of it has been
        // put back.
        ControllerTest::TearDown();
    }
    // Not owned: it is the singleton's instance, valid from SetUp until TearDown resets it. Tests
    // change it directly to steer the pages.
    DisplayProfileOptionsInfo* options = nullptr;
    DisplayQAReferenceInfo qaReference;
    SimulatedInstrument* sim = nullptr;
    // The pages get the address of this painter. As a member of the fixture it outlives the pages,
    // which are locals of the test bodies.
    ScreenPatchesPainter shared;
};

// Black and then white, fed by hand; the page's own timers find no instrument of that name.
TEST_F(DisplayInstructionPageViewTest, DeviceOnScreenVerdict)
{
    // A luminance of -1 means that the option keeps the value set at the top of the loop, because
    // the test failed or because recording was switched off.
    struct Case {
        const char* name;
        double black;
        double white;
        bool recordLuminance;
        bool onScreen;
        int luminance;
    };
    // The difference has to exceed 10: 10.5 - 0.5 is exactly 10, with both values exact in binary,
    // and fails, while 120.7 - 0.2 = 120.5 passes. The luminance is kept as a whole number cut
    // down, 120 and not the 121 that rounding 120.7 would give.
    const Case cases[] = {
        { "difference of exactly 10", 0.5, 10.5, true, false, -1 },
        { "clearly brighter", 0.2, 120.7, true, true, 120 },
        { "uniformity run keeps the luminance", 0.2, 120.7, false, true, -1 },
    };
    for (const Case& c : cases) {
        // The options outlive a single case. Without this line the 120 stored by the second case
        // would still be there in the third, which expects -1.
        options->measuredWhiteLuminance = -1;
        DisplayInstructionPageModel model(options, &qaReference);
        SpectrelDisplayInstructionPageView page(&model, &shared, "NoSuchInstrument");
        // Set before the page is shown, so that it holds for the whole test of the screen.
        page.setRecordLuminance(c.recordLuminance);
        std::vector<Change> changes;
        changesOf(page, changes);
        page.showPage(ePageActionNext);
        EXPECT_FALSE(page.warningLabel()->isVisible()) << c.name;
        // Next starts the test instead of leaving the page: the picture makes way for the black
        // patch, and Next is disabled so that a second click cannot start another test on top of
        // this one.
        page.indicatorWindow()->nextButton()->click();
        EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled()) << c.name;
        EXPECT_FALSE(page.pictureLabel()->isVisible()) << c.name;
        EXPECT_EQ(page.patchColor(), QColor(Qt::black)) << c.name;
        // The black reading alone gives no verdict. It moves the page on to the white patch, which
        // is why the colour is checked between the two readings.
        page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ c.black, -1, false, {} }));
        EXPECT_EQ(page.patchColor(), QColor(Qt::white)) << c.name;
        // The second reading brings the verdict within the call itself, so the checks below need
        // no pump.
        page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ c.white, -1, false, {} }));
        EXPECT_EQ(options->measuredWhiteLuminance, c.luminance) << c.name;
        // A positive verdict hides the page and sends one change. A negative one sends nothing and
        // leaves the page open with its warning and picture, and with Next enabled for another
        // try.
        if (c.onScreen) {
            EXPECT_EQ(changes, std::vector<Change>({ { 0, 1 } })) << c.name;
            EXPECT_FALSE(page.isVisible()) << c.name;
            continue;
        }
        EXPECT_TRUE(changes.empty()) << c.name;
        EXPECT_TRUE(page.isVisible()) << c.name;
        EXPECT_TRUE(page.warningLabel()->isVisible()) << c.name;
        EXPECT_TRUE(page.pictureLabel()->isVisible()) << c.name;
        EXPECT_TRUE(page.indicatorWindow()->nextButton()->isEnabled()) << c.name;
        // A fixed size keeps the saved picture the same from run to run, whatever size the layout
        // would choose.
        page.resize(640, 400);
        EXPECT_TRUE(saveArtifact(page, QStringLiteral("instruction-page-not-detected.png")));
    }
}

// Two readings that must not count: one before Next has started a test, and one taken in ambient
// mode during a test. Neither may advance the patches or signal a change; the controller's step 6
// then ends the wait.
TEST_F(DisplayInstructionPageViewTest, ReadingsOutsideTheTestOrEmissionAreIgnored)
{
    DisplayInstructionPageModel model(options, &qaReference);
    SpectrelDisplayInstructionPageView page(&model, &shared, "NoSuchInstrument");
    std::vector<Change> changes;
    changesOf(page, changes);
    page.showPage(ePageActionNext);
    // Before Next: the instrument's own button.
    page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ 0.2, -1, false, {} }));
    // The patch list stays empty until Next is clicked, so an empty list shows that the early
    // reading started nothing.
    EXPECT_TRUE(model.testPatches().isEmpty());

    // The mode is changed and pumped through before Next, so the controller is already in ambient
    // mode when the test begins and the reading arrives.
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    pump();
    page.indicatorWindow()->nextButton()->click();
    page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ 0.2, -1, false, {} }));
    // Index 0 is still the first patch; an accepted reading would have moved the test on to the
    // second.
    EXPECT_EQ(model.currentIndex(), 0) << "a reading in ambient mode is ignored";
    EXPECT_TRUE(changes.empty());
    // Previous is disabled while the test awaits a reading, but a failed step from the controller
    // has to get the page closed all the same.
    EXPECT_FALSE(page.indicatorWindow()->previousButton()->isEnabled()) << "the test waits";
    page.deviceControllerDidChangeStep(&spectrel(), 6);
    EXPECT_EQ(changes, std::vector<Change>({ { 1, 1 } }));
    EXPECT_FALSE(page.isVisible());
}

// The title, picture and instruction all follow the workflow type, yet not in step with each
// other: 2 and 12 share the projector instruction, while only 2 expects the projector picture.
TEST_F(DisplayInstructionPageViewTest, TitlesByWorkflow)
{
    DisplayMeasurePatchesUtility* utility = DisplayMeasurePatchesUtility::getInstance();
    struct Case {
        int type;
        QString title;
        bool projectorPicture;
        QString instruction;
    };
    const Case cases[] = {
        { 1, QStringLiteral("Profile My Display"), false,
            QStringLiteral("Please hang the device at the center of the display and press Next.") },
        { 2, QStringLiteral("Profile My Projector"), true,
            QStringLiteral("Please target the center of the projected image and press Next.") },
        { 10, QStringLiteral("Check My Display"), false,
            QStringLiteral("Please hang the device at the center of the display and press Next.") },
        { 12, QStringLiteral("Check My Projector"), false,
            QStringLiteral("Please target the center of the projected image and press Next.") },
    };
    for (const Case& c : cases) {
        // The type is global, so it is set before the model and the page are built, and both see
        // the type of this case. TearDown sets it back to 0.
        WorkflowModel::setCurrentWorkflowType(c.type, -1);
        DisplayInstructionPageModel model(options, &qaReference);
        SpectrelDisplayInstructionPageView page(&model, &shared, "Spectrel");
        QString title;
        QPixmap picture;
        // The title and the picture are read from signals, so the listeners are connected before
        // showPage; connected later, they would miss what is sent while the page is being shown.
        QObject::connect(page.indicatorWindow(), &MonitorCalibrationIndicatorWindow::setTitleSignal,
            [&title](const QString& t) { title = t; });
        QObject::connect(page.indicatorWindow(), &MonitorCalibrationIndicatorWindow::setImageSignal,
            [&picture](const QPixmap& p) { picture = p; });
        page.showPage(ePageActionNext);
        EXPECT_EQ(title, c.title) << c.type;
        const QPixmap expected = c.projectorPicture ? utility->projectorImage() : utility->monitorImage();
        // QPixmap has no comparison of its own, so both pictures are turned into images, which
        // compare by content.
        EXPECT_EQ(picture.toImage(), expected.toImage()) << c.type;
        EXPECT_EQ(page.instructionLabel()->text(), c.instruction) << c.type;
        EXPECT_FALSE(page.settingsWidget()->isVisible()) << c.type;
        page.hidePage();
    }
}

// The choices appear when pre-calibration is on, the edition does not default to hardware
// calibration and the display is not an Apple one. The test starts with the edition in the way,
// then lifts that, and at the end sets the Apple flag.
TEST_F(DisplayInstructionPageViewTest, DisplaySettingsChoices)
{
    // Pre-calibration is switched on before the first page, so that the hardware edition is the
    // reason the choices are missing there.
    options->performPreCalibration = true;
    {
        // This build's edition calibrates by hardware: no choices.
        DisplayInstructionPageModel model(options, &qaReference);
        SpectrelDisplayInstructionPageView page(&model, &shared, "Spectrel");
        page.showPage(ePageActionNext);
        EXPECT_FALSE(page.settingsWidget()->isVisible());
        page.hidePage();
    }
    Customization::setInstanceForTests(new SoftwareCalibrationEdition);
    // A failed ASSERT returns from the test at once, and this destructor still puts the edition
    // back. It is declared before the model and the page, so it runs after both are destroyed and
    // they never outlive the edition they were built under.
    struct EditionBack {
        ~EditionBack() { Customization::resetForTests(); }
    } editionBack;

    DisplayInstructionPageModel model(options, &qaReference);
    // With the toggles below, each control gets its own history: contrast goes from on to off, the
    // RGB gains from off to on, and brightness stays on. Two boxes wired to each other's flag
    // would therefore show up.
    model.setContrastAdjustable(true);
    model.setRGBGainsAdjustable(false);
    model.setBrightnessAdjustable(true);
    // Writes the flags to the display's stored record, which the boxes are expected to show once
    // the page is open.
    model.saveDisplayControls();
    SpectrelDisplayInstructionPageView page(&model, &shared, "Spectrel");
    page.showPage(ePageActionNext);
    ASSERT_TRUE(page.settingsWidget()->isVisible());
    EXPECT_TRUE(page.settingsInstructionsWidget()->isVisible());
    // The instruction becomes a numbered step only when the settings are shown with it;
    // TitlesByWorkflow expects the same text without a number.
    EXPECT_TRUE(page.instructionLabel()->text().startsWith(QStringLiteral("1. ")));
    EXPECT_TRUE(page.contrastBox()->isChecked()) << "the record's flags";
    EXPECT_FALSE(page.rgbBox()->isChecked());
    EXPECT_TRUE(page.brightnessBox()->isChecked());
    page.resize(640, 500);
    EXPECT_TRUE(saveArtifact(page, QStringLiteral("instruction-page-settings.png")));

    // No save is called after the toggles, so the record can only hold the new values if the
    // boxes' own handlers wrote them.
    page.rgbBox()->setChecked(true);
    page.contrastBox()->setChecked(false);
    // The record is looked up by the display name that SetUp gave the options, not through the
    // model, so the check sees what was stored and not just what the model holds.
    const DeviceProfileRecord record
        = DeviceProfileRecordManager::instance()->deviceRecord(0, QStringLiteral("Instruction Display"));
    EXPECT_TRUE(record.rgbGains) << "saved on every toggle";
    EXPECT_FALSE(record.contrast);
    EXPECT_TRUE(record.brightness);
    page.hidePage();

    // A second showing adds nothing twice.
    page.showPage(ePageActionNext);
    // Building the boxes again on each showing would make this 6 instead of 3.
    EXPECT_EQ(page.settingsWidget()->findChildren<QCheckBox*>().size(), 3);
    page.hidePage();

    // An Apple display: no choices, and its brightness control stays.
    options->isAppleDisplay = true;
    // The same page and model are used again, so this also shows that the choices are decided at
    // each showing and not once in the constructor.
    page.showPage(ePageActionNext);
    EXPECT_FALSE(page.settingsWidget()->isVisible());
    EXPECT_TRUE(model.isBrightnessAdjustable());
    EXPECT_FALSE(model.isContrastAdjustable());
    // The RGB gains were switched on by the box above, so false here proves that the showing
    // cleared them. Contrast was already off.
    EXPECT_FALSE(model.isRGBGainsAdjustable());
    page.hidePage();
}

// The whole test with the simulated instrument: exactly two measure commands, then a verdict.
TEST_F(DisplayInstructionPageViewTest, TwoMeasureCommandsPerTest)
{
    DisplayInstructionPageModel model(options, &qaReference);
    SpectrelDisplayInstructionPageView page(&model, &shared, "Spectrel");
    // Joins the page to the real controller, so readings arrive from the simulated instrument; the
    // tests above call the page's handler by hand.
    listen(spectrel(), page);
    int verdicts = 0;
    // Counts verdicts of either kind: the test is about how many commands and verdicts there are,
    // not about what the simulated screen looks like.
    QObject::connect(&model, &DisplayInstructionPageModel::sgDeviceOnScreen, [&verdicts](bool) { ++verdicts; });
    page.showPage(ePageActionNext);
    // Plugging in and showing the page may already have sent commands. Clearing just before the
    // click leaves only those the test itself causes.
    sim->clearReceivedCommands();
    page.indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil(
        &pumpUntil, [&verdicts] { return verdicts > 0; }, 10000));
    // The condition is never true, so this runs for its full time and its result is not needed.
    // Without the wait, a third measure command sent shortly after the verdict would go unnoticed.
    runUntil(
        &pumpUntil, [] { return false; }, 400); // nothing further is sent
    const std::vector<std::string> sent = describe(sim->receivedCommands());
    // One command for the black patch and one for the white.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Measure"), 2);
    EXPECT_EQ(verdicts, 1);
    page.hidePage();
}

// Losing the instrument ends the run as Previous; a mode change does not.
TEST_F(DisplayInstructionPageViewTest, InstrumentLossGoesBack)
{
    RecordingPrompts prompts; // the colorimeter's placement question
    DisplayInstructionPageModel model(options, &qaReference);
    LM3DisplayInstructionPageView page(&model, &shared, "NoSuchInstrument");
    std::vector<Change> changes;
    changesOf(page, changes);
    for (int step : { 0, 6 }) {
        page.showPage(ePageActionNext);
        page.deviceControllerDidChangeStep(&spectrel(), step);
        EXPECT_FALSE(page.isVisible()) << step;
    }
    page.showPage(ePageActionNext);
    // Step 0 with no controller must not count as a loss, although the same step from a real
    // controller closed the page in the loop above.
    page.deviceControllerDidChangeStep(nullptr, 0);
    page.onDeviceModeChanged(&spectrel(), ZevrinDevice::kZVDeviceModeSpotEmission);
    EXPECT_TRUE(page.isVisible()) << "a mode change does not leave the page";
    // The two entries are those of the loop; neither the call without a controller nor the mode
    // change may add a third.
    EXPECT_EQ(changes, std::vector<Change>({ { 1, 1 }, { 1, 1 } }));
    page.hidePage();
}

// Every full-screen page of a run, closed with the program's window, ends the run its own way out
// (Previous, or Cancel where that is the way out) exactly once; a page already gone ends nothing.
TEST_F(DisplayInstructionPageViewTest, ClosingAShownPageEndsTheRun)
{
    RecordingPrompts prompts; // the colorimeter's placement question
    DisplayMeasurementInfo record;
    DisplayUniformityInfo uniformity;
    // The grid is built before the uniformity case makes its model, which works on the cells of
    // this record.
    uniformity.setGridKind(0);
    uniformity.buildGrid(1);
    // Members are destroyed in reverse order, so the page goes before the model it points to. The
    // shared pointer to QObject still deletes the model as the class it was made with.
    struct Made {
        std::shared_ptr<QObject> model;
        std::unique_ptr<BaseDeviceView> page;
    };
    QStringList ends;
    const auto previous = [&ends](ePageAction action) {
        ends << (action == ePageActionPrevious ? QStringLiteral("previous") : QStringLiteral("next"));
    };
    // Adapts the recorder to pages whose signal also carries a workflow type, which does not
    // matter here.
    const auto typedPrevious = [previous](ePageAction action, eWorkflowType) { previous(action); };
    struct Case {
        const char* name;
        // A function and not a finished page, so each page is built only when its case runs and no
        // two of them are open together.
        std::function<Made()> make;
        QString end;
    };
    const std::vector<Case> cases = {
        { "instruction",
            [&] {
                auto model = std::make_shared<DisplayInstructionPageModel>(options, &qaReference);
                auto page = std::make_unique<LM3DisplayInstructionPageView>(model.get(), &shared, "NoSuchInstrument");
                QObject::connect(page.get(), &DisplayInstructionPageView::sgChangePage, typedPrevious);
                page->showPage(ePageActionNext);
                return Made { model, std::move(page) };
            },
            QStringLiteral("previous") },
        { "ambient",
            [&] {
                auto model = std::make_shared<DisplayAmbientPageModel>(options);
                auto page = std::make_unique<SpectrelDisplayAmbientPageView>(model.get(), "NoSuchInstrument");
                QObject::connect(page.get(), &BaseDeviceView::sgChangePage, previous);
                return Made { model, std::move(page) };
            },
            QStringLiteral("previous") },
        { "flare",
            [&] {
                auto model = std::make_shared<DisplayFlarePageModel>(options, &record);
                auto page = std::make_unique<SpectrelDisplayFlarePageView>(model.get(), &shared, "NoSuchInstrument");
                QObject::connect(page.get(), &BaseDeviceView::sgChangePage, previous);
                return Made { model, std::move(page) };
            },
            QStringLiteral("previous") },
        { "hardware calibration",
            [&] {
                auto model = std::make_shared<DisplayDDCPageModel>(options);
                auto page = std::make_unique<DisplayDDCPageView>(model.get(), nullptr);
                QObject::connect(page.get(), &BaseDeviceView::sgChangePage, previous);
                return Made { model, std::move(page) };
            },
            QStringLiteral("previous") },
        { "angle finder",
            [&] {
                auto model = std::make_shared<DisplayProjectorAngleFinderPageModel>(options);
                auto page = std::make_unique<DisplayProjectorAngleFinderPageView>(model.get(), "NoSuchInstrument");
                QObject::connect(page.get(), &BaseDeviceView::sgChangePage, previous);
                return Made { model, std::move(page) };
            },
            QStringLiteral("previous") },
        { "uniformity, measuring a cell",
            [&] {
                auto model = std::make_shared<DisplayUniformityPageModel>(&uniformity);
                auto page = std::make_unique<LM3DisplayUniformityPageView>(model.get(), nullptr, std::string());
                // The class offers more than one sgChangePage, so the overload with the workflow
                // type has to be picked by name.
                QObject::connect(page.get(),
                    QOverload<ePageAction, eWorkflowType>::of(&DisplayUniformityPageView::sgChangePage), typedPrevious);
                page->showPage(ePageActionNext);
                // Previous here would only step back a cell; closing still ends the run.
                QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
                // sendEvent returns only after the page has handled the key, so the first cell is
                // already being measured when the page is handed over to be closed.
                QApplication::sendEvent(page.get(), &space);
                return Made { model, std::move(page) };
            },
            QStringLiteral("previous") },
        { "profiling patches",
            [&] {
                auto model = std::make_shared<DisplayMeasureTestPatchesModel>(options, &record);
                auto page
                    = std::make_unique<LM3DisplayMeasureTestPatchesView>(model.get(), nullptr, "NoSuchInstrument");
                // This page reports its end by a result and not by a page action, so being closed
                // shows up as false, written done:0.
                QObject::connect(page.get(), &DisplayMeasureTestPatchesView::sgMeasurementsDone,
                    [&ends](bool ok) { ends << (ok ? QStringLiteral("done:1") : QStringLiteral("done:0")); });
                return Made { model, std::move(page) };
            },
            QStringLiteral("done:0") },
    };
    for (const Case& c : cases) {
        // Cleared before the page is made, so a signal sent while it is being built or shown would
        // count as a second end.
        ends.clear();
        Made made = c.make();
        // Pages that their maker has not shown are shown plainly here, without startPage or
        // showPage.
        if (!made.page->isVisible())
            made.page->show();
        EXPECT_TRUE(made.page->close()) << c.name;
        EXPECT_FALSE(made.page->isVisible()) << c.name;
        // Lets queued events through before the count, so that an end signalled late is caught as
        // well.
        pump();
        EXPECT_EQ(ends, QStringList { c.end }) << c.name << ": " << ends.join(' ').toStdString();
        // Qt sends a close event even to a hidden widget, so the page itself has to remember that
        // it has already ended the run.
        made.page->close();
        EXPECT_EQ(ends.size(), 1) << c.name << ": a page already gone ends nothing";
        made.page.reset();
    }
}

// Every page a user can leave a run by, left by its Previous (or its Cancel where it has none) and
// by Escape: the run ends as the user's cancel, not as a failed step. A Previous that only steps
// back inside the page notes nothing, and a Previous given while a reading is awaited is noted at
// once and carried out when the reading comes. The instrument lost (gone or failed) under any of
// them ends the run as the instrument lost. Whichever way, the page and its buttons are gone when
// the run hears of its end, since the end puts the display back, which takes a while.
TEST_F(DisplayInstructionPageViewTest, EveryWayAUserLeavesAPageEndsTheRunAsTheirCancel)
{
    RecordingPrompts prompts; // the colorimeter's placement question
    DisplayMeasurementInfo record;
    DisplayUniformityInfo uniformity;
    uniformity.setGridKind(0);
    uniformity.buildGrid(1);
    // Shared by the contrast cases. It is declared before the pages are made, so it outlives the
    // models that hold its address.
    PreCalConstrastModel contrastCalculator;
    // The contrast pages show themselves for a pre-calibration of a contrast that has not passed.
    const auto adjustContrast = [this] {
        // Set anew for each case, because the options are shared and an earlier contrast page may
        // have changed them.
        options->performPreCalibration = true;
        options->hasContrastControl = true;
        options->contrastClipTestPassed = false;
    };
    struct Made {
        std::shared_ptr<QObject> model;
        std::unique_ptr<BaseDeviceView> page;
        // Not owned; it belongs to the page and must not be used once the page has been reset.
        QAbstractButton* previous = nullptr; // the Previous, or the Cancel of a page without one
    };
    QStringList ends;
    // The windows still shown when the page told the run it ends.
    QStringList standing;
    // Called from inside the page's signal, so it sees the screen at the very moment the run hears
    // of its end. Looking after the event loop has run would miss a window that was hidden too
    // late. The class names go into the failure message.
    const auto noteStanding = [&standing] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                standing << QString::fromLatin1(window->metaObject()->className());
    };
    const auto previous = [&ends, noteStanding](ePageAction action) {
        noteStanding();
        ends << (action == ePageActionPrevious ? QStringLiteral("previous") : QStringLiteral("next"));
    };
    const auto typedPrevious = [previous](ePageAction action, eWorkflowType) { previous(action); };
    const auto done = [&ends, noteStanding](bool ok) {
        noteStanding();
        ends << (ok ? QStringLiteral("done:1") : QStringLiteral("done:0"));
    };
    // Lost: the instrument gone (step 0); failed: its controller's failed step (6).
    enum class By { Previous, Escape, Lost, Failed };
    struct Case {
        const char* name;
        std::function<Made()> make;
        By by;
        QString end; // what the page tells the run
        eRunEnd why; // how the run ends
        bool afterReading = false; // the page waits for the awaited reading before it goes
    };
    // The pointer passed in is null and never read; only its type counts. Stripped of the pointer,
    // it names the page class, so one maker serves the colorimeter, diffuser and spectrophotometer
    // instruction pages.
    const auto instruction = [&](auto* tag) {
        using Page = std::remove_pointer_t<decltype(tag)>;
        return [&] {
            auto model = std::make_shared<DisplayInstructionPageModel>(options, &qaReference);
            auto page = std::make_unique<Page>(model.get(), &shared, "NoSuchInstrument");
            QObject::connect(page.get(), &DisplayInstructionPageView::sgChangePage, typedPrevious);
            page->showPage(ePageActionNext);
            // The button is fetched in a statement of its own: the braces below are evaluated from
            // left to right, so by the third value the page pointer would have been moved away and
            // be null.
            QAbstractButton* button = page->indicatorWindow()->previousButton();
            return Made { model, std::move(page), button };
        };
    };
    const auto ambient = [&] {
        auto model = std::make_shared<DisplayAmbientPageModel>(options);
        auto page = std::make_unique<LM3DisplayAmbientPageView>(model.get(), "NoSuchInstrument");
        QObject::connect(page.get(), &BaseDeviceView::sgChangePage, previous);
        page->startPage();
        QAbstractButton* button = page->indicatorWindow()->previousButton();
        return Made { model, std::move(page), button };
    };
    const auto flare = [&] {
        auto model = std::make_shared<DisplayFlarePageModel>(options, &record);
        auto page = std::make_unique<SpectrelDisplayFlarePageView>(model.get(), &shared, "NoSuchInstrument");
        QObject::connect(page.get(), &BaseDeviceView::sgChangePage, previous);
        page->startPage();
        QAbstractButton* button = page->indicatorWindow()->previousButton();
        return Made { model, std::move(page), button };
    };
    const auto maxContrast = [&] {
        // The options have to ask for a contrast adjustment before the page is shown, or it would
        // not appear and the visibility check in the loop would stop the test.
        adjustContrast();
        auto model = std::make_shared<DisplayMaxContrastPageModel>(options);
        auto page = std::make_unique<DisplayMaxContrastPageView>(model.get(), &shared);
        QObject::connect(page.get(), &BaseDeviceView::sgChangePage, previous);
        page->showPage(ePageActionNext);
        QAbstractButton* button = page->indicatorWindow()->previousButton();
        return Made { model, std::move(page), button };
    };
    const auto clipTest = [&] {
        adjustContrast();
        auto model = std::make_shared<DisplayContrastClipTestModel>(options, &contrastCalculator);
        auto page = std::make_unique<DisplayContrastClipTestView>(model.get(), &shared, "NoSuchInstrument");
        QObject::connect(page.get(), &BaseDeviceView::sgChangePage, previous);
        page->showPage(ePageActionNext);
        QAbstractButton* button = page->indicatorWindow()->previousButton();
        return Made { model, std::move(page), button };
    };
    const auto preCalibration = [&] {
        adjustContrast();
        auto model = std::make_shared<DisplayMeasurePreCalContrastModel>(options, &contrastCalculator);
        auto page = std::make_unique<DisplayMeasurePreCalContrastView>(model.get(), nullptr, "NoSuchInstrument");
        QObject::connect(page.get(), &BaseDeviceView::sgChangePage, previous);
        page->showPage(ePageActionNext);
        QAbstractButton* button = page->indicatorWindow()->previousButton();
        return Made { model, std::move(page), button };
    };
    const auto angleFinder = [&] {
        auto model = std::make_shared<DisplayProjectorAngleFinderPageModel>(options);
        auto page = std::make_unique<DisplayProjectorAngleFinderPageView>(model.get(), "NoSuchInstrument");
        QObject::connect(page.get(), &BaseDeviceView::sgChangePage, previous);
        page->show();
        // This page has no Previous, so its Cancel takes that place and is clicked in the cases
        // marked By::Previous.
        QAbstractButton* button = page->cancelButton();
        return Made { model, std::move(page), button };
    };
    const auto patches = [&] {
        auto model = std::make_shared<DisplayMeasureTestPatchesModel>(options, &record);
        auto page = std::make_unique<LM3DisplayMeasureTestPatchesView>(model.get(), nullptr, "NoSuchInstrument");
        QObject::connect(page.get(), &DisplayMeasureTestPatchesView::sgMeasurementsDone, done);
        page->show();
        QAbstractButton* button = page->cancelButton();
        return Made { model, std::move(page), button };
    };
    const auto qaPatches = [&] {
        auto model = std::make_shared<DisplayMeasureQAPatchesModel>(&qaReference);
        auto page = std::make_unique<DisplayMeasureQAPatchesView>(model.get(), nullptr, "NoSuchInstrument");
        QObject::connect(page.get(), &DisplayMeasureQAPatchesView::sgMeasurementsDone, done);
        page->startPage();
        QAbstractButton* button = page->cancelButton();
        return Made { model, std::move(page), button };
    };
    // The cell number is captured by value because the parameter is gone by the time the returned
    // maker runs. With 0 the page is left waiting before its first cell; with 1 a single Space and
    // its readings bring it to wait on the second.
    const auto uniformityAt = [&](int cell) {
        return [&, cell] {
            auto model = std::make_shared<DisplayUniformityPageModel>(&uniformity);
            auto page = std::make_unique<LM3DisplayUniformityPageView>(model.get(), nullptr, std::string());
            QObject::connect(page.get(),
                QOverload<ePageAction, eWorkflowType>::of(&DisplayUniformityPageView::sgChangePage), typedPrevious);
            page->showPage(ePageActionNext);
            for (int i = 0; i < cell; ++i) {
                QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
                QApplication::sendEvent(page.get(), &space);
                // The cell's levels measured, the page waits on the next cell.
                ReadingParts parts;
                parts.Y = 100;
                // The limit of 20 readings keeps a page that never finishes its cell from looping
                // for ever; the check after the loop then reports it.
                for (int level = 0; level < 20 && page->isMeasuring(); ++level)
                    page->deviceControllerDidReceiveMeasurement(nullptr, one(parts));
                EXPECT_FALSE(page->isMeasuring());
            }
            QAbstractButton* button = page->indicatorWindow()->previousButton();
            return Made { model, std::move(page), button };
        };
    };
    const QString back = QStringLiteral("previous");
    const QString unmeasured = QStringLiteral("done:0");
    // An empty end means that the page has to stay open and signal nothing. It goes with
    // StepFailed, because that is what take(false) gives when no reason was noted: Previous on the
    // second uniformity cell expects no signal, a visible page and StepFailed.
    const std::vector<Case> cases = {
        { "colorimeter instruction, Previous", instruction((LM3DisplayInstructionPageView*)nullptr), By::Previous, back,
            eRunEnd::Cancelled },
        { "colorimeter instruction, Escape", instruction((LM3DisplayInstructionPageView*)nullptr), By::Escape, back,
            eRunEnd::Cancelled },
        { "colorimeter diffuser instruction, Previous", instruction((LM3DisplayInstructionAmbientView*)nullptr),
            By::Previous, back, eRunEnd::Cancelled },
        { "colorimeter diffuser instruction, Escape", instruction((LM3DisplayInstructionAmbientView*)nullptr),
            By::Escape, back, eRunEnd::Cancelled },
        { "spectrophotometer instruction, Previous", instruction((SpectrelDisplayInstructionPageView*)nullptr),
            By::Previous, back, eRunEnd::Cancelled },
        { "spectrophotometer instruction, Escape", instruction((SpectrelDisplayInstructionPageView*)nullptr),
            By::Escape, back, eRunEnd::Cancelled },
        { "ambient, Previous", ambient, By::Previous, back, eRunEnd::Cancelled },
        { "ambient, Escape", ambient, By::Escape, back, eRunEnd::Cancelled },
        { "flare, Previous", flare, By::Previous, back, eRunEnd::Cancelled },
        { "flare, Escape", flare, By::Escape, back, eRunEnd::Cancelled },
        { "maximum contrast, Previous", maxContrast, By::Previous, back, eRunEnd::Cancelled },
        { "maximum contrast, Escape", maxContrast, By::Escape, back, eRunEnd::Cancelled },
        { "contrast clip test, Previous", clipTest, By::Previous, back, eRunEnd::Cancelled, true },
        { "contrast clip test, Escape", clipTest, By::Escape, back, eRunEnd::Cancelled, true },
        { "pre-calibration loop, Previous", preCalibration, By::Previous, back, eRunEnd::Cancelled, true },
        { "pre-calibration loop, Escape", preCalibration, By::Escape, back, eRunEnd::Cancelled, true },
        { "projector angle finder, Cancel", angleFinder, By::Previous, back, eRunEnd::Cancelled },
        { "projector angle finder, Escape", angleFinder, By::Escape, back, eRunEnd::Cancelled },
        { "profiling patches, Cancel", patches, By::Previous, unmeasured, eRunEnd::Cancelled },
        { "profiling patches, Escape", patches, By::Escape, unmeasured, eRunEnd::Cancelled },
        { "QA patches, Cancel", qaPatches, By::Previous, unmeasured, eRunEnd::Cancelled },
        { "QA patches, Escape", qaPatches, By::Escape, unmeasured, eRunEnd::Cancelled },
        { "uniformity, first cell, Previous", uniformityAt(0), By::Previous, back, eRunEnd::Cancelled },
        { "uniformity, first cell, Escape", uniformityAt(0), By::Escape, back, eRunEnd::Cancelled },
        // Previous on a later cell goes back a cell: the run goes on, nothing is noted.
        { "uniformity, second cell, Previous", uniformityAt(1), By::Previous, QString(), eRunEnd::StepFailed },
        { "uniformity, second cell, Escape", uniformityAt(1), By::Escape, back, eRunEnd::Cancelled },
        { "colorimeter instruction, lost", instruction((LM3DisplayInstructionPageView*)nullptr), By::Lost, back,
            eRunEnd::InstrumentLost },
        { "colorimeter instruction, failed", instruction((LM3DisplayInstructionPageView*)nullptr), By::Failed, back,
            eRunEnd::InstrumentLost },
        { "colorimeter diffuser instruction, lost", instruction((LM3DisplayInstructionAmbientView*)nullptr), By::Lost,
            back, eRunEnd::InstrumentLost },
        { "spectrophotometer instruction, failed", instruction((SpectrelDisplayInstructionPageView*)nullptr),
            By::Failed, back, eRunEnd::InstrumentLost },
        { "ambient, lost", ambient, By::Lost, back, eRunEnd::InstrumentLost },
        { "flare, lost", flare, By::Lost, back, eRunEnd::InstrumentLost },
        // The page measures nothing: it stays, and nothing is noted.
        { "maximum contrast, lost", maxContrast, By::Lost, QString(), eRunEnd::StepFailed },
        { "contrast clip test, lost", clipTest, By::Lost, back, eRunEnd::InstrumentLost },
        { "pre-calibration loop, failed", preCalibration, By::Failed, back, eRunEnd::InstrumentLost },
        { "projector angle finder, lost", angleFinder, By::Lost, back, eRunEnd::InstrumentLost },
        { "profiling patches, lost", patches, By::Lost, unmeasured, eRunEnd::InstrumentLost },
        { "QA patches, lost", qaPatches, By::Lost, unmeasured, eRunEnd::InstrumentLost },
        { "uniformity, second cell, lost", uniformityAt(1), By::Lost, back, eRunEnd::InstrumentLost },
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure below, including one inside a maker, where the
        // checks carry no name.
        SCOPED_TRACE(c.name);
        ends.clear();
        // The noted reason is global. One left over from the case before would be taken for this
        // one's.
        DisplayRunEnd::reset();
        Made made = c.make();
        ASSERT_TRUE(made.page->isVisible());
        // Emptied only after the page is up, so that it holds just the windows seen when this
        // case's way out is taken.
        standing.clear();
        if (c.by == By::Previous) {
            ASSERT_TRUE(made.previous && made.previous->isEnabled());
            made.previous->click();
        } else if (c.by == By::Escape) {
            QTest::keyClick(made.page.get(), Qt::Key_Escape);
        } else {
            // As the instrument page factory hands the controller's step on.
            ZevrinDevice::IDeviceControllerListener* listener = made.page.get();
            // Enters through the listener interface and not the page's own handler that the other
            // tests call, so the path from the interface to the page is covered too. Step 0 stands
            // for gone and 6 for failed.
            listener->stepDidChange(&spectrel(), c.by == By::Lost ? 0 : 6);
        }
        // Applies to the contrast clip test and the pre-calibration loop when the user leaves
        // them. When the instrument is lost they must end without this reading, since none will
        // come.
        if (c.afterReading) {
            EXPECT_TRUE(ends.isEmpty()) << "the awaited reading comes first";
            EXPECT_TRUE(DisplayRunEnd::isNoted()) << "the user's cancel is noted at once";
            ReadingParts parts;
            parts.Y = 100;
            made.page->deviceControllerDidReceiveMeasurement(&spectrel(), one(parts));
        }
        pump();
        EXPECT_EQ(ends, c.end.isEmpty() ? QStringList() : QStringList { c.end }) << ends.join(' ').toStdString();
        // A page is still visible exactly when no end was expected of it.
        EXPECT_EQ(made.page->isVisible(), c.end.isEmpty());
        EXPECT_TRUE(standing.isEmpty()) << "shown as the run ended: " << standing.join(' ').toStdString();
        // Taken after the page has signalled. The argument false stands for a run that did not
        // succeed, and a noted cancel or loss has to win over the plain failed step.
        EXPECT_EQ(DisplayRunEnd::take(false), c.why);
        // A page that rightly stayed open is hidden and not closed, because closing a shown page
        // would itself end the run.
        if (made.page->isVisible())
            made.page->hide();
        // The page is destroyed while its model, the records and the prompts are still there, and
        // before the next case makes its own.
        made.page.reset();
    }
}

} // namespace
