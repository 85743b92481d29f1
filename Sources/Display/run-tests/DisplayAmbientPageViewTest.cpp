// The ambient light page against the real controllers of simulated instruments: one reading in the
// ambient mode, its illuminance into the options, and the run goes on.
#include "InstrumentControllerTestSupport.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "DisplayAmbientPageModel.h"
#include "DisplayAmbientPageView.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayRunEnd.h"
#include "LogFileWatch.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "RunPageTestSupport.h"
#include "WorkflowModel.h"

namespace {

using namespace ControllerTesting;
using namespace RunPageTesting;

// The pages write their result into the options singleton, and the tests read it back from there.
// The fixture therefore renews the options and sets the workflow type around each test.
class DisplayAmbientPageViewTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The pointer is fetched after the reset, since one taken earlier would refer to the
        // previous instance. Fresh options hold an ambientLux of -1, which the test of ignored
        // readings relies on.
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        WorkflowModel::setCurrentWorkflowType(1, -1);
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DisplayProfileOptionsInfo::resetInstance();
        ControllerTest::TearDown();
    }
    // The spectrophotometer on the bus in the given mode.
    SimulatedInstrument& spectrelIn(const std::string& mode)
    {
        // The first pump lets the controller take up the plugged instrument before its mode is
        // changed, and the second lets the change arrive. When this returns, the controller
        // already reports the given mode.
        SimulatedInstrument& sim = instrument("Spectrel", "/sim/ambient-spectrel");
        sim.placeSensor(Instruments::SensorPlacement());
        sim.plug();
        pump();
        spectrel().changeMode(mode);
        pump();
        return sim;
    }
    DisplayProfileOptionsInfo* options = nullptr;
};

TEST_F(DisplayAmbientPageViewTest, IlluminanceOfTheReading)
{
    spectrelIn(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    ASSERT_EQ(spectrel().mode(), ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    // With stored false, the reading has no usable illuminance and the earlier value must survive.
    // If LUX has several values the first one counts: { 80.0, 1.0 } stores 80.
    struct Case {
        const char* name;
        ReadingParts reading;
        bool stored;
        double lux; // when stored; otherwise the earlier value stays
    };
    const Case cases[] = {
        { "LUX wins over the spectrum", { -1, -1, true, { { "LUX", { 312.5 } } } }, true, 312.5 },
        { "LUX alone", { 10.0, -1, false, { { "LUX", { 80.0, 1.0 } } } }, true, 80.0 },
        { "LUX of exactly -1 is undefined", { 10.0, -1, false, { { "LUX", { -1.0 } } } }, false, 0 },
        { "LUX without values falls back to nothing", { 10.0, -1, false, { { "LUX", {} } } }, false, 0 },
        { "neither LUX nor spectrum", { 10.0, -1, false, {} }, false, 0 },
    };
    for (const Case& c : cases) {
        // 42 is none of the expected results, so a value left alone can be told from one that was
        // written.
        options->ambientLux = 42.0;
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        DisplayAmbientPageModel model(options);
        SpectrelDisplayAmbientPageView page(&model, "Spectrel");
        std::vector<int> actions;
        recordActions(page, actions);
        page.startPage();
        page.deviceControllerDidReceiveMeasurement(&spectrel(), one(c.reading));
        // Action 0 is the way on and action 1 the way back. Even a reading without illuminance
        // moves the run on, exactly once.
        EXPECT_EQ(actions, std::vector<int>({ 0 })) << c.name << ": the run goes on either way";
        EXPECT_FALSE(page.isVisible()) << c.name;
        if (c.stored) {
            EXPECT_DOUBLE_EQ(options->ambientLux, c.lux) << c.name;
        } else {
            EXPECT_DOUBLE_EQ(options->ambientLux, 42.0) << c.name;
            EXPECT_TRUE(log.contains(QStringLiteral("Data measurement data not contain any LUX data"))) << c.name;
        }
    }
    // A spectrum alone gives the engine's illuminance of it.
    DisplayAmbientPageModel model(options);
    SpectrelDisplayAmbientPageView page(&model, "Spectrel");
    // Set back to -1, so that a positive value can only come from the spectrum: this reading has
    // no LUX entry.
    options->ambientLux = -1;
    page.startPage();
    page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ -1, -1, true, {} }));
    EXPECT_GT(options->ambientLux, 0.0);
}

TEST_F(DisplayAmbientPageViewTest, ReadingsOutsideTheAmbientModeAreIgnored)
{
    spectrelIn(ZevrinDevice::kZVDeviceModeSpotEmission);
    DisplayAmbientPageModel model(options);
    // The page is the colorimeter's while the readings come from the spectrophotometer, so it is
    // the mode of the controller passed in that counts.
    LM3DisplayAmbientPageView page(&model, "lm3"); // any page: the reading's controller decides
    std::vector<int> actions;
    recordActions(page, actions);
    page.startPage();
    // A controller in emission mode, no controller at all and an empty list: none of them may
    // store a value, record an action or close the page.
    page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ -1, -1, false, { { "LUX", { 5.0 } } } }));
    page.deviceControllerDidReceiveMeasurement(nullptr, one({ -1, -1, false, { { "LUX", { 5.0 } } } }));
    page.deviceControllerDidReceiveMeasurement(&spectrel(), {});
    EXPECT_TRUE(actions.empty());
    EXPECT_DOUBLE_EQ(options->ambientLux, -1.0);
    EXPECT_TRUE(page.isVisible());
    page.hidePage();
}

