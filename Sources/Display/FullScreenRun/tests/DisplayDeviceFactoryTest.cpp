// The instrument page factory against the simulated instruments on the in-process hub: which page
// class serves the chosen instrument, when it is made, and where the instruments' calls go.
#include "InstrumentControllerTestSupport.h"

#include <QPointer>

#include <memory>

#include "BaseDisplayController.h"
#include "DeviceSettings.h"
#include "DisplayDDCPageModel.h"
#include "DisplayDDCPageView.h"
#include "DisplayDeviceFactory.h"
#include "DisplayUniformityPageView.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMaxContrastPageView.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasureTestPatchesView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayUniformityInfo.h"
#include "DisplayWhitePointView.h"
#include "LogFileWatch.h"
#include "OrdvaneCustomization.h"
#include "RunPageTestSupport.h"
#include "WorkflowModel.h"

namespace {

using namespace ControllerTesting;
using namespace RunPageTesting;

// A display controller that hears the instrument, as the hardware calibration does.
class ListeningController : public BaseDisplayController {
public:
    ListeningController()
        : BaseDisplayController(DisplayProfileOptionsInfo::getInstance())
    {
    }
    // The attach succeeds and the calibration does nothing, so this controller reports no end of
    // its own: the test that uses it looks only at where the instrument's calls go.
    bool attach() override { return true; }
    void startCalibration() override { }
    // Keeps the number of measurements and not their values, so one measurement is recorded as
    // "measurements:1".
    void deviceControllerDidReceiveMeasurement(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& measurements) override
    {
        calls.push_back("measurements:" + std::to_string(measurements.size()));
    }
    std::vector<std::string> calls;
};

// Hands the same controller to whichever model asks. The controller is not owned and must outlive
// the time this edition is installed.
class ControllerEdition : public OrdvaneCustomization {
public:
    explicit ControllerEdition(BaseDisplayController* controller)
        : m_controller(controller)
    {
    }
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return m_controller; }

private:
    BaseDisplayController* m_controller;
};

// Every forwarded call lands here.
class RecordingPage : public QObject, public SpectrelListener { };

// Opens two doors for the tests: setCurrentPage() becomes public, and listener() gives the side on
// which the instruments call in. Through it a test can play an instrument's steps without plugging
// anything in.
class ExposedFactory : public DisplayDeviceFactory {
public:
    using DisplayDeviceFactory::DisplayDeviceFactory;
    using DisplayDeviceFactory::setCurrentPage;
    ZevrinDevice::SpectrelDeviceControllerListener& listener() { return *this; }
};

class DisplayDeviceFactoryTest : public ControllerTest {
protected:
    // The order counts: the chosen instrument and the workflow type are in place before the
    // factory is built. Setting the default instrument later, even to the same one, makes the
    // factory drop pages.
    void SetUp() override
    {
        ControllerTest::SetUp();
        DeviceSettings::resetForTests();
        DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
        DisplayProfileOptionsInfo::resetInstance();
        WorkflowModel::setCurrentWorkflowType(1, -1);
        // The model factory is given the addresses of the fixture's own info objects, which
        // therefore have to live longer than it does.
        models = std::make_unique<DisplayModelFactory>(
            DisplayProfileOptionsInfo::getInstance(), &measurement, &qaReference, &uniformity);
        factory = std::make_unique<ExposedFactory>(models.get());
    }
    // The page factory was built on the models and goes first. The patches model is deleted by
    // hand while the model factory is still there to hand it out. The workflow type is static
    // state, so it is put back to 0 for whichever test runs next.
    void TearDown() override
    {
        factory.reset();
        delete models->getMeasureTestPatchesModel();
        models.reset();
        WorkflowModel::setCurrentWorkflowType(0, -1);
        ControllerTest::TearDown();
    }

    // Gives the simulated instrument a path made from its name, "/sim/factory-lm3" for "lm3", and
    // runs the pending events so that the caller can look at the factory straight away.
    void plugIn(const std::string& name)
    {
        SimulatedInstrument& sim = instrument(name, "/sim/factory-" + name);
        sim.plug();
        pump();
    }

    // Declared ahead of the two factories because members are destroyed in reverse order: the info
    // objects are then still alive when the factories go.
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    std::unique_ptr<DisplayModelFactory> models;
    std::unique_ptr<ExposedFactory> factory;
};

