// The full-screen page base, offscreen, hearing the real controllers of simulated instruments.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "BaseDeviceView.h"
#include "ColorValue.h"
#include "ConfirmationMessage.h"
#include "Instruments/SimulatorVocabulary.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "ScreenPatchesPainter.h"
#include "SpectralColorValue.h"
#include "WorkflowModel.h"
#include "ZevrinDevice/ZVBase.h"
#include "ZevrinDevice/ZVMeasurementBuilder.h"

namespace {

using namespace ControllerTesting;
namespace V = Instruments::Vocabulary;

// A page that records what the base asks of it.
class RecordingPage : public BaseDeviceView {
public:
    using BaseDeviceView::BaseDeviceView;
    using BaseDeviceView::onNextPageClicked;
    using BaseDeviceView::onPreviousPageClicked;

    // Counting instead of acting lets the tests see how often the base asks for a cancel.
    void cancelProcess() override { ++cancelled; }
    // The page is not really hidden here, so a test that needs a hidden window calls hide()
    // itself.
    void hidePage() override { ++hidden; }
    // The batch is kept as it came and nothing else is done with it. A test therefore decides
    // itself when a waiting click is carried out and when a reading is converted.
    void deviceControllerDidReceiveMeasurement(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        readings.push_back(received);
    }

    std::vector<std::vector<ZevrinDevice::Measurement>> readings;
    int cancelled = 0;
    int hidden = 0;
};

// Actions are kept as plain ints so that whole sequences can be compared: 0 is Next and 1 is
// Previous in the expectations. Actions sent before this connection is made are not in the list.
void actionsOf(BaseDeviceView& page, std::vector<int>& into)
{
    QObject::connect(&page, &BaseDeviceView::sgChangePage, [&into](ePageAction a) { into.push_back(int(a)); });
}

// One emissive reading of the given representations, as the framework delivers it.
ZevrinDevice::Measurement reading(bool xyzAndLab, bool spectrum)
{
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate(V::kMeasurementEmissive);
    if (xyzAndLab) {
        const double xyz[3] = { 95.0, 100.0, 108.0 };
        // An a of 0.5 also serves as a marker: the test on completed readings looks for exactly
        // this number to prove that the Lab was not calculated anew.
        const double lab[3] = { 100.0, 0.5, -0.5 };
        ZVMeasurementBuilderAddColor(builder, V::kSpaceXYZ, xyz, 3);
        ZVMeasurementBuilderAddColor(builder, V::kSpaceLab, lab, 3);
    }
    if (spectrum) {
        // The sample count has to fit the range set below: 380 to 730 in steps of 10 makes 36
        // values. They rise evenly from 0.002 to 0.0055, so none is zero.
        std::vector<double> samples(36);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.002 + 0.0001 * double(i);
        ZVMeasurementBuilderAddColor(builder, V::kSpaceSpectral, samples.data(), int(samples.size()));
        ZVMeasurementBuilderSetSpectralRange(builder, 380, 730, 10);
    }
    // The measurement is copied out before the builder is released. It is not released here
    // itself, but handed on to the returned wrapper.
    ZVMeasurementRef made = ZVMeasurementBuilderCopyMeasurement(builder);
    ZVRelease(builder);
    return ZevrinDevice::Measurement(made, true);
}

// The workflow type is static state shared by all tests, so it is set after the base has been set
// up and put back to 0 before the base is torn down.
class BaseDeviceViewTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        WorkflowModel::setCurrentWorkflowType(1, -1);
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        ControllerTest::TearDown();
    }
};

