// The sequencer's transition table over pages that only record what the sequencer asks of them:
// a test factory serves them, the test answers for them, and the event loop runs the delays.
#include "InstrumentControllerTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "Customization.h"
#include "DeviceSettings.h"
#include "DisplayAmbientPageView.h"
#include "DisplayContrastClipTestView.h"
#include "DisplayDDCPageModel.h"
#include "DisplayDDCPageView.h"
#include "DisplayDeviceFactory.h"
#include "DisplayFlarePageView.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMaxContrastPageView.h"
#include "DisplayMeasurePreCalBrightnessView.h"
#include "DisplayMeasurePreCalContrastView.h"
#include "DisplayMeasureQAPatchesView.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasureTestPatchesView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayRunEnd.h"
#include "DisplayUniformityInfo.h"
#include "DisplayWhitePointView.h"
#include "FullScreenStackedWidget.h"
#include "LogFileWatch.h"
#include "WorkflowModel.h"

namespace {

using namespace ControllerTesting;

// What the sequencer asked of the pages, in order: "instruction", "patches", "ddc" …
using Shown = std::vector<std::string>;

// Puts a recorder in place of a page's showPage(): the name goes into the shared list and nothing
// is shown or measured. The page keeps its real signals, which the tests emit to answer for it.
template <typename Page> class Recorded : public Page {
public:
    // Takes the list and the name for itself and forwards the rest to the page's own constructor,
    // whose parameters differ from page to page. The list is held by reference and must outlive
    // the page.
    template <typename... Args>
    Recorded(Shown& shown, std::string name, Args&&... args)
        : Page(std::forward<Args>(args)...)
        , m_shown(shown)
        , m_name(std::move(name))
    {
    }
    // The action is ignored: the list tells which page was shown, not from which direction it was
    // entered.
    void showPage(ePageAction) override { m_shown.push_back(m_name); }

protected:
    Shown& m_shown;
    std::string m_name;
};

// For pages that the sequencer sets going through startPage(). showPage() is still recorded too,
// so a page asked for both would appear twice in the list and fail the comparisons.
template <typename Page> class Started : public Recorded<Page> {
public:
    using Recorded<Page>::Recorded;
    // The base depends on the template parameter, so its members are found only through this->.
    void startPage() override { this->m_shown.push_back(this->m_name); }
};

// Only notes that the calibration was asked for. No controller is involved, and the test emits
// sgCalibrationDone with the result it wants.
class FakeDDCPage : public Recorded<DisplayDDCPageView> {
public:
    using Recorded<DisplayDDCPageView>::Recorded;
    void startDDC() override { m_shown.push_back(m_name); }
};

// Serves recording pages; a null slot stands for a page the instrument cannot supply.
class TableFactory : public DisplayDeviceFactory {
public:
    // Builds the pages up front with no instrument attached, so the tests depend on the
    // sequencer's choices and not on what the real factory would allow.
    TableFactory(DisplayModelFactory* models, Shown& shown)
        : DisplayDeviceFactory(models)
    {
        instruction = std::make_unique<Recorded<SpectrelDisplayInstructionPageView>>(
            shown, "instruction", models->getInstructionPageModel(), nullptr, "Spectrel");
        // The diffuser page has the same base class and the same model as the instruction page but
        // records under another name, which is how the tests tell the two apart.
        diffuser = std::make_unique<Recorded<LM3DisplayInstructionAmbientView>>(
            shown, "diffuser", models->getInstructionPageModel(), nullptr, "lm3");
        ambient = std::make_unique<Started<SpectrelDisplayAmbientPageView>>(
            shown, "ambient", models->getAmbientPageModel(), "Spectrel");
        flare = std::make_unique<Started<SpectrelDisplayFlarePageView>>(
            shown, "flare", models->getFlarePageModel(), nullptr, "Spectrel");
        patches = std::make_unique<Started<DisplayMeasureTestPatchesView>>(
            shown, "patches", models->getMeasureTestPatchesModel(), nullptr, "Spectrel");
        qa = std::make_unique<Started<DisplayMeasureQAPatchesView>>(
            shown, "qa", models->getMeasureQAPatchesModel(), nullptr, "Spectrel");
        angle = std::make_unique<Started<DisplayProjectorAngleFinderPageView>>(
            shown, "angle", models->getProjectorAngleFinderPageModel(), "Spectrel");
        clip = std::make_unique<Recorded<DisplayContrastClipTestView>>(
            shown, "clip", models->getContrastClipTestModel(), nullptr, "Spectrel");
        maxContrast = std::make_unique<Recorded<DisplayMaxContrastPageView>>(
            shown, "maxContrast", models->getMaxContrastPageModel(), nullptr);
        preCalContrast = std::make_unique<Recorded<DisplayMeasurePreCalContrastView>>(
            shown, "preCalContrast", models->getPreCalContrastModel(), nullptr, "Spectrel");
        whitePoint = std::make_unique<Recorded<DisplayWhitePointView>>(
            shown, "whitePoint", models->getWhitePointModel(), nullptr, "Spectrel");
        brightness = std::make_unique<Recorded<DisplayMeasurePreCalBrightnessView>>(
            shown, "brightness", models->getPreCalBrightnessModel(), nullptr, "Spectrel");
        ddc = std::make_unique<FakeDDCPage>(shown, "ddc", models->getDDCPageModel(), nullptr);
    }