TEST_F(DisplayDeviceFactoryTest, PagesAreMadeOnceTheChosenInstrumentIsAttached)
{
    // Without the chosen instrument the getter gives null and also leaves no current page behind.
    EXPECT_EQ(factory->getInstructionPageView(), nullptr);
    EXPECT_EQ(factory->currentPage(), nullptr);
    plugIn("lm3");
    ASSERT_TRUE(factory->connectedControllers().contains(&lm3()));
    DisplayInstructionPageView* page = factory->getInstructionPageView();
    ASSERT_TRUE(qobject_cast<LM3DisplayInstructionPageView*>(page));
    EXPECT_EQ(page->deviceName(), "lm3");
    // Asking again must give the same object, since the page is kept and not built anew on each
    // call.
    EXPECT_EQ(factory->getInstructionPageView(), page);
    EXPECT_EQ(factory->currentPage(), page);
    // The page heard that its instrument is ready and began its measuring sequence.
    pump();
    EXPECT_EQ(lm3().currentStep(), 3);
    EXPECT_TRUE(qobject_cast<LM3DisplayMeasureTestPatchesView*>(factory->getMeasureTestPatchesView()));
}

// Plays the steps by hand. A step above 0 puts the controller on the list, step 0 takes it off,
// and repeated steps must not add it twice: after 1, 1 and 3 it is still there once.
TEST_F(DisplayDeviceFactoryTest, TheConnectedListFollowsTheSteps)
{
    factory->listener().stepDidChange(&lm3(), 1);
    factory->listener().stepDidChange(&lm3(), 1);
    factory->listener().stepDidChange(&lm3(), 3);
    EXPECT_EQ(factory->connectedControllers().count(&lm3()), 1);
    EXPECT_TRUE(factory->getInstructionPageView());
    factory->listener().stepDidChange(&lm3(), 0);
    EXPECT_FALSE(factory->connectedControllers().contains(&lm3()));
    // A page was made a moment ago, yet the getter gives null again: the instrument has to be
    // attached at the time of asking, not just when the page was first built.
    EXPECT_EQ(factory->getInstructionPageView(), nullptr);
}

// Both instruments are attached here, so the default set in DeviceSettings alone decides. The same
// getters that give LM3 classes for "lm3" must give the others for "Spectrel".
TEST_F(DisplayDeviceFactoryTest, TheChosenKindDecidesThePageClass)
{
    factory->listener().stepDidChange(&lm3(), 1);
    factory->listener().stepDidChange(&spectrel(), 1);
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    DisplayInstructionPageView* page = factory->getInstructionPageView();
    EXPECT_TRUE(qobject_cast<SpectrelDisplayInstructionPageView*>(page));
    EXPECT_EQ(page->deviceName(), "Spectrel");
    DisplayMeasureTestPatchesView* patches = factory->getMeasureTestPatchesView();
    ASSERT_TRUE(patches);
    // The spectrophotometer gets a patches page that is not the LM3 variant, so the cast has to
    // fail.
    EXPECT_FALSE(qobject_cast<LM3DisplayMeasureTestPatchesView*>(patches));
    // No diffuser page for the spectrophotometer; the current page stays.
    EXPECT_EQ(factory->getDiffuserInstructionView(), nullptr);
    EXPECT_EQ(factory->currentPage(), patches);
}

TEST_F(DisplayDeviceFactoryTest, TheDiffuserPageServesTheColorimeterInDisplayProfiling)
{
    factory->listener().stepDidChange(&lm3(), 1);
    // Types 1 and 3 get the diffuser page and type 2 does not, with the same colorimeter attached
    // throughout.
    for (int type : { 1, 3 }) {
        WorkflowModel::setCurrentWorkflowType(type, -1);
        DisplayInstructionPageView* page = factory->getDiffuserInstructionView();
        EXPECT_TRUE(qobject_cast<LM3DisplayInstructionAmbientView*>(page)) << type;
        EXPECT_EQ(factory->currentPage(), page);
    }
    // Makes a known page current first, so that the refused request below can be seen to leave it
    // in place.
    QObject* before = factory->getInstructionPageView();
    WorkflowModel::setCurrentWorkflowType(2, -1);
    EXPECT_EQ(factory->getDiffuserInstructionView(), nullptr);
    EXPECT_EQ(factory->currentPage(), before);
}