TEST_F(BaseDeviceViewTest, OpensAsAFramelessFullScreenWindowOnTop)
{
    RecordingPage page(nullptr, "Spectrel");
    EXPECT_TRUE(page.windowState() & Qt::WindowFullScreen);
    // The window type bits are masked out, since they are not the subject here. The remaining
    // flags must equal the two hints exactly, so an extra hint would fail as well.
    EXPECT_EQ(page.windowFlags() & ~Qt::WindowType_Mask, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(page.patchColor().isValid());
    // A page starts with changes locked; a fresh one must not be left before it has been shown.
    EXPECT_FALSE(page.isPageChangeAllowed());
}

// A click while a reading may be outstanding waits; the page carries it out later, Next first.
TEST_F(BaseDeviceViewTest, ClicksWaitForThePageAndNextWins)
{
    struct Case {
        const char* name;
        bool next;
        bool previous;
        bool expectedChange;
        std::vector<int> expectedActions;
    };
    // With both clicked, a single Next comes out and the Previous request is dropped, not kept for
    // later.
    const Case cases[] = {
        { "nothing clicked", false, false, false, {} },
        { "next", true, false, true, { 0 } },
        { "previous", false, true, true, { 1 } },
        { "both", true, true, true, { 0 } },
    };
    for (const Case& c : cases) {
        RecordingPage page(nullptr, "Spectrel");
        std::vector<int> actions;
        actionsOf(page, actions);
        // Showing the page comes first because it clears old requests; a click made before it
        // would be lost.
        page.showPage(ePageActionNext);
        if (c.next)
            page.onNextPageClicked();
        if (c.previous)
            page.onPreviousPageClicked();
        EXPECT_TRUE(actions.empty()) << c.name << ": nothing happens at the click";
        EXPECT_EQ(page.processPendingPageChange(), c.expectedChange) << c.name;
        EXPECT_EQ(actions, c.expectedActions) << c.name;
        // Leaving the page cancels and hides exactly once per change carried out, and not at all
        // when nothing was clicked. The length of the expected list, 0 or 1, doubles as that
        // count.
        EXPECT_EQ(page.hidden, int(c.expectedActions.size())) << c.name;
        EXPECT_EQ(page.cancelled, int(c.expectedActions.size())) << c.name;
        // The next showing starts without the old requests.
        page.showPage(ePageActionNext);
        EXPECT_FALSE(page.processPendingPageChange()) << c.name;
    }
}

TEST_F(BaseDeviceViewTest, PatchColourNeedsAPainter)
{
    RecordingPage without(nullptr, "Spectrel");
    // Without a painter the colour is dropped, so the getter still returns an invalid QColor.
    without.setPatchColor(Qt::red);
    EXPECT_FALSE(without.patchColor().isValid());

    // The painter is declared before the page that uses it, so it is destroyed after it.
    ScreenPatchesPainter painter;
    RecordingPage with(&painter, "Spectrel");
    with.resize(64, 48);
    with.setPatchColor(QColor(10, 20, 30));
    EXPECT_EQ(with.patchColor(), QColor(10, 20, 30));
    EXPECT_TRUE(painter.isPainting());
    // grab() renders the widget into a pixmap and so runs the paint code, without the window
    // having to be shown.
    with.grab();
    EXPECT_EQ(painter.colorToDraw(), QColor(10, 20, 30)) << "the page's paint hands the colour to the painter";
}

TEST_F(BaseDeviceViewTest, InstrumentErrorsAndModeChangesGoBack)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    RecordingPage page(nullptr, "Spectrel");
    std::vector<int> actions;
    actionsOf(page, actions);
    page.showPage(ePageActionNext);
    // The cast makes the call arrive through the listener interface, the way a controller delivers
    // it.
    static_cast<ZevrinDevice::IDeviceControllerListener&>(page).didFail(&spectrel(), -1024);
    // Unlike a click, an error does not wait for processPendingPageChange: Previous is sent within
    // the call.
    EXPECT_EQ(actions, std::vector<int>({ 1 }));
    // White is recorded although this page has no painter, whereas setPatchColor on such a page
    // keeps nothing.
    EXPECT_EQ(page.patchColor(), QColor(Qt::white));
    EXPECT_TRUE(log.contains(QStringLiteral("Error measuring with device. Error code : [-1024]")));

    // An instrument's error that ends the run is said, in the instrument's words, on a shown page.
    {
        RecordingPrompts prompts;
        // The earlier error came while the page was not shown. Here it has to be visible, since
        // the message is for a shown page.
        page.show();
        page.showPage(ePageActionNext);
        static_cast<ZevrinDevice::IDeviceControllerListener&>(page).didFail(&spectrel(), 11);
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Device failed to calibrate. Please clean the white tile and try again"));
        EXPECT_EQ(actions, std::vector<int>({ 1, 1 }));
        page.hide();
    }
    // The list is brought back to one known entry, so the check below demands exactly one more
    // Previous from the mode change.
    actions.clear();
    actions.push_back(1);

    page.showPage(ePageActionNext);
    static_cast<ZevrinDevice::IDeviceControllerListener&>(page).modeDidChange(&spectrel(), "SingleReflectance");
    EXPECT_EQ(actions, std::vector<int>({ 1, 1 }));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO  Device mode changed")));
}