    // Follows the real factory's rule: a page that is handed out becomes the current one, and a
    // refused request returns null and leaves the current page alone. Ends relies on this when it
    // notes the current page at the end of a run.
    template <typename Page> Page* serve(const std::unique_ptr<Page>& page, bool available)
    {
        if (!available)
            return nullptr;
        setCurrentPage(page.get());
        return page.get();
    }

    DisplayInstructionPageView* getInstructionPageView() override { return serve(instruction, hasInstruction); }
    DisplayInstructionPageView* getDiffuserInstructionView() override { return serve(diffuser, hasDiffuser); }
    DisplayAmbientPageView* getAmbientPageView() override { return serve(ambient, true); }
    DisplayFlarePageView* getFlarePageView() override { return serve(flare, true); }
    DisplayMeasureTestPatchesView* getMeasureTestPatchesView() override { return serve(patches, hasPatches); }
    DisplayMeasureQAPatchesView* getMeasureQAPatchesView() override { return serve(qa, true); }
    DisplayProjectorAngleFinderPageView* getProjectorAngleFinderView() override { return serve(angle, true); }
    DisplayContrastClipTestView* getContrastClipTestView() override { return serve(clip, hasClip); }
    DisplayMaxContrastPageView* getMaxContrastPageView() override { return serve(maxContrast, true); }
    DisplayMeasurePreCalContrastView* getPreCalContrastView() override
    {
        return serve(preCalContrast, hasPreCalContrast);
    }
    DisplayWhitePointView* getWhitePointView() override { return serve(whitePoint, true); }
    DisplayMeasurePreCalBrightnessView* getPreCalBrightnessView() override { return serve(brightness, true); }
    DisplayDDCPageView* getDDCPageView() override { return serve(ddc, true); }

    // What the instrument can supply, switched by the tests between runs. The diffuser page is off
    // by default, so a run normally ends right after its patches.
    bool hasInstruction = true;
    bool hasDiffuser = false;
    bool hasPatches = true;
    bool hasClip = true;
    bool hasPreCalContrast = true;