TEST_F(DisplayDeviceFactoryTest, ContrastAndHardwareCalibrationPagesNeedAnInstrument)
{
    EXPECT_EQ(factory->getMaxContrastPageView(), nullptr);
    EXPECT_EQ(factory->getDDCPageView(), nullptr);
    // The default is still "lm3" while only the spectrophotometer is attached. That is enough for
    // the contrast page but not for the instruction page, which insists on the chosen instrument.
    factory->listener().stepDidChange(&spectrel(), 1);
    // Any attached instrument will do, even one that is not the chosen one.
    EXPECT_TRUE(factory->getMaxContrastPageView());
    EXPECT_EQ(factory->getInstructionPageView(), nullptr);
}

TEST_F(DisplayDeviceFactoryTest, AfterTheHardwareCalibrationPageTheControllerHearsTheInstrument)
{
    ListeningController controller;
    // Installed before the hardware-calibration page is asked for, because the page's model gets
    // its controller from the edition.
    Customization::setInstanceForTests(new ControllerEdition(&controller));
    factory->listener().stepDidChange(&lm3(), 1);
    DisplayDDCPageView* page = factory->getDDCPageView();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->model()->displayController(), &controller);
    // The current page is the controller and not the view just returned, so a measurement sent by
    // the instrument ends up in controller.calls.
    EXPECT_EQ(factory->currentPage(), &controller);
    factory->listener().didReceiveMeasurements(&lm3(), one({ 10.0, -1, false, {} }));
    EXPECT_EQ(controller.calls, std::vector<std::string>({ "measurements:1" }));
    EXPECT_EQ(factory->getDDCPageView(), page);
    // The edition points to a controller on this function's stack and has to be replaced before
    // that goes out of scope.
    Customization::resetForTests();
}

TEST_F(DisplayDeviceFactoryTest, ForwardsTheInstrumentsCallsToTheCurrentPage)
{
    RecordingPage page;
    factory->setCurrentPage(&page);
    ZevrinDevice::SpectrelDeviceControllerListener& to = factory->listener();
    // Ten calls go in and eight entries are expected: attributesDidChange and deviceStateDidChange
    // leave none. The last call comes from the other instrument and still arrives, so forwarding
    // does not depend on the sender.
    to.stepDidChange(&lm3(), 4);
    to.didReceiveMeasurements(&lm3(), one({ 10.0, -1, false, {} }));
    to.calibrationDidBegin(&lm3());
    to.calibrationDidFinish(&lm3(), 1, 7);
    to.modeDidChange(&lm3(), "SpotEmission");
    to.calibrationStatusDidChange(&lm3(), 2);
    to.didFail(&lm3(), -1021);
    to.attributesDidChange(&lm3(), { { "a", "b" } });
    to.deviceStateDidChange(&lm3());
    to.measurementDidBegin(&spectrel(), true);
    EXPECT_EQ(page.calls,
        std::vector<std::string>({ "step:4", "measurements:1", "calibrationDidBegin", "calibrationDidFinish:1:7",
            "modeDidChange:SpotEmission", "calibrationStatusDidChange:2", "didFail:-1021", "measurementDidBegin:1" }));
    // With no current page a call is dropped without a crash, and the count stays at eight.
    factory->clearCurrentPage();
    to.didFail(&lm3(), 1);
    EXPECT_EQ(page.calls.size(), 8u);
}

TEST_F(DisplayDeviceFactoryTest, AChangedDefaultInstrumentLetsTheSharedPagesGo)
{
    factory->listener().stepDidChange(&lm3(), 1);
    // Guarded pointers, because the change below deletes one of these pages and keeps the other; a
    // deleted page shows as null instead of dangling.
    QPointer<DisplayInstructionPageView> instruction = factory->getInstructionPageView();
    QPointer<DisplayWhitePointView> whitePoint = factory->getWhitePointView();
    ASSERT_TRUE(instruction && whitePoint);
    RecordingPage page;
    factory->setCurrentPage(&page);
    // The identifier is the one already set, and that is enough to count as a change. The current
    // page is cleared and the shared white point page deleted at once, while the LM3 instruction
    // page survives and is handed out again.
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
    EXPECT_EQ(factory->currentPage(), nullptr);
    factory->listener().didFail(&lm3(), 1);
    EXPECT_TRUE(page.calls.empty());
    EXPECT_TRUE(whitePoint.isNull());
    EXPECT_TRUE(factory->getWhitePointView());
    EXPECT_EQ(factory->getInstructionPageView(), instruction.data());
}