TEST_F(BaseDeviceViewTest, MeasureGoesToThePagesInstrument)
{
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/page-spectrel");
    // The sensor is placed and the instrument plugged in before the controller is told its mode
    // and step. The measuring step comes last, when the mode and the calibration status are in
    // place.
    sim.placeSensor(Instruments::SensorPlacement()); // hanging on display 0
    sim.plug();
    pump();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    sim.setCalibrationStatus(1);
    pump();
    spectrel().setCurrentStep(3, false); // measuring
    RecordingPage page(nullptr, "Spectrel");
    // Without this registration the reading would not reach the page and the wait below would run
    // out.
    listen(spectrel(), page); // as the instrument page factory forwards to the page it handed out
    page.showPage(ePageActionNext);
    // The click is made before measuring starts, so it must survive the whole measurement.
    page.onNextPageClicked();
    // Commands from the preparation are thrown away, so a Measure found afterwards can only come
    // from the call under test.
    sim.clearReceivedCommands();

    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    page.onDelayedMeasureNextPatch();
    // Sending the command locks page changes until the reading has arrived.
    EXPECT_FALSE(page.isPageChangeAllowed());
    EXPECT_TRUE(log.contains(QStringLiteral("BaseDeviceView:: Sending command to measure")));
    // The reading arrives through the event loop, not within the call. ASSERT is needed because
    // front() is used on this list further down.
    ASSERT_TRUE(pumpUntil([&page] { return !page.readings.empty(); }));
    const std::vector<std::string> sent = describe(sim.receivedCommands());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "Measure"), sent.end());

    // The reading came; the page now carries out the click that waited.
    std::vector<int> actions;
    actionsOf(page, actions);
    EXPECT_TRUE(page.processPendingPageChange());
    EXPECT_EQ(actions, std::vector<int>({ 0 }));

    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    ASSERT_TRUE(page.processMeasurements(page.readings.front().front(), value));
    ZVCT::ColorValue* xyz = nullptr;
    ASSERT_TRUE(value.colorValue(kZVColorSpaceXYZ, xyz));
    // A wide margin is enough: it separates a lit white display from a dark one without tying the
    // test to the exact simulated value.
    EXPECT_GT(xyz->coordinates()[1], 50.0) << "the simulated display shows white at 120 cd/m2";
}

TEST_F(BaseDeviceViewTest, NoControllerSendsNothing)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    RecordingPage page(nullptr, "NoSuchInstrument");
    page.showPage(ePageActionNext);
    // This uses up the pending request and the permission to change. The next two lines show the
    // page again and carry out whatever is still waiting, so that nothing is left over when
    // measuring is asked for.
    page.returnToPreviousPage(); // allows the change and uses it at once
    page.showPage(ePageActionNext);
    page.processPendingPageChange();
    page.onDelayedMeasureNextPatch();
    // The missing controller shows in the log alone, as the call returns nothing to check.
    EXPECT_TRUE(log.contains(QStringLiteral("BaseDeviceView:: Could not find Device Controller")));
    EXPECT_FALSE(log.contains(QStringLiteral("Sending command to measure")));
}