    // Held by the types the getters return; the recording overrides are reached through virtual
    // calls. A test may reset one of these to play a page that the factory has deleted.
    std::unique_ptr<DisplayInstructionPageView> instruction;
    std::unique_ptr<DisplayInstructionPageView> diffuser;
    std::unique_ptr<DisplayAmbientPageView> ambient;
    std::unique_ptr<DisplayFlarePageView> flare;
    std::unique_ptr<DisplayMeasureTestPatchesView> patches;
    std::unique_ptr<DisplayMeasureQAPatchesView> qa;
    std::unique_ptr<DisplayProjectorAngleFinderPageView> angle;
    std::unique_ptr<DisplayContrastClipTestView> clip;
    std::unique_ptr<DisplayMaxContrastPageView> maxContrast;
    std::unique_ptr<DisplayMeasurePreCalContrastView> preCalContrast;
    std::unique_ptr<DisplayWhitePointView> whitePoint;
    std::unique_ptr<DisplayMeasurePreCalBrightnessView> brightness;
    std::unique_ptr<DisplayDDCPageView> ddc;
};

// The ends of a run in the order they came: "done:1", "done:0", "calibration:3:0", "complete".
class Ends : public QObject {
public:
    // Both signals named sgMeasurementsDone are heard, each picked by qOverload, and their entries
    // share one list so that their order against sgProcessComplete can be checked. Using this as
    // the context drops the connections when the object goes.
    explicit Ends(FullScreenStackedWidget& sequencer, DisplayDeviceFactory& factory)
    {
        QObject::connect(
            &sequencer, qOverload<bool>(&FullScreenStackedWidget::sgMeasurementsDone), this, [this, &factory](bool ok) {
                events.push_back(std::string("done:") + (ok ? "1" : "0"));
                // Read while the signal is being delivered, so it shows whether the sequencer had
                // let go of its page before it reported the end, not merely some time later.
                pageAtEnd.push_back(factory.currentPage());
            });
        QObject::connect(&sequencer, qOverload<eCalibrationResult, int>(&FullScreenStackedWidget::sgMeasurementsDone),
            this, [this, &factory](eCalibrationResult result, int status) {
                // The result is written as its number: eCalibrationResultFailed with status 7
                // gives "calibration:3:7".
                events.push_back("calibration:" + std::to_string(int(result)) + ":" + std::to_string(status));
                pageAtEnd.push_back(factory.currentPage());
            });
        // Adds an event but no page, so a normal end leaves two events and a single entry in
        // pageAtEnd.
        QObject::connect(
            &sequencer, &FullScreenStackedWidget::sgProcessComplete, this, [this] { events.push_back("complete"); });
    }
    std::vector<std::string> events;
    std::vector<QObject*> pageAtEnd;
};

class SequencerTableTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        // With no flare compensation and no ambient control the run opens on the instruction page.
        // Tests that want an ambient or flare page first change these options themselves.
        options->flareCompensation = false;
        options->useCiecam02 = false;
        options->ambientLux = -1;
        WorkflowModel::setCurrentWorkflowType(1, -1);
        models = std::make_unique<DisplayModelFactory>(options, &measurement, &qaReference, &uniformity);
        factory = std::make_unique<TableFactory>(models.get(), shown);
        sequencer = std::make_unique<FullScreenStackedWidget>(options, factory.get());
        // Connected last, once the sequencer and the factory it watches exist and before any run
        // starts.
        ends = std::make_unique<Ends>(*sequencer, *factory);
    }
    // Takes things down against the order of their making: the listener refers to the factory, the
    // sequencer uses the factory's pages, and the pages use the models. The patches model is
    // deleted by hand after its page has gone and while the model factory can still hand it out.
    void TearDown() override
    {
        ends.reset();
        sequencer.reset();
        factory.reset();
        delete models->getMeasureTestPatchesModel();
        models.reset();
        WorkflowModel::setCurrentWorkflowType(0, -1);
        ControllerTest::TearDown();
    }

    // Runs the event loop until the last event is "complete", or returns false after the given
    // time. Clear the events before another run, or the old "complete" satisfies it at once. An
    // end that reports only a calibration result has no "complete" and would use up the whole
    // time.
    bool waitForEnd(int milliseconds = 3000)
    {
        return QTest::qWaitFor(
            [this] { return !ends->events.empty() && ends->events.back() == "complete"; }, milliseconds);
    }

    using Events = std::vector<std::string>;

    DisplayProfileOptionsInfo* options = nullptr;
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    // Declared before the factory, whose pages hold a reference to it, and so destroyed after
    // them.
    Shown shown;
    std::unique_ptr<DisplayModelFactory> models;
    std::unique_ptr<TableFactory> factory;
    std::unique_ptr<FullScreenStackedWidget> sequencer;
    std::unique_ptr<Ends> ends;
};

