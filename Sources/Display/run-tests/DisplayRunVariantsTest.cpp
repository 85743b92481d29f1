// The instrument variants of the run pages against the simulated instruments: the mode or diffuser
// position each one waits for, the colorimeter's LED patterns and calibration choice, the texts.
#include "InstrumentControllerTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "Customization.h"
#include "DisplayAmbientPageModel.h"
#include "DisplayAmbientPageView.h"
#include "DisplayEntry.h"
#include "DisplayFlarePageModel.h"
#include "DisplayFlarePageView.h"
#include "DisplayInstructionPageModel.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasureTestPatchesView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProjectorAngleFinderPageModel.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplaySelector.h"
#include "Instruments/SimulatorVocabulary.h"
#include "LogFileWatch.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "RunPageTestSupport.h"
#include "VelquorImages.h"
#include "WorkflowModel.h"

namespace {

using namespace ControllerTesting;
using namespace RunPageTesting;

// "PULSE/128" for the long pattern, "FLASH/128" for the short one, "FLASH/2" for two blinks.
std::string lastLed(const SimulatedInstrument& sim)
{
    // The cast is to a reference, so passing an instrument that is not a SimulatedLm3 throws
    // std::bad_cast. Use this helper with the colorimeter only.
    const auto& settings = dynamic_cast<const Instruments::SimulatedLm3&>(sim).ledSettings();
    // With no LED setting yet the result is an empty string, so an early check fails as a plain
    // comparison instead of calling back() on an empty container.
    if (settings.empty())
        return std::string();
    // Only the newest setting counts. Its first and last values are joined: a first value of FLASH
    // and a last value of 2 give "FLASH/2". Earlier patterns go unnoticed, so tests check after
    // each step.
    return settings.back().front().second + "/" + settings.back().back().second;
}

// Gives each test fresh options, workflow type 1 and helpers that plug in one simulated
// instrument. A test calls its helper before it uses lm3() or spectrel(), because the plug and the
// pump are what make the controller available.
class DisplayRunVariantsTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The reset comes before the pointer is taken, so options refers to the instance this test
        // works with and no ticked choice carries over from an earlier test.
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        WorkflowModel::setCurrentWorkflowType(1, -1);
    }
    void TearDown() override
    {
        // The workflow type and the options are static state that outlives the fixture. Both are
        // put back before the base class ends its own part, the reverse of SetUp.
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DisplayProfileOptionsInfo::resetInstance();
        ControllerTest::TearDown();
    }
    // The mode is set before the plug, so the instrument already reports it when the controller
    // first meets it. Later calls to sim.setMode() play the user turning the diffuser.
    SimulatedInstrument& colorimeter(const std::string& mode)
    {
        SimulatedInstrument& sim = instrument("lm3", "/sim/variants-lm3");
        sim.setMode(mode);
        sim.plug();
        pump();
        return sim;
    }
    // Here the mode goes through the controller, not the simulator. That is why the plug and the
    // first pump come before changeMode(); the second pump lets the change take effect before a
    // page is built.
    SimulatedInstrument& spectrophotometer(const std::string& mode)
    {
        SimulatedInstrument& sim = instrument("Spectrel", "/sim/variants-spectrel");
        sim.placeSensor(Instruments::SensorPlacement());
        sim.plug();
        pump();
        spectrel().changeMode(mode);
        pump();
        return sim;
    }
    DisplayProfileOptionsInfo* options = nullptr;
};