// Only the missing spaces are made from the spectrum; the spectrum is shown as plain sRGB.
TEST_F(BaseDeviceViewTest, ReadingsAreCompletedFromTheSpectrum)
{
    // No instrument is plugged in; the conversion works from the measurement passed to it.
    RecordingPage page(nullptr, "Spectrel");
    {
        ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
        ASSERT_TRUE(page.processMeasurements(reading(true, false), value));
        // XYZ and Lab were delivered, and without a spectrum nothing can be added, so the count
        // stays at 2.
        EXPECT_EQ(value.colorValueCount(), 2);
        ZVCT::ColorValue* lab = nullptr;
        ASSERT_TRUE(value.colorValue(kZVColorSpaceLab, lab));
        EXPECT_DOUBLE_EQ(lab->coordinates()[1], 0.5) << "the instrument's own Lab stays";
    }
    {
        ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
        ASSERT_TRUE(page.processMeasurements(reading(false, true), value));
        // One delivered spectrum plus the XYZ and Lab made from it give 3.
        EXPECT_EQ(value.colorValueCount(), 3);
        ZVCT::ColorValue* found = nullptr;
        ZVCT::SpectralColorValue* spectral = nullptr;
        ASSERT_TRUE(value.colorValue(kZVColorSpaceSpectral, found));
        // The lookup returns the general colour type; the display method belongs to the spectral
        // one, so it has to be converted first.
        ASSERT_TRUE(found->toSpectral(spectral));
        EXPECT_EQ(spectral->displayRgbMethod, 1);
        ZVCT::ColorValue* xyz = nullptr;
        ZVCT::ColorValue* lab = nullptr;
        ASSERT_TRUE(value.colorValue(kZVColorSpaceXYZ, xyz));
        ASSERT_TRUE(value.colorValue(kZVColorSpaceLab, lab));
        // Only the sign is checked, because the test is about the spaces being present and not
        // about the conversion's figures.
        EXPECT_GT(xyz->coordinates()[1], 0.0);
        EXPECT_GT(lab->coordinates()[0], 0.0);
    }
}

// The colorimeter must look at the screen: not in its ambient position, and confirmed by the user
// unless a projector is measured or the question was switched off.
TEST_F(BaseDeviceViewTest, PlacementCheckOfTheColorimeter)
{
    SimulatedInstrument& sim = instrument("lm3", "/sim/page-lm3");
    sim.plug();
    pump();
    RecordingPrompts prompts;
    RecordingPage page(nullptr, "lm3");
    // The page opens full screen, so that state is removed before it is shown as an ordinary
    // window.
    page.setWindowState(Qt::WindowNoState);
    page.show();

    // A new box is made for each call because confirmDevicePlacement deletes the one it is given.
    // It has no parent, so no other object would delete it.
    auto message = [] {
        return new ConfirmationMessage(QMessageBox::Information, QStringLiteral("Velquor"),
            QStringLiteral("Is the colorimeter hanging on the screen?"), QStringLiteral("Do not show again."),
            QMessageBox::Ok | QMessageBox::Cancel, nullptr);
    };
    // A QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching freed memory.
    QPointer<ConfirmationMessage> tracked;

    // In the ambient position the answer is no straight away: asking would be pointless while the
    // sensor cannot see the screen.
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    pump();
    tracked = message();
    EXPECT_FALSE(page.confirmDevicePlacement(tracked, QPoint(700, 0)));
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_TRUE(tracked.isNull()) << "the message is deleted in every case";

    sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    pump();
    // The mode is right now, and in this workflow the placement counts as confirmed without a box.
    WorkflowModel::setCurrentWorkflowType(2, -1);
    tracked = message();
    EXPECT_TRUE(page.confirmDevicePlacement(tracked, QPoint(700, 0)));
    EXPECT_TRUE(prompts.boxes.isEmpty()) << "a projector is not asked about";
    EXPECT_TRUE(tracked.isNull());

    // Same mode and same call, other workflow: this time the user is asked and the answer decides.
    WorkflowModel::setCurrentWorkflowType(1, -1);
    tracked = message();
    EXPECT_TRUE(page.confirmDevicePlacement(tracked, QPoint(700, 0)));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Is the colorimeter hanging on the screen?"));
    EXPECT_TRUE(tracked.isNull());
    // The page must also forget the deleted box, or it would hold a dangling pointer.
    EXPECT_EQ(page.shownPlacementMessage(), nullptr);

    page.hide();
    EXPECT_FALSE(page.confirmDevicePlacement(message(), QPoint(700, 0))) << "a hidden page cannot ask";
    // The count is still 1, so the refusal came without a second box.
    EXPECT_EQ(prompts.boxes.size(), 1);
}