TEST_F(SequencerTableTest, DisplayProfilingGoesFromTheInstructionPageToThePatches)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    sequencer->startRun();
    EXPECT_EQ(shown, Shown({ "instruction" }));
    // The signal is emitted as if the user had pressed Next. The following page is expected at
    // once, without running the event loop, so this step may not be put on a timer.
    emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
    EXPECT_EQ(shown, Shown({ "instruction", "patches" }));
    // The instruction page no longer leads anywhere once answered.
    emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
    // The sequencer takes its handler off a page that has been answered. If it did not, a second
    // Next would start the patches again in the middle of the measurement.
    EXPECT_EQ(shown.size(), 2u);
    emit factory->patches->sgMeasurementsDone(true);
    EXPECT_EQ(ends->events, Events({ "done:1", "complete" }));
    // The current page is already cleared when the end is reported, so late calls of the
    // instrument find no page to go to.
    EXPECT_EQ(ends->pageAtEnd, std::vector<QObject*>({ nullptr }));
    EXPECT_EQ(log.count(QStringLiteral("FullScreenStackedWidget::showInstructionPageView()")), 1);
    EXPECT_EQ(log.count(QStringLiteral("FullScreenStackedWidget::onMeasureTestPatchesDone(1) ==============")), 1);
}

// Going back from the instruction page takes the delayed way out, unlike the pages further along,
// which end the run within the signal.
TEST_F(SequencerTableTest, PreviousOnTheInstructionPageEndsTheRunHalfASecondLater)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    sequencer->startRun();
    emit factory->instruction->sgChangePage(ePageActionPrevious, eWorkflowType(1));
    EXPECT_TRUE(ends->events.empty()) << "the end waits for its timer";
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ends->events, Events({ "done:0", "complete" }));
    // The cancelled run leaves exactly one error line, the one written when the timer fires.
    EXPECT_EQ(log.errors(),
        QStringList({ QStringLiteral("FullScreenStackedWidget::onDelayedMeasurementFalse() =========") }));
}