// The factory must notice by itself that its current page has been destroyed. No
// clearCurrentPage() is called here, so a plain pointer would be followed into freed memory by
// didFail().
TEST_F(DisplayDeviceFactoryTest, ADeletedCurrentPageHearsNothing)
{
    auto page = std::make_unique<RecordingPage>();
    factory->setCurrentPage(page.get());
    page.reset();
    factory->listener().didFail(&lm3(), 1);
    EXPECT_EQ(factory->currentPage(), nullptr);
}

TEST_F(DisplayDeviceFactoryTest, TheUniformityPageIsTheInstrumentsVariantMadeOnce)
{
    factory->listener().stepDidChange(&lm3(), 1);
    BaseDeviceView* page = factory->getUniformityPageView();
    ASSERT_TRUE(qobject_cast<LM3DisplayUniformityPageView*>(page));
    EXPECT_EQ(factory->currentPage(), page);
    EXPECT_EQ(factory->getUniformityPageView(), page);
}

// How the hardware-calibration model ends by what its controller does.
class ScriptedController : public BaseDisplayController {
public:
    // Scripts the three points at which the model can stop: selecting the display, attaching, and
    // the outcome of the calibration. A finishes value of -1 keeps the controller silent.
    ScriptedController(bool opens, bool attaches, int finishes)
        : BaseDisplayController(DisplayProfileOptionsInfo::getInstance())
        , m_opens(opens)
        , m_attaches(attaches)
        , m_finishes(finishes)
    {
    }
    // A refusal sets the code to 1, but the table expects status 0 for that row: the model does
    // not pass this code on.
    bool setCurrentDisplay(int& code) override
    {
        code = m_opens ? 0 : 1;
        return m_opens;
    }
    bool attach() override { return m_attaches; }
    // Answers from inside the call, before startCalibration() returns. The signal's first argument
    // is true for a failure: finishes 0 emits (true, 5), which the model turns into result 4 with
    // status 5, and finishes 1 emits (false, 5), which becomes result 1 with status 5.
    void startCalibration() override
    {
        ++started;
        if (m_finishes >= 0)
            emit sgFinished(m_finishes == 0, 5);
    }
    int started = 0;

private:
    bool m_opens;
    bool m_attaches;
    int m_finishes;
};

TEST(DisplayDDCPageModel, EndsByTheControllersAnswer)
{
    application();
    struct Case {
        const char* name;
        bool controller;
        bool opens;
        bool attaches;
        int finishes; // -1 never, 0 failed, 1 succeeded
        int result;
        int status;
        bool failedFlag;
        const char* error;
    };
    // Each row gets one step further than the row before. A null error means that nothing may be
    // logged as an error, which also holds for two of the failures.
    const Case cases[] = {
        { "no controller", false, false, false, -1, 3, 0, true, "Display DDC Controller is not initialized" },
        { "display not selected", true, false, false, -1, 2, 0, true, nullptr },
        { "not initialised", true, true, false, -1, 3, 0, true, "DDC initialization failed." },
        { "calibration failed", true, true, true, 0, 4, 5, true, nullptr },
        { "calibration succeeded", true, true, true, 1, 1, 5, false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayProfileOptionsInfo::resetInstance();
        DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
        // Starts from the opposite of the expected value, so the check below passes only if the
        // model itself wrote the flag.
        options->ddcCalibrationFailed = !c.failedFlag;
        // Declared before the model and so destroyed after it. It also exists in the row without a
        // controller, where the model is given null instead.
        ScriptedController controller(c.opens, c.attaches, c.finishes);
        DisplayDDCPageModel model(options);
        model.setDisplayController(c.controller ? &controller : nullptr);
        std::vector<std::pair<int, int>> ends;
        QObject::connect(&model, &DisplayDDCPageModel::sgCalibrationDone,
            [&ends](eCalibrationResult result, int status) { ends.emplace_back(int(result), status); });
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        model.startDDC();
        // Compares the whole list, so a second end would fail the check as surely as a wrong one.
        EXPECT_EQ(ends, (std::vector<std::pair<int, int>>({ { c.result, c.status } })));
        EXPECT_EQ(options->ddcCalibrationFailed, c.failedFlag);
        EXPECT_EQ(log.errors(), c.error ? QStringList({ QLatin1String(c.error) }) : QStringList());
        // A late second answer of the controller reaches the model no more.
        emit controller.sgFinished(true, 0);
        EXPECT_EQ(ends.size(), 1u);
    }
}

} // namespace