// A box shown, and answered where it stands at the size it shows at.
class PlacedPrompts : public PromptService {
public:
    // Construction makes this object the global prompt service and destruction removes it, so it
    // must live as long as boxes can appear.
    PlacedPrompts() { PromptService::setInstance(this); }
    ~PlacedPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
    // The dialog is really shown, because its size and place are settled by the window system. The
    // frame is measured once the window is exposed, then the box is hidden and answered with Ok,
    // so no user is needed and nothing blocks.
    int exec(QDialog& dialog) override
    {
        dialog.show();
        if (QTest::qWaitForWindowExposed(&dialog))
            placed = dialog.frameGeometry();
        dialog.hide();
        return QMessageBox::Ok;
    }
    QRect placed;
};

// The placement box stands at its place on the page's screen and never past the screen's edge,
// where it would not be painted: a screen smaller than the place was chosen for keeps it inside.
TEST_F(BaseDeviceViewTest, ThePlacementBoxStandsWhollyOnThePagesScreen)
{
    SimulatedInstrument& sim = instrument("lm3", "/sim/page-lm3");
    sim.plug();
    pump();
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    pump();
    WorkflowModel::setCurrentWorkflowType(1, -1);
    PlacedPrompts prompts;
    RecordingPage page(nullptr, "lm3");
    page.setWindowState(Qt::WindowNoState);
    page.show();
    // The available geometry leaves out areas such as a task bar, so the box has to stay clear of
    // those too.
    const QRect screen = page.screen()->availableGeometry();
    struct Case {
        QPoint asked;
        QPoint expected; // null: only somewhere on the screen
    };
    // A place near the corner must be kept exactly, so (20, 10) lands at that distance from the
    // screen's top left. Whether a box at (700, 0) fits depends on the screen, and (5000, 5000)
    // may lie far outside, so those two are only required to end up inside.
    for (const Case& c :
        { Case { QPoint(0, 0), screen.topLeft() }, Case { QPoint(20, 10), screen.topLeft() + QPoint(20, 10) },
            Case { QPoint(700, 0), QPoint() }, Case { QPoint(5000, 5000), QPoint() } }) {
        SCOPED_TRACE(c.asked.x());
        // Each round needs its own box, as the check deletes the one it was given.
        auto* message = new ConfirmationMessage(QMessageBox::Information, QStringLiteral("Velquor"),
            QStringLiteral("For best results, please be sure the measurement device is resting flat on the display."),
            QStringLiteral("Do not show again."), QMessageBox::Ok, &page);
        EXPECT_TRUE(page.confirmDevicePlacement(message, c.asked));
        EXPECT_TRUE(screen.contains(prompts.placed)) << prompts.placed.x() << "," << prompts.placed.y() << " "
                                                     << prompts.placed.width() << "x" << prompts.placed.height();
        if (!c.expected.isNull()) {
            EXPECT_EQ(prompts.placed.topLeft(), c.expected);
        }
    }
    page.hide();
}

TEST_F(BaseDeviceViewTest, PageArtifact)
{
    // This painter is on the heap because it becomes a child of the page, and a QObject deletes
    // its children. A painter on the stack would be destroyed twice.
    ScreenPatchesPainter* painter = new ScreenPatchesPainter;
    RecordingPage page(painter, "Spectrel");
    painter->setParent(&page);
    // The painter gets the same size as the page, so the patch fills the whole picture.
    painter->resize(320, 200);
    page.resize(320, 200);
    page.setPatchColor(QColor(200, 40, 40));
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
    // Saving does not create folders. mkpath makes the missing parents and also succeeds when the
    // folder is already there.
    QDir().mkpath(folder);
    // What is checked is that the picture could be written; its content is left for a person to
    // look at.
    EXPECT_TRUE(page.grab().save(folder + QStringLiteral("/base-device-view.png")));
}

} // namespace