// Next or any key but Escape sends the measure command; the simulated reading ends the page.
TEST_F(DisplayAmbientPageViewTest, AnyKeyMeasuresAndTheReadingEndsThePage)
{
    SimulatedInstrument& sim = spectrelIn(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    // The instrument's state is prepared before the page starts, as Next has to be enabled from
    // the beginning. Step 3 is also one that leaves the page open, whereas 0 and 6 send it back.
    sim.setCalibrationStatus(1);
    pump();
    spectrel().setCurrentStep(3, false);
    DisplayAmbientPageModel model(options);
    SpectrelDisplayAmbientPageView page(&model, "Spectrel");
    // Here the page is registered with the controller, so the reading travels the whole way from
    // the simulator. Most of the other tests call the page's callbacks directly.
    listen(spectrel(), page);
    std::vector<int> actions;
    recordActions(page, actions);
    page.startPage();
    page.resize(640, 400);
    EXPECT_TRUE(saveArtifact(page, QStringLiteral("ambient-page.png")));
    EXPECT_TRUE(page.pictureLabel()->isVisible());
    EXPECT_TRUE(page.indicatorWindow()->nextButton()->isEnabled());
    // Forgets the commands of the setup, so that a Measure found below was caused by the key
    // press.
    sim.clearReceivedCommands();

    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // sendEvent() delivers at once, so the disabled buttons and the hidden picture can be checked
    // before the reading arrives. With both buttons disabled, no second measurement or step back
    // can be clicked meanwhile.
    QApplication::sendEvent(&page, &space);
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_FALSE(page.indicatorWindow()->previousButton()->isEnabled());
    EXPECT_FALSE(page.pictureLabel()->isVisible());
    ASSERT_TRUE(pumpUntil([&actions] { return !actions.empty(); }));
    const std::vector<std::string> sent = describe(sim.receivedCommands());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "Measure"), sent.end());
    EXPECT_EQ(actions, std::vector<int>({ 0 }));
    EXPECT_FALSE(page.isVisible());
}

TEST_F(DisplayAmbientPageViewTest, PreviousAndInstrumentLossGoBack)
{
    spectrelIn(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    DisplayAmbientPageModel model(options);
    SpectrelDisplayAmbientPageView page(&model, "Spectrel");
    std::vector<int> actions;
    recordActions(page, actions);
    // The reason for the end of a run is kept outside the page, so one left over from earlier is
    // cleared first.
    DisplayRunEnd::reset();
    // Either step closes the page and records action 1, so the page has to be started anew for
    // each.
    for (int step : { 0, 6 }) {
        page.startPage();
        page.deviceControllerDidChangeStep(&spectrel(), step);
        EXPECT_FALSE(page.isVisible()) << step;
    }
    EXPECT_EQ(DisplayRunEnd::take(false), eRunEnd::StepFailed) << "the instrument's step is no choice of the user's";
    page.startPage();
    // Neither call may close the page: step 3 is no loss, and a step without a controller is
    // ignored. The three actions below are thus step 0, step 6 and the click.
    page.deviceControllerDidChangeStep(&spectrel(), 3);
    page.deviceControllerDidChangeStep(nullptr, 0);
    EXPECT_TRUE(page.isVisible());
    page.indicatorWindow()->previousButton()->click();
    EXPECT_EQ(actions, std::vector<int>({ 1, 1, 1 }));
    // The user's Previous ends the run as a cancel, not as a failed step.
    EXPECT_EQ(DisplayRunEnd::take(false), eRunEnd::Cancelled);
    // Escape is the way out of the full-screen page, as Previous.
    page.startPage();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Unlike Space, which measures, Escape takes the way of Previous: a fourth action 1 and a
    // cancelled run.
    QApplication::sendEvent(&page, &escape);
    EXPECT_EQ(actions, std::vector<int>({ 1, 1, 1, 1 }));
    EXPECT_EQ(DisplayRunEnd::take(false), eRunEnd::Cancelled);
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(page.isVisible());
}

// The colorimeter's diffuser is turned by hand: Next waits for the ambient mode.
TEST_F(DisplayAmbientPageViewTest, ColorimeterNextFollowsItsMode)
{
    SimulatedInstrument& sim = instrument("lm3", "/sim/ambient-lm3");
    sim.plug();
    pump();
    DisplayAmbientPageModel model(options);
    LM3DisplayAmbientPageView page(&model, "lm3");
    // The mode is set and pumped before the page starts, because Next must be disabled from the
    // first moment.
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    pump();
    page.startPage();
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_FALSE(page.contentLabel()->text().isEmpty());
    // The simulator itself stays in emission mode. Only the page is told of the ambient mode, so
    // the button has to follow the mode in the call.
    page.onDeviceModeChanged(&lm3(), ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    EXPECT_TRUE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_TRUE(page.isVisible()) << "a mode change does not leave the page";
    page.hidePage();
}

} // namespace