TEST_F(SequencerTableTest, AmbientAndFlarePagesComeFirstByTheOptions)
{
    struct Case {
        const char* name;
        bool flare;
        bool ambientControl;
        double lux;
        int whitePoint;
        int luminance;
        Shown first;
    };
    // The flare page appears just in the rows that ask for flare compensation, and after the
    // ambient page where both are shown. A missing lux value (-1) brings up the ambient page. With
    // 200 lux it is skipped for white point type 6 or luminance type 5, and comes up for the
    // preset kinds as well as for a luminance type outside the known range.
    const Case cases[] = {
        { "ambient control, no lux", false, true, -1, 6, 5, { "ambient", "instruction" } },
        { "both, no lux", true, true, -1, 6, 5, { "ambient", "flare", "instruction" } },
        { "flare, lux, measured white", true, false, 200, 6, 0, { "flare", "instruction" } },
        { "flare, lux, preset luminance", true, false, 200, 3, 0, { "ambient", "flare", "instruction" } },
        { "ambient control, lux, luminance kind out of range", false, true, 200, 3, 9, { "ambient", "instruction" } },
        { "ambient control, lux, measured luminance", false, true, 200, 3, 5, { "instruction" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        options->flareCompensation = c.flare;
        options->useCiecam02 = c.ambientControl;
        options->ambientLux = c.lux;
        options->setWhitePointType(c.whitePoint);
        options->setLuminanceType(c.luminance);
        sequencer->startRun();
        // The list grows while it is walked, since each Next adds the following page. For "both,
        // no lux", index 0 answers the ambient page, which adds "flare"; index 1 answers that,
        // which adds "instruction"; index 2 is left unanswered.
        for (size_t i = 0; i < c.first.size() && i < shown.size(); ++i) {
            if (shown[i] == "ambient")
                emit factory->ambient->sgChangePage(ePageActionNext);
            else if (shown[i] == "flare")
                emit factory->flare->sgChangePage(ePageActionNext);
        }
        EXPECT_EQ(shown, c.first);
        // Back out of the instruction page so the next case starts clean.
        emit factory->instruction->sgChangePage(ePageActionPrevious, eWorkflowType(1));
        // The way back from the instruction page runs on a timer. Starting the next case earlier
        // would let the old end arrive in the middle of it.
        ASSERT_TRUE(waitForEnd());
        // Without this the next waitForEnd() would see the "complete" of this case and return
        // before its own run had ended.
        ends->events.clear();
    }
}

TEST_F(SequencerTableTest, BackOnAPageOfTheChainCancelsTheRun)
{
    // Each page of the software pre-calibration, the ambient and the flare page ends the run
    // unmeasured when the user goes back.
    const char* pages[] = { "clip", "maxContrast", "preCalContrast", "whitePoint", "brightness" };
    // Makes a fresh run for each page and goes back on that one. For index 2 the clip and
    // maxContrast pages are answered with Next and preCalContrast with Previous.
    for (size_t back = 0; back < std::size(pages); ++back) {
        SCOPED_TRACE(pages[back]);
        shown.clear();
        ends->events.clear();
        // The second argument asks for the contrast clip test, and that page is the entrance to
        // the whole chain of pre-calibration pages.
        sequencer->startRun(false, true);
        emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
        // The pages have different classes but share the change signal of BaseDeviceView, so
        // through base pointers they can be answered by index.
        BaseDeviceView* chain[] = { factory->clip.get(), factory->maxContrast.get(), factory->preCalContrast.get(),
            factory->whitePoint.get(), factory->brightness.get() };
        for (size_t i = 0; i < back; ++i)
            emit chain[i]->sgChangePage(ePageActionNext);
        emit chain[back]->sgChangePage(ePageActionPrevious);
        // Checked without waiting: these pages end the run inside the signal, with no timer in
        // between.
        EXPECT_EQ(ends->events, Events({ "done:0", "complete" }));
    }
    for (bool flare : { false, true }) {
        SCOPED_TRACE(flare ? "flare" : "ambient");
        ends->events.clear();
        // Chooses the options so that the wanted page is the very first. For flare, 200 lux with
        // white point type 6 skips the ambient page; for ambient, the missing lux value brings it
        // up and flare is off.
        options->flareCompensation = flare;
        options->useCiecam02 = !flare;
        options->ambientLux = flare ? 200 : -1;
        options->setWhitePointType(6);
        sequencer->startRun();
        // The two pages have different types, so one of them is cast to the common base to give
        // the conditional expression a single type.
        emit(flare ? static_cast<BaseDeviceView*>(factory->flare.get()) : factory->ambient.get())
            ->sgChangePage(ePageActionPrevious);
        EXPECT_EQ(ends->events, Events({ "done:0", "complete" }));
    }
}

// Answers each page with Next and checks the whole list at the end, so a page that is left out,
// repeated or out of order fails the comparison.
TEST_F(SequencerTableTest, PreCalibrationChainLeadsToThePatches)
{
    sequencer->startRun(false, true);
    emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
    emit factory->clip->sgChangePage(ePageActionNext);
    emit factory->maxContrast->sgChangePage(ePageActionNext);
    emit factory->preCalContrast->sgChangePage(ePageActionNext);
    emit factory->whitePoint->sgChangePage(ePageActionNext);
    emit factory->brightness->sgChangePage(ePageActionNext);
    EXPECT_EQ(shown,
        Shown({ "instruction", "clip", "maxContrast", "preCalContrast", "whitePoint", "brightness", "patches" }));
    emit factory->patches->sgMeasurementsDone(true);
    EXPECT_EQ(ends->events, Events({ "done:1", "complete" }));
}

// The contrast page is the exception among the missing pages: the sequencer hides itself and
// reports no end, where a missing instruction, patches or clip page ends the run with "done:0".
TEST_F(SequencerTableTest, NoPreCalibrationContrastPageHidesTheSequencer)
{
    factory->hasPreCalContrast = false;
    // Shown first on purpose. A widget that was never shown is not visible either, and the check
    // below would prove nothing.
    sequencer->show();
    sequencer->startRun(false, true);
    emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
    emit factory->clip->sgChangePage(ePageActionNext);
    emit factory->maxContrast->sgChangePage(ePageActionNext);
    EXPECT_FALSE(sequencer->isVisible());
    EXPECT_TRUE(ends->events.empty());
}

TEST_F(SequencerTableTest, QATypesEndWithTheQAPagesFlag)
{
    // Both types go from the instruction page to the QA patches instead of the profiling patches,
    // and the page's flag becomes the result of the run unchanged.
    for (int type : { 10, 12 }) {
        for (bool ok : { true, false }) {
            SCOPED_TRACE(std::to_string(type) + (ok ? " ok" : " failed"));
            WorkflowModel::setCurrentWorkflowType(type, -1);
            shown.clear();
            ends->events.clear();
            sequencer->startRun();
            emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(type));
            EXPECT_EQ(shown, Shown({ "instruction", "qa" }));
            emit factory->qa->sgMeasurementsDone(ok);
            EXPECT_EQ(ends->events, Events({ ok ? "done:1" : "done:0", "complete" }));
        }
    }
}

TEST_F(SequencerTableTest, ProjectorTypesPassTheAngleFinder)
{
    // For these two types the angle finder stands between the instruction page and the patches.
    for (int type : { 2, 4 }) {
        SCOPED_TRACE(type);
        WorkflowModel::setCurrentWorkflowType(type, -1);
        shown.clear();
        ends->events.clear();
        sequencer->startRun();
        emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(type));
        emit factory->angle->sgChangePage(ePageActionNext);
        EXPECT_EQ(shown, Shown({ "instruction", "angle", "patches" }));
        emit factory->patches->sgMeasurementsDone(true);
        EXPECT_EQ(ends->events, Events({ "done:1", "complete" }));
    }
    ends->events.clear();
    // The workflow type is still 4 from the last pass of the loop, so this run reaches the angle
    // finder as well. This time the user goes back there, and the run must end unmeasured without
    // reaching the patches.
    sequencer->startRun();
    emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(4));
    emit factory->angle->sgChangePage(ePageActionPrevious);
    EXPECT_EQ(ends->events, Events({ "done:0", "complete" }));
}

