// However a run page ends (its Escape, a quit's Yes, a termination signal), while it waits to
// measure or while a reading is on its way: the simulated instrument gets no measure command after
// the end, the reading that comes then is not used, and the page tells the run nothing more.
#include "InstrumentControllerTestSupport.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

#include "DisplayContrastClipTestModel.h"
#include "DisplayContrastClipTestView.h"
#include "DisplayFlarePageModel.h"
#include "DisplayFlarePageView.h"
#include "DisplayInstructionPageModel.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMeasurePreCalBrightnessModel.h"
#include "DisplayMeasurePreCalBrightnessView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProjectorAngleFinderPageModel.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayRunEnd.h"
#include "DisplayRunQuit.h"
#include "LogFileWatch.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "PreCalBrightnessModel.h"
#include "PreCalConstrastModel.h"
#include "RunPageEndSupport.h"
#include "ScreenPatchesPainter.h"
#include "ScriptedDialogs.h"
#include "WorkflowModel.h"

namespace {

using namespace ControllerTesting;
using RunPageEnd::runUntil;

// Each row's page and listener go before the next row's.
struct Listening {
    // The listener is registered by its address, so it has to live until this object takes it off
    // the controller again. The test declares the page and its plain listener before their
    // Listening objects, and locals go in reverse order, so both are off the controller before
    // they are destroyed.
    Listening(ZevrinDevice::DeviceController& controller, ZevrinDevice::IDeviceControllerListener& listener)
        : controller(controller)
        , listener(listener)
    {
        controller.addListener(&listener);
    }
    ~Listening() { controller.removeListener(&listener); }
    ZevrinDevice::DeviceController& controller;
    ZevrinDevice::IDeviceControllerListener& listener;
};

// A page of the run with what it needs, started as the run starts it.
struct RunPage {
    // The rows own their pages as RunPage, so the virtual destructor is what lets a derived page's
    // own clean-up run, such as the angle finder putting the workflow type back.
    virtual ~RunPage() = default;
    virtual BaseDeviceView& view() = 0;
    virtual void start() = 0;
    // The user's way out of the page, where it leaves at once: Escape, as its buttons are off
    // while it measures.
    void cancel()
    {
        // The event is sent straight to the view and handled before sendEvent returns, so the test
        // needs neither keyboard focus nor a turn of the event loop before it looks at the result.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &escape);
    }
    // What the page tells the run.
    virtual void recordActions(std::vector<int>& into)
    {
        // Actions are kept as integers in the order they were emitted. Comparing the whole vector
        // therefore also catches an action that is repeated or one that should not have come.
        QObject::connect(&view(), &BaseDeviceView::sgChangePage, [&into](ePageAction a) { into.push_back(int(a)); });
    }
};

// In these page structs the order of the members matters: the model takes the address of the
// record or calculator, and the page that of the model and painter. Members are built in
// declaration order and destroyed in reverse, so the page goes before what it points to.
struct FlarePage : RunPage {
    explicit FlarePage(DisplayProfileOptionsInfo* options)
        : model(options, &record)
        , page(&model, &painter, "Spectrel")
    {
    }
    BaseDeviceView& view() override { return page; }
    void start() override
    {
        page.startPage();
        // The click takes the place of the user's go-ahead. A disabled button ignores click(), in
        // which case no reading would come and the wait for the phase would run out.
        page.indicatorWindow()->nextButton()->click();
    }
    DisplayMeasurementInfo record;
    ScreenPatchesPainter painter;
    DisplayFlarePageModel model;
    SpectrelDisplayFlarePageView page;
};

struct ContrastClipPage : RunPage {
    explicit ContrastClipPage(DisplayProfileOptionsInfo* options)
        : model(options, &calculator)
        , page(&model, &painter, "Spectrel")
    {
    }
    BaseDeviceView& view() override { return page; }
    void start() override { page.showPage(ePageActionNext); }
    PreCalConstrastModel calculator;
    ScreenPatchesPainter painter;
    DisplayContrastClipTestModel model;
    DisplayContrastClipTestView page;
};

// The calculator is built from the same options as the model and is then handed to it, so it is
// declared first. This page is given no patches painter.
struct BrightnessPage : RunPage {
    explicit BrightnessPage(DisplayProfileOptionsInfo* options)
        : calculator(options)
        , model(options, &calculator)
        , page(&model, nullptr, "Spectrel")
    {
    }
    BaseDeviceView& view() override { return page; }
    void start() override { page.showPage(ePageActionNext); }
    PreCalBrightnessModel calculator;
    DisplayMeasurePreCalBrightnessModel model;
    DisplayMeasurePreCalBrightnessView page;
};

// The on-screen test of the run's first page: black, then white.
struct InstructionPage : RunPage {
    explicit InstructionPage(DisplayProfileOptionsInfo* options)
        : model(options, &qaReference)
        , page(&model, &painter, "Spectrel")
    {
    }
    BaseDeviceView& view() override { return page; }
    void start() override
    {
        page.showPage(ePageActionNext);
        page.indicatorWindow()->nextButton()->click();
    }
    // This page reports through a signal with a workflow type beside the action. The base's
    // connection is to a signal with the action alone and would not carry it, so the override
    // connects to the page's own and drops the type.
    void recordActions(std::vector<int>& into) override
    {
        QObject::connect(&page, &DisplayInstructionPageView::sgChangePage,
            [&into](ePageAction a, eWorkflowType) { into.push_back(int(a)); });
    }
    DisplayQAReferenceInfo qaReference;
    ScreenPatchesPainter painter;
    DisplayInstructionPageModel model;
    SpectrelDisplayInstructionPageView page;
};

// A projector run's check of the instrument's aim; it measures again as soon as a reading is in.
struct AngleFinderPage : RunPage {
    explicit AngleFinderPage(DisplayProfileOptionsInfo* options)
        : model(options)
        , page(&model, "Spectrel")
    {
        // The body runs after the model and page are built, so they are built under the type set
        // before and started under type 2. The destructor's body likewise puts type 1 back before
        // the members go, which keeps a later row from starting as a projector run.
        WorkflowModel::setCurrentWorkflowType(2, 0);
    }
    ~AngleFinderPage() override { WorkflowModel::setCurrentWorkflowType(1, 0); }
    BaseDeviceView& view() override { return page; }
    void start() override { page.startPage(); }
    DisplayProjectorAngleFinderPageModel model;
    DisplayProjectorAngleFinderPageView page;
};

// The pages are tested on one simulated instrument that is already plugged in, in spot emission
// mode, calibrated and at step 3. A page can then go straight to measuring, and the rows differ
// just in the page, its phase and its end.
class RunPageEndTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        qputenv("VELQUOR_SIMULATION", "1");
        WorkflowModel::setCurrentWorkflowType(1, 0);
        DisplayProfileOptionsInfo::resetInstance();
        // The instance is fetched after the reset, so the pointer refers to the one configured
        // here and not to one left by an earlier test.
        options = DisplayProfileOptionsInfo::getInstance();
        options->performPreCalibration = true;
        options->hasContrastControl = true;
        options->hasBrightnessControl = true;
        options->setLuminanceType(0);
        options->luminance = 120;
        SimulatedInstrument& made = instrument("Spectrel", "/sim/run-page-end-spectrel");
        made.placeSensor(Instruments::SensorPlacement());
        made.plug();
        pump();
        spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        made.setCalibrationStatus(1);
        pump();
        spectrel().setCurrentStep(3, false);
        sim = &made;
    }
    void TearDown() override
    {
        // Qt keeps override cursors on a stack and a restore takes off one, so the loop runs until
        // none is left, even when a page was stopped halfway through a measurement.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        DisplayRunEnd::reset();
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DisplayProfileOptionsInfo::resetInstance();
        qunsetenv("VELQUOR_SIMULATION");
        ControllerTest::TearDown();
    }

    int measuresSent() const { return RunPageEnd::measuresSent(*sim); }

    // Neither pointer is owned here: the options belong to their singleton, and the instrument is
    // set at the end of SetUp.
    DisplayProfileOptionsInfo* options = nullptr;
    SimulatedInstrument* sim = nullptr;
};