TEST_F(DisplayRunVariantsTest, ColorimeterAmbientPageFollowsTheDiffuser)
{
    SimulatedInstrument& sim = colorimeter(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    DisplayAmbientPageModel model(options);
    LM3DisplayAmbientPageView page(&model, "lm3");
    // The controller is tied to the page before the page starts, so that a change of mode made
    // later in the test can reach it.
    listen(lm3(), page);
    std::vector<int> actions;
    recordActions(page, actions);
    page.startPage();
    pump();
    EXPECT_TRUE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_EQ(lastLed(sim), "PULSE/128");
    EXPECT_TRUE(page.contentLabel()->text().contains(QStringLiteral("ambient diffuser is in place")));

    // The diffuser is turned away while the page is open. Next has to close again, which shows
    // that the page follows the mode and does not just check it once at the start.
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    pump();
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_EQ(lastLed(sim), "FLASH/128");

    // The instrument is still in emission mode at this click, so the return to PULSE/128 can only
    // come from leaving the page, not from a corrected diffuser.
    page.indicatorWindow()->previousButton()->click();
    pump();
    EXPECT_EQ(lastLed(sim), "PULSE/128") << "going back restores the slow pulse";
    // One entry in the whole list also proves that neither the start nor the change of mode turned
    // the page by itself.
    EXPECT_EQ(actions, std::vector<int>({ 1 }));
}

TEST_F(DisplayRunVariantsTest, SpectrophotometerAmbientPageAsksForTheAmbientMode)
{
    // Starting in the wrong mode forces the page to request the right one. The test itself never
    // changes the mode after this.
    spectrophotometer(ZevrinDevice::kZVDeviceModeSpotEmission);
    DisplayAmbientPageModel model(options);
    SpectrelDisplayAmbientPageView page(&model, "Spectrel");
    listen(spectrel(), page);
    page.startPage();
    // Nothing is pumped between startPage() and this check, so the page is seen while its request
    // for the mode is still open.
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_TRUE(page.contentLabel()->text().contains(QStringLiteral("Place your Spectrel on your work surface")));
    // Next becoming enabled is the sign that the mode has arrived, so the mode is read only after
    // this wait.
    ASSERT_TRUE(pumpUntil([&page] { return page.indicatorWindow()->nextButton()->isEnabled(); }));
    EXPECT_EQ(spectrel().mode(), ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    page.hidePage();
}

TEST_F(DisplayRunVariantsTest, FlarePagesRequireEmission)
{
    DisplayMeasurementInfo info;
    // Both instruments' texts must begin with this sentence. What follows differs: the
    // colorimeter's speaks of rotating the diffuser, the spectrophotometer's of removing the
    // ambient head.
    const QString pull
        = QStringLiteral("<p>Pull the instrument 12 inches (30cm) away from the surface of your display.");
    {
        // The inner scope ends the colorimeter's page and model before the spectrophotometer's are
        // made under the same names.
        SimulatedInstrument& sim = colorimeter(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
        DisplayFlarePageModel model(options, &info);
        LM3DisplayFlarePageView page(&model, nullptr, "lm3");
        listen(lm3(), page);
        page.startPage();
        pump();
        // The rule is the reverse of the ambient page's: the same ambient mode that opens Next
        // there blocks it here, and the LED patterns swap with it.
        EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
        EXPECT_EQ(lastLed(sim), "FLASH/128");
        EXPECT_TRUE(page.contentLabel()->text().startsWith(pull));
        EXPECT_TRUE(page.contentLabel()->text().contains(QStringLiteral("rotate the ambient diffuser")));
        // The diffuser is turned by hand, so the test has to do it for the colorimeter. The
        // spectrophotometer below reaches emission mode with no such step.
        sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        pump();
        EXPECT_TRUE(page.indicatorWindow()->nextButton()->isEnabled());
        EXPECT_EQ(lastLed(sim), "PULSE/128");
        page.hidePage();
        // The colorimeter is taken away so that only the spectrophotometer is connected for the
        // second half.
        unplugAll();
    }
    spectrophotometer(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    DisplayFlarePageModel model(options, &info);
    SpectrelDisplayFlarePageView page(&model, nullptr, "Spectrel");
    listen(spectrel(), page);
    page.startPage();
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_TRUE(page.contentLabel()->text().startsWith(pull));
    EXPECT_TRUE(page.contentLabel()->text().contains(QStringLiteral("remove the ambient light calibration head")));
    ASSERT_TRUE(pumpUntil([&page] { return page.indicatorWindow()->nextButton()->isEnabled(); }));
    EXPECT_EQ(spectrel().mode(), ZevrinDevice::kZVDeviceModeSpotEmission);
    page.hidePage();
}

TEST_F(DisplayRunVariantsTest, DiffuserInstructionPageWaitsForTheDiffuser)
{
    // The recorder is in place before the page exists, so a message box opened at any point of the
    // run ends up in prompts.boxes.
    RecordingPrompts prompts;
    SimulatedInstrument& sim = colorimeter(ZevrinDevice::kZVDeviceModeSpotEmission);
    DisplayQAReferenceInfo qaReference;
    DisplayInstructionPageModel model(options, &qaReference);
    LM3DisplayInstructionAmbientView page(&model, nullptr, "lm3");
    listen(lm3(), page);
    std::vector<std::pair<int, int>> changes;
    QObject::connect(&page, &DisplayInstructionPageView::sgChangePage,
        [&changes](ePageAction action, eWorkflowType type) { changes.emplace_back(int(action), int(type)); });
    // Emission mode is the wrong state for this page, so it opens on its warning text with Next
    // closed.
    page.showPage(ePageActionNext);
    pump();
    EXPECT_TRUE(prompts.boxes.isEmpty()) << "the run's first page asked for the placement";
    EXPECT_EQ(page.instructionLabel()->text(),
        QStringLiteral("Ambient diffuser is not covering the lens. Please rotate it to cover the lens."));
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_TRUE(page.indicatorWindow()->previousButton()->isEnabled()) << "the way out stays open";
    EXPECT_EQ(lastLed(sim), "FLASH/128");

    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    pump();
    EXPECT_EQ(page.instructionLabel()->text(),
        QStringLiteral("Ambient diffuser is in the correct position. Click Next to proceed."));
    ASSERT_TRUE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_EQ(lastLed(sim), "PULSE/128");
    // Cleared right before the click, so the commands counted below are those the click caused and
    // not the ones from showing the page or turning the diffuser.
    sim.clearReceivedCommands();
    page.indicatorWindow()->nextButton()->click();
    pump();
    // One change with action 0 and workflow type 1, the type chosen in SetUp. A second signal from
    // the same click would make the lists differ.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>({ { 0, 1 } })));
    const std::vector<std::string> sent = describe(sim.receivedCommands());
    // This page only checks the diffuser. The colorimeter's other instruction page does send a
    // Measure when Next is clicked.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Measure"), 0) << "no on-screen test";
}

// The diffuser page comes after the first page of a run that asked for the display's controls: it
// shows its own instruction only and keeps the controls the user ticked there.
TEST_F(DisplayRunVariantsTest, DiffuserPageShowsOnlyItsOwnTexts)
{
    // The suite's edition: the monitor maker's calibrates its monitors in hardware and asks for no
    // controls at all.
    class SuiteEdition : public Customization {
    };
    Customization::setInstanceForTests(new SuiteEdition);
    struct BackToTheTestEdition {
        // The reset sits in a destructor because a failed ASSERT returns from the test at once and
        // would skip a reset at the end. Declared before the page, it also runs after the page is
        // destroyed, so the page keeps its edition for its whole life.
        ~BackToTheTestEdition() { Customization::resetForTests(); }
    } back;
    RecordingPrompts prompts;
    colorimeter(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    // These four flags describe a run that does ask for the controls. Without them the checks for
    // hidden texts and boxes would pass without proving anything, which is why
    // offersDisplaySettings() is asserted first.
    options->performPreCalibration = true;
    options->hasBrightnessControl = true;
    options->hasContrastControl = true;
    options->hasRgbGainControl = true;
    DisplayQAReferenceInfo qaReference;
    DisplayInstructionPageModel model(options, &qaReference);
    LM3DisplayInstructionAmbientView page(&model, nullptr, "lm3");
    listen(lm3(), page);
    ASSERT_TRUE(page.offersDisplaySettings()) << "the run asks for the controls on its first page";
    page.showPage(ePageActionNext);
    pump();
    // Only visible labels with text are collected, since a hidden label may still hold a text that
    // the user never sees.
    QStringList shown;
    for (const QLabel* label : page.indicatorWindow()->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            shown << label->text();
    // This check also guards the loop below: with an empty list the loop would have nothing to
    // look at and would pass.
    EXPECT_TRUE(shown.contains(
        QStringLiteral("Ambient diffuser is in the correct position. Click Next to proceed.")))
        << shown.join(QLatin1Char('|')).toStdString();
    // Each fragment marks a text of the controls' page; "1. " at the start catches a numbered list
    // of steps whatever its wording.
    for (const QString& text : shown) {
        EXPECT_FALSE(text.contains(QStringLiteral("factory reset"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Choose the settings"))) << text.toStdString();
        EXPECT_FALSE(text.startsWith(QStringLiteral("1. "))) << text.toStdString();
    }
    for (const QCheckBox* box : { page.brightnessBox(), page.contrastBox(), page.rgbBox() })
        EXPECT_FALSE(box->isVisible());
    // Hiding the boxes must not write an unticked state back into the options, or the run would
    // lose what was chosen on its first page.
    EXPECT_TRUE(options->hasBrightnessControl && options->hasContrastControl && options->hasRgbGainControl)
        << "the choices of the first page stay";
    page.hidePage();
}

TEST_F(DisplayRunVariantsTest, ColorimeterPatchPageBlinksTwiceAtTheEnd)
{
    RecordingPrompts prompts;
    SimulatedInstrument& sim = colorimeter(ZevrinDevice::kZVDeviceModeSpotEmission);
    DisplayMeasurementInfo info;
    DisplayMeasureTestPatchesModel model(options, &info);
    LM3DisplayMeasureTestPatchesView page(&model, nullptr, "lm3");
    std::vector<bool> done;
    QObject::connect(
        &page, &DisplayMeasureTestPatchesView::sgMeasurementsDone, [&done](bool ok) { done.push_back(ok); });
    // The end of the measurements is reported directly, without showing the page or measuring,
    // with a failed result. The blink is thus checked for a run that stopped early.
    page.onMeasurementsFinished(false, QStringLiteral("stopped"));
    pump();
    EXPECT_EQ(lastLed(sim), "FLASH/2");
    // The failure is passed on once and unchanged.
    EXPECT_EQ(done, std::vector<bool>({ false }));
}

TEST_F(DisplayRunVariantsTest, ColorimeterAngleFinderMeasuresWithTheProjectorCalibration)
{
    SimulatedInstrument& sim = colorimeter(ZevrinDevice::kZVDeviceModeSpotEmission);
    DisplayProjectorAngleFinderPageModel model(options);
    {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        // No controller goes by this name, so the page has nothing to measure with. It must log
        // that and return, and the log watch is opened first to catch the line.
        LM3DisplayProjectorAngleFinderPageView nowhere(&model, "NoSuchInstrument");
        nowhere.show();
        nowhere.onDelayedMeasureNextPatch();
        EXPECT_TRUE(
            log.contains(QStringLiteral("LM3DisplayProjectorAngleFinderPageView:: Could not find Device Controller")));
    }
    LM3DisplayProjectorAngleFinderPageView page(&model, "lm3");
    page.show();
    // Another calibration selected: the page switches, the controller measures afterwards.
    sim.clearReceivedCommands();
    // The slot is called directly, so the test does not depend on the delay that normally comes
    // before it.
    page.onDelayedMeasureNextPatch();
    pump();
    std::vector<std::string> sent = describe(sim.receivedCommands());
    ASSERT_FALSE(sent.empty());
    // The order matters: a reading taken before the calibration is switched would use the wrong
    // one. The count of one below also rules out a second Measure sent by the page itself.
    EXPECT_EQ(sent.front(), "SetAttribute Calibration_InternalKey=Generic Type 22");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Measure"), 1) << "sent by the controller, after the choice";
    EXPECT_EQ(lm3().internalCalibrationKey(), "Generic Type 22");
    // Already on it, in any letter case: measured at once.
    sim.setAttribute("Calibration_InternalKey", Instruments::SimValue::ofText("generic type 22"));
    // The controller has to learn of the new key before the next measurement, and the command list
    // is cleared only after that.
    pump();
    sim.clearReceivedCommands();
    page.onDelayedMeasureNextPatch();
    pump();
    sent = describe(sim.receivedCommands());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Measure"), 1);
    // rfind() with position 0 is a test for the prefix, so a calibration command is found whatever
    // value it sets. None may be sent: "generic type 22" counts as equal to "Generic Type 22".
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                  [](const std::string& c) { return c.rfind("SetAttribute Calibration_InternalKey", 0) == 0; }),
        0);
    page.hide();
}

TEST_F(DisplayRunVariantsTest, ColorimeterInstructionPageFollowsTheDiffuser)
{
    RecordingPrompts prompts;
    SimulatedInstrument& sim = colorimeter(ZevrinDevice::kZVDeviceModeSpotEmission);
    DisplayQAReferenceInfo qaReference;
    DisplayInstructionPageModel model(options, &qaReference);
    LM3DisplayInstructionPageView page(&model, nullptr, "lm3");
    listen(lm3(), page);
    page.showPage(ePageActionNext);
    pump();
    // Asserted, not just expected, because the next check reads the first box.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(
        QStringLiteral("For best results, please be sure the measurement device is resting flat on the display. Then "
                       "click \"OK\" to continue.")))
        << prompts.boxes[0].text.toStdString();
    EXPECT_TRUE(page.indicatorWindow()->nextButton()->isEnabled()) << "the answer OK enables Next";
    EXPECT_EQ(lastLed(sim), "PULSE/128");
    EXPECT_TRUE(page.instructionLabel()->text().contains(QStringLiteral("Please hang the device")));

    // Turning the diffuser over the lens replaces the placement text with a warning and changes
    // the LED pattern, though the prompt was already answered.
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    pump();
    EXPECT_EQ(page.instructionLabel()->text(),
        QStringLiteral("Ambient diffuser is covering the lens. Please rotate to the rear position."));
    EXPECT_EQ(lastLed(sim), "FLASH/128");
    EXPECT_EQ(page.indicatorWindow()->height(), 250);
    page.hidePage();

    // The diffuser still covers the lens, so only the workflow type differs. Type 1 asks for the
    // rear position, type 2 for the projector position; the text is chosen anew in showPage() and
    // needs no pump.
    WorkflowModel::setCurrentWorkflowType(2, -1);
    page.showPage(ePageActionNext);
    EXPECT_EQ(page.instructionLabel()->text(),
        QStringLiteral("Ambient diffuser is covering the lens. Please rotate to projector measurement position."));
    page.hidePage();
}

TEST_F(DisplayRunVariantsTest, ColorimeterMeasuresWithTheDisplaysCalibration)
{
    RecordingPrompts prompts;
    SimulatedInstrument& sim = colorimeter(ZevrinDevice::kZVDeviceModeSpotEmission);
    // The selector is shared by the whole program, so it is emptied first. The list is then filled
    // before currentIndex is set to 0, so the index points at a real entry.
    DisplaySelector::resetForTests();
    DisplayEntry entry;
    entry.name = QStringLiteral("Run Display");
    entry.displayId = 0;
    // This technology type is the calibration key the page must ask the instrument for after Next
    // is clicked.
    entry.technologyType = QStringLiteral("Generic LCD");
    DisplaySelector::getInstance()->setDisplays({ entry });
    DisplaySelector::getInstance()->currentIndex = 0;
    DisplayQAReferenceInfo qaReference;
    DisplayInstructionPageModel model(options, &qaReference);
    LM3DisplayInstructionPageView page(&model, nullptr, "lm3");
    listen(lm3(), page);
    page.showPage(ePageActionNext);
    pump();
    // Another calibration selected: the display's is chosen first, and the controller measures.
    sim.clearReceivedCommands();
    page.indicatorWindow()->nextButton()->click();
    // The Measure follows at some later turn of the event loop, so the received commands are read
    // again on each try until one appears or the limit of 5000 runs out.
    ASSERT_TRUE(runUntil(
        &pumpUntil,
        [&sim] {
            const std::vector<std::string> sent = describe(sim.receivedCommands());
            return std::count(sent.begin(), sent.end(), "Measure") > 0;
        },
        5000));
    std::vector<std::string> sent = describe(sim.receivedCommands());
    // The wait above has shown that the list is not empty, so front() has an element to return.
    EXPECT_EQ(sent.front(), "SetAttribute Calibration_InternalKey=Generic LCD");
    EXPECT_EQ(lm3().internalCalibrationKey(), "Generic LCD");
    page.hidePage();
    // The same calibration in other letters: measured at once.
    sim.setAttribute("Calibration_InternalKey", Instruments::SimValue::ofText("generic lcd"));
    pump();
    page.showPage(ePageActionNext);
    pump();
    // Showing the page again can send commands of its own, so the list is cleared after that and
    // before the click.
    sim.clearReceivedCommands();
    page.indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil(
        &pumpUntil,
        [&sim] {
            const std::vector<std::string> sent = describe(sim.receivedCommands());
            return std::count(sent.begin(), sent.end(), "Measure") > 0;
        },
        5000));
    sent = describe(sim.receivedCommands());
    // The stored key "generic lcd" differs from the display's "Generic LCD" in case only. A
    // comparison that minded case would send a needless switch and fail here.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                  [](const std::string& c) { return c.rfind("SetAttribute Calibration_InternalKey", 0) == 0; }),
        0);
    page.hidePage();
    // Takes "Run Display" out of the shared selector. TearDown does not do this, as no other test
    // here fills the selector.
    DisplaySelector::resetForTests();
}

TEST_F(DisplayRunVariantsTest, SpectrophotometerInstructionPageAsksForEmission)
{
    spectrophotometer(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    DisplayQAReferenceInfo qaReference;
    DisplayInstructionPageModel model(options, &qaReference);
    SpectrelDisplayInstructionPageView page(&model, nullptr, "Spectrel");
    listen(spectrel(), page);
    page.showPage(ePageActionNext);
    // Checked before anything is pumped, while the instrument is still in the ambient mode it was
    // given above.
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
    ASSERT_TRUE(pumpUntil([&page] { return page.indicatorWindow()->nextButton()->isEnabled(); }));
    EXPECT_EQ(spectrel().mode(), ZevrinDevice::kZVDeviceModeSpotEmission);
    // A picture that fails to load leaves a null pixmap and an empty label without an error, so it
    // has to be asked for.
    EXPECT_FALSE(page.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    page.hidePage();
}

TEST(DisplayRunPictures, TheInstrumentPicturesOfTheRunLoad)
{
    // A QPixmap needs a running GUI application, and this test has no fixture to provide one. The
    // images are made available next, before the first ":/" path is opened.
    application();
    ensureVelquorImages();
    const char* const names[] = {
        ":/deviceimages/LM3/LM3-AmbientMode_sm.png",
        ":/deviceimages/LM3/LM3-AmbientMeasurement_sm.png",
        ":/deviceimages/LM3/LM3-FlareMeasure_sm.png",
        ":/deviceimages/LM3/LM3-DisplayMeasure01_sm.png",
        ":/deviceimages/LM3/LM3-ProjectorScreen_sm.png",
        ":/deviceimages/LM3/LM3-ProjectorMeasure01_sm.png",
        ":/deviceimages/SpectrelGen2/Spl_AmbientLight_sm.png",
        ":/deviceimages/SpectrelGen2/Spl-FlareMeasure_sm.png",
        ":/deviceimages/SpectrelGen2/Spl_ProjectorScreen_sm.png",
        ":/deviceimages/SpectrelGen2/Spl_DisplaySetup_sm.png",
        ":/deviceimages/q5PLuminationAmbient_sm.png",
        ":/deviceimages/Spectrel-FlareMeasure_sm.png",
    };
    // A missing resource gives a null pixmap, not an exception. EXPECT lets the loop go on, so one
    // run names every picture that is missing.
    for (const char* name : names)
        EXPECT_FALSE(QPixmap(QLatin1String(name)).isNull()) << name;
    // The placement pictures sit at the edition's colorimeter root.
    for (const char* file :
        { "LM3-MonitorCal_place_sm.png", "LM3-DisplayMeasure01_sm.png", "LM3-MeasureResting01_sm.png" })
        EXPECT_FALSE(QPixmap(Customization::getInstance()->getColorimeterImageRoot() + QLatin1String(file)).isNull())
            << file;
}

} // namespace