TEST_F(SequencerTableTest, TheDiffuserPageFollowsThePatchesWhenTheFactoryHasOne)
{
    // With a diffuser page available, finished patches are no longer the end of the run: its
    // result waits for the answer on that page.
    factory->hasDiffuser = true;
    for (ePageAction answer : { ePageActionNext, ePageActionPrevious }) {
        SCOPED_TRACE(int(answer));
        shown.clear();
        ends->events.clear();
        sequencer->startRun();
        emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
        emit factory->patches->sgMeasurementsDone(true);
        EXPECT_EQ(shown, Shown({ "instruction", "patches", "diffuser" }));
        // Nothing may be reported while the diffuser page is open, although the patches have
        // already succeeded.
        EXPECT_TRUE(ends->events.empty());
        emit factory->diffuser->sgChangePage(answer, eWorkflowType(1));
        // Next keeps the patches; going back is the way out and ends the run unmeasured.
        EXPECT_EQ(ends->events,
            answer == ePageActionNext ? Events({ "done:1", "complete" }) : Events({ "done:0", "complete" }));
    }
}

// The diffuser page is available here and must still be left out, because it follows only patches
// that were measured.
TEST_F(SequencerTableTest, FailedPatchesEndUnmeasured)
{
    factory->hasDiffuser = true;
    sequencer->startRun();
    emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
    emit factory->patches->sgMeasurementsDone(false);
    EXPECT_EQ(shown, Shown({ "instruction", "patches" }));
    EXPECT_EQ(ends->events, Events({ "done:0", "complete" }));
}