// Each row brings a fresh page to its phase, ends it, notes the number of commands sent, waits
// past the page's delay and then checks that neither that number nor the page's actions have
// grown.
TEST_F(RunPageEndTest, NoMeasureCommandGoesOutAfterThePageEnds)
{
    enum class End { Cancel, QuitYes, Signal };
    using Make = std::function<std::unique_ptr<RunPage>(DisplayProfileOptionsInfo*)>;
    const Make flare = [](DisplayProfileOptionsInfo* o) { return std::make_unique<FlarePage>(o); };
    const Make clip = [](DisplayProfileOptionsInfo* o) { return std::make_unique<ContrastClipPage>(o); };
    const Make brightness = [](DisplayProfileOptionsInfo* o) { return std::make_unique<BrightnessPage>(o); };
    const Make instruction = [](DisplayProfileOptionsInfo* o) { return std::make_unique<InstructionPage>(o); };
    const Make angle = [](DisplayProfileOptionsInfo* o) { return std::make_unique<AngleFinderPage>(o); };
    struct Case {
        const char* what;
        Make make;
        End end;
        bool readingOnItsWay;
        // The readings in before the phase is taken: the angle finder waits only before its first.
        int readingsBefore = 1;
    };
    // The pre-calibration pages' Cancel waits for the reading on its way and is not an end here.
    const Case cases[] = {
        { "flare: its Escape while it waits to measure", flare, End::Cancel, false },
        { "flare: a quit's Yes while it waits to measure", flare, End::QuitYes, false },
        { "flare: a quit's Yes while a reading is on its way", flare, End::QuitYes, true },
        { "flare: a signal while a reading is on its way", flare, End::Signal, true },
        { "contrast clip: a quit's Yes while it waits to measure", clip, End::QuitYes, false },
        { "contrast clip: a quit's Yes while a reading is on its way", clip, End::QuitYes, true },
        { "contrast clip: a signal while a reading is on its way", clip, End::Signal, true },
        { "brightness loop: a quit's Yes while it waits to measure", brightness, End::QuitYes, false },
        { "brightness loop: a quit's Yes while a reading is on its way", brightness, End::QuitYes, true },
        { "brightness loop: a signal while a reading is on its way", brightness, End::Signal, true },
        { "instruction: its Escape while it waits to measure", instruction, End::Cancel, false },
        { "instruction: a quit's Yes while a reading is on its way", instruction, End::QuitYes, true },
        { "instruction: a signal while a reading is on its way", instruction, End::Signal, true },
        { "angle finder: a quit's Yes while it waits to measure", angle, End::QuitYes, false, 0 },
        { "angle finder: its Escape while a reading is on its way", angle, End::Cancel, true, 0 },
        { "angle finder: a signal while a reading is on its way", angle, End::Signal, true, 0 },
    };
    // A message box would otherwise wait for a user and block the test. This answers Yes to the
    // question that confirm() asks, for as long as the rows run.
    ScriptedDialogs dialogs([](QDialog&) { return int(QMessageBox::Yes); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The end of the run is kept outside the page, so the previous row's end has to be taken
        // back before a new page is started.
        DisplayRunEnd::reset();
        std::unique_ptr<RunPage> made = c.make(options);
        BaseDeviceView& page = made->view();
        const Listening pageHears(spectrel(), page);
        std::vector<int> actions;
        made->recordActions(actions);
        // The readings the instrument gave, heard beside the page.
        PlainListener heard;
        const Listening testHears(spectrel(), heard);
        LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
        // Commands sent in an earlier row would spoil the comparison below, which needs the
        // commands and the readings heard to be counted from the same start.
        sim->clearReceivedCommands();
        made->start();
        // A reading in and the next command not yet out: the page waits to measure; a command out
        // and its reading not yet in: the reading is on its way.
        ASSERT_TRUE(runUntil(
            [&] {
                const int readings = int(heard.measurements.size());
                if (readings < c.readingsBefore)
                    return false;
                // With one reading in, one command sent and the timer active, the page waits to
                // measure; when the second command goes out, 2 > 1 and a reading is on its way.
                // For the angle finder the same goes for 0 and 0, then 1 > 0. Equal counts alone
                // are not enough, as the timer may not be started yet.
                return c.readingOnItsWay ? measuresSent() > readings
                                         : measuresSent() == readings && page.measureTimer()->isActive();
            },
            30000))
            << "the phase was not reached";
        switch (c.end) {
        case End::Cancel:
            made->cancel();
            break;
        case End::QuitYes:
            EXPECT_TRUE(DisplayRunQuit::confirm(nullptr));
            EXPECT_TRUE(DisplayRunQuit::end());
            break;
        case End::Signal: {
            int quits = 0;
            // The callback counts where the program would quit, so the test goes on and can see
            // that it was called exactly once, before quitOnSignal returned.
            DisplayRunQuit::quitOnSignal([&quits] { ++quits; });
            EXPECT_EQ(quits, 1);
            break;
        }
        }
        EXPECT_FALSE(page.isVisible());
        EXPECT_EQ(actions, std::vector<int>({ int(ePageActionPrevious) }));
        // The count at the end depends on the row and on how far the page had come, so it is noted
        // here and compared with itself later.
        const int sent = measuresSent();
        // Checking at once would prove nothing, as a timer still running would not have fired yet.
        // The page object is kept alive through the wait so that a late timer or reading still has
        // something to reach.
        EXPECT_TRUE(RunPageEnd::waitPastTheEnd(*page.measureTimer(), c.readingOnItsWay, display, 30000))
            << display.added().toStdString();
        EXPECT_EQ(measuresSent(), sent) << "a measure command after the run's end";
        EXPECT_FALSE(page.isVisible());
        // The list is compared a second time because a late reading could make the page ask for
        // another step after it had already reported its end.
        EXPECT_EQ(actions, std::vector<int>({ int(ePageActionPrevious) }))
            << "the page told the run more after its end";
    }
}

} // namespace