// A successful hardware calibration has set the display already, so none of the pages for setting
// it by hand may appear between "ddc" and "patches".
TEST_F(SequencerTableTest, HardwareCalibrationSuccessGoesStraightToThePatches)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    sequencer->startRun(true, false);
    emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
    EXPECT_EQ(shown, Shown({ "instruction", "ddc" }));
    emit factory->ddc->sgCalibrationDone(eCalibrationResultSuccess, 0);
    EXPECT_EQ(shown, Shown({ "instruction", "ddc", "patches" }));
    // The 1 in the logged line is the number of eCalibrationResultSuccess and the 0 is the status
    // passed along with it.
    EXPECT_EQ(log.count(QStringLiteral("FullScreenStackedWidget::onCalibrationDone(1, 0) ==============")), 1);
    emit factory->patches->sgMeasurementsDone(true);
    EXPECT_EQ(ends->events, Events({ "done:1", "complete" }));
}

TEST_F(SequencerTableTest, FailedHardwareCalibrationReportsOnlyTheResultInThisEdition)
{
    // The outcome depends on the edition, so the test first makes sure that it runs under one that
    // offers hardware calibration by default.
    ASSERT_TRUE(Customization::getInstance()->isHardwareCalibrationDefault());
    sequencer->startRun(true, false);
    emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
    emit factory->ddc->sgCalibrationDone(eCalibrationResultFailed, 7);
    // Only the signal with the result is sent, with neither "done:0" nor "complete" after it. A
    // listener that waits for sgProcessComplete alone would miss this end.
    EXPECT_EQ(ends->events, Events({ "calibration:3:7" }));
    EXPECT_EQ(ends->pageAtEnd, std::vector<QObject*>({ nullptr }));
    EXPECT_EQ(shown, Shown({ "instruction", "ddc" }));
}

// The edition that profiles in software: a hardware calibration that could not set the display's
// controls says why in a box before the run goes on to the pages that set them by hand; one that
// ended by a lost instrument leaves that to the run's end.
TEST_F(SequencerTableTest, AFailedHardwareCalibrationOfTheSoftwareEditionSaysWhyAndGoesOnByHand)
{
    // Overrides nothing, so the base class answers isHardwareCalibrationDefault(), and the
    // assertion below makes sure that the answer is false.
    class SoftwareEdition : public Customization { };
    Customization::setInstanceForTests(new SoftwareEdition);
    // Puts the edition back from a destructor, which also runs when a failed ASSERT leaves the
    // function early. Otherwise the tests that follow would run under the wrong edition.
    struct EditionBack {
        ~EditionBack() { Customization::resetForTests(); }
    } editionBack;
    ASSERT_FALSE(Customization::getInstance()->isHardwareCalibrationDefault());
    for (const bool lost : { false, true }) {
        SCOPED_TRACE(lost ? "the instrument lost" : "the controls not set");
        shown.clear();
        // The noted reason is static and outlives a run, so each pass starts without one.
        DisplayRunEnd::reset();
        // Made anew in each pass, so the number of boxes counted below belongs to this run alone.
        RecordingPrompts prompts;
        sequencer->startRun(true, false);
        emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
        // Noted before the calibration answers, because the sequencer decides on the box while it
        // handles that answer.
        if (lost)
            DisplayRunEnd::note(eRunEnd::InstrumentLost);
        emit factory->ddc->sgCalibrationDone(eCalibrationResultFailed, 7);
        // Both passes reach the clip page, although startRun() was called with the contrast clip
        // test off: the failed calibration alone leads to the pages for setting the display by
        // hand.
        EXPECT_EQ(shown, Shown({ "instruction", "ddc", "clip" }));
        // One box when the controls could not be set, carrying the status 7 in its text, and none
        // when the instrument was lost.
        ASSERT_EQ(prompts.boxes.size(), lost ? 0 : 1);
        if (!lost) {
            EXPECT_EQ(prompts.boxes.front().text,
                QStringLiteral("The display's own controls could not be set (error 7).\n\nThe run goes on without ADC: "
                               "the next pages help you set the display's controls by hand."));
        }
        // The run is left standing at this page without an answer, so the page is put away before
        // the next pass starts a new run.
        factory->clip->hidePage();
    }
    // Clears the reason noted by the last pass, which would otherwise reach the tests that follow.
    DisplayRunEnd::reset();
}

TEST_F(SequencerTableTest, PagesTheFactoryCannotSupplyEndTheRun)
{
    struct Case {
        const char* page;
        // A pointer to one of the factory's flags, so that a row can name the page it takes away
        // and the loop can switch it off without a case for each.
        bool TableFactory::*slot;
        bool hardware;
        bool preCal;
    };
    // Only the row for the clip page asks for the contrast clip test, since a run without it goes
    // straight to the patches and would not notice that the page is missing.
    const Case cases[] = {
        { "instruction", &TableFactory::hasInstruction, false, false },
        { "profiling patch", &TableFactory::hasPatches, false, false },
        { "contrast clip test", &TableFactory::hasClip, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        // Gives back what the row before took away, so that one page is missing at a time.
        factory->hasInstruction = factory->hasPatches = factory->hasClip = true;
        (factory.get()->*c.slot) = false;
        ends->events.clear();
        sequencer->startRun(c.hardware, c.preCal);
        // Without an instruction page the run has already ended inside startRun(), and there is no
        // page left to answer.
        if (c.slot != &TableFactory::hasInstruction)
            emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
        EXPECT_EQ(ends->events, Events({ "done:0", "complete" }));
        // The missing page is named in the log exactly once, by the same words as in the table.
        EXPECT_EQ(log.count(QStringLiteral("FullScreenStackedWidget: no %1 page for the current instrument.")
                                .arg(QLatin1String(c.page))),
            1);
    }
}

TEST_F(SequencerTableTest, UniformityRunWithoutItsPageEndsUnmeasured)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // Type 11 is the uniformity run, which depends on the factory's uniformity page.
    WorkflowModel::setCurrentWorkflowType(11, -1);
    // The plain factory: its uniformity getter has no page in this build.
    DisplayDeviceFactory plain(models.get());
    // A second sequencer on the plain factory, apart from the fixture's own. The objects are
    // declared so that the listener goes first, then the sequencer, then the factory it uses.
    FullScreenStackedWidget run(options, &plain);
    Ends plainEnds(run, plain);
    run.startRun();
    // Checked right after startRun(), so the end has to come from within that call.
    EXPECT_EQ(plainEnds.events, Events({ "done:0", "complete" }));
}

TEST_F(SequencerTableTest, PagesDeletedBetweenRunsAreNotTouched)
{
    sequencer->startRun(false, true);
    emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
    // Ends the first run on the clip page, which the sequencer has by then shown and still knows.
    emit factory->clip->sgChangePage(ePageActionPrevious);
    // The factory lets the shared pages go, as on a change of the default instrument.
    factory->clip.reset();
    // Makes the second run a plain case of a missing page: it must end with "done:0" and must not
    // reach for the deleted one.
    factory->hasClip = false;
    ends->events.clear();
    sequencer->startRun(false, true);
    emit factory->instruction->sgChangePage(ePageActionNext, eWorkflowType(1));
    EXPECT_EQ(ends->events, Events({ "done:0", "complete" }));
}

} // namespace
