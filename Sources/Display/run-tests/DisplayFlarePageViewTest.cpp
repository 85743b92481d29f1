// The flare page against the real controller of a simulated spectrophotometer: black full screen,
// six measure commands, five readings into the run's record, the pointer hidden meanwhile.
#include "InstrumentControllerTestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "DisplayFlarePageModel.h"
#include "DisplayFlarePageView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "LogFileWatch.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "RunPageTestSupport.h"
#include "ScreenPatchesPainter.h"
#include "WorkflowModel.h"

namespace {

using namespace ControllerTesting;
using namespace RunPageTesting;

// Drives the flare pages with key presses, button clicks and instrument callbacks, and checks what
// they leave in the model, the record and the pointer. The fixture first plugs a simulated
// instrument and puts its controller in spot emission, calibrated and at step 3. The first test
// lets that controller answer through the event loop; the others call the page's deviceController
// methods themselves, so they never pump. Pages report their end through recordActions: 0 after
// measuring, 1 for going back.
bool blankCursor()
{
    // overrideCursor() is null while no override is set, so it is tested before its shape is read.
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor;
}

class DisplayFlarePageViewTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Reset before getInstance, so that options set by an earlier test do not reach this one.
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        WorkflowModel::setCurrentWorkflowType(1, -1);
        SimulatedInstrument& made = instrument("Spectrel", "/sim/flare-spectrel");
        made.placeSensor(Instruments::SensorPlacement());
        made.plug();
        pump();
        spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        made.setCalibrationStatus(1);
        // Pending events run after the plug and again after the calibration status, so the
        // controller has taken each in before the next change; the step is set last.
        pump();
        spectrel().setCurrentStep(3, false);
        sim = &made;
    }
    void TearDown() override
    {
        // Qt keeps override cursors on a stack and each restore takes off one. Emptying it keeps a
        // test that failed while measuring from leaving the pointer hidden for the next.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DisplayProfileOptionsInfo::resetInstance();
        ControllerTest::TearDown();
    }
    DisplayProfileOptionsInfo* options = nullptr;
    // Borrowed from the controller fixture; nothing here deletes it.
    SimulatedInstrument* sim = nullptr;
    DisplayMeasurementInfo record;
    ScreenPatchesPainter painter;
};

TEST_F(DisplayFlarePageViewTest, AnyKeyMeasuresSixTimesAndKeepsFive)
{
    DisplayFlarePageModel model(options, &record);
    SpectrelDisplayFlarePageView page(&model, &painter, "Spectrel");
    listen(spectrel(), page);
    std::vector<std::pair<int, int>> progress;
    QObject::connect(&model, &DisplayFlarePageModel::sgMeasureInProgress,
        [&progress](int done, int total) { progress.emplace_back(done, total); });
    int completed = 0;
    QObject::connect(&model, &DisplayFlarePageModel::sgFlareMeasurementCompleted, [&completed](bool ok) {
        EXPECT_TRUE(ok);
        ++completed;
    });
    std::vector<int> actions;
    recordActions(page, actions);

    // The same page and model run twice to show that startPage resets them. The actions and
    // completed grow across runs, hence run + 1 below, while progress and the received commands
    // are cleared each time.
    for (int run = 0; run < 2; ++run) {
        page.startPage();
        page.resize(640, 400);
        if (run == 0) {
            EXPECT_TRUE(saveArtifact(page, QStringLiteral("flare-page.png")));
        }
        EXPECT_EQ(model.count(), 0) << "each run starts afresh";
        EXPECT_FALSE(page.progressBar()->isVisible());
        EXPECT_FALSE(page.contentLabel()->text().isEmpty());
        sim->clearReceivedCommands();
        progress.clear();

        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QApplication::sendEvent(&page, &space);
        EXPECT_TRUE(blankCursor()) << "the pointer is hidden while measuring";
        // On a page of 640 by 400 this is the local point (539, 299), near the lower right corner.
        EXPECT_EQ(QCursor::pos(), page.mapToGlobal(QPoint(page.width() - 101, page.height() - 101)));
        EXPECT_EQ(page.patchColor(), QColor(Qt::black));
        EXPECT_TRUE(page.progressBar()->isVisible());
        EXPECT_FALSE(page.pictureLabel()->isVisible());
        // A second key while measuring starts no second loop.
        QApplication::sendEvent(&page, &space);

        // An assertion, not an expectation: actions.back() below would be undefined on an empty
        // vector.
        ASSERT_TRUE(runUntil(
            &pumpUntil, [&actions, run] { return int(actions.size()) == run + 1; }, 15000));
        EXPECT_EQ(actions.back(), 0);
        const std::vector<std::string> sent = describe(sim->receivedCommands());
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "Measure"), 6) << "run " << run;
        // The first number counts from 0 to 4, so (5, 5) is never signalled, although the bar ends
        // at its maximum. Six commands give five steps and five stored readings.
        const std::vector<std::pair<int, int>> expected = { { 0, 5 }, { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 } };
        EXPECT_EQ(progress, expected);
        EXPECT_EQ(completed, run + 1);
        // Still five after the second run: the new readings replace the earlier ones and are not
        // added to them.
        EXPECT_EQ(record.flareMeasurements().size(), 5);
        EXPECT_EQ(page.progressBar()->value(), page.progressBar()->maximum());
        EXPECT_FALSE(blankCursor()) << "the pointer is back";
        EXPECT_EQ(page.patchColor(), QColor(Qt::white));
        EXPECT_FALSE(page.isVisible());
    }
}

TEST_F(DisplayFlarePageViewTest, ReadingsItDidNotAskForAreIgnored)
{
    DisplayFlarePageModel model(options, &record);
    LM3DisplayFlarePageView page(&model, &painter, "lm3");
    page.startPage();
    // Started from the instrument's own button.
    page.deviceControllerDidBeginMeasure(&spectrel(), true);
    // The same reading is accepted at the end of this test, so its values are not why it is
    // refused here; the true passed to the begin call is.
    page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ 0.3, -1, false, {} }));
    EXPECT_EQ(model.count(), 0);
    page.deviceControllerDidBeginMeasure(&spectrel(), false);
    // With the flag back to false, a null controller and then an empty list are still refused,
    // each on its own account.
    page.deviceControllerDidReceiveMeasurement(nullptr, one({ 0.3, -1, false, {} }));
    page.deviceControllerDidReceiveMeasurement(&spectrel(), {});
    EXPECT_EQ(model.count(), 0);
    page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ 0.3, -1, false, {} }));
    EXPECT_EQ(model.count(), 1) << "a reading in spot emission counts";
    page.hidePage();
}

// A reading without XYZ or spectrum ends the page as a success would, with nothing stored, and
// the pointer comes back even so.
TEST_F(DisplayFlarePageViewTest, UnusableReadingEndsThePageWithThePointerBack)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    DisplayFlarePageModel model(options, &record);
    // The fixture plugs no instrument of this name; the one reading comes from the direct call
    // below.
    SpectrelDisplayFlarePageView page(&model, &painter, "NoSuchInstrument");
    std::vector<int> actions;
    recordActions(page, actions);
    page.startPage();
    page.indicatorWindow()->nextButton()->click();
    EXPECT_TRUE(blankCursor());
    // The first field is -1 where the accepted reading above has 0.3; the 50.0 in the second does
    // not make it usable.
    page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ -1, 50.0, false, {} }));
    EXPECT_EQ(actions, std::vector<int>({ 0 }));
    EXPECT_TRUE(log.contains(QStringLiteral("Data measurement data not contain any XYZ or spectral data")));
    EXPECT_TRUE(record.flareMeasurements().isEmpty());
    EXPECT_FALSE(blankCursor());
}

TEST_F(DisplayFlarePageViewTest, PreviousAndInstrumentLossGoBack)
{
    DisplayFlarePageModel model(options, &record);
    SpectrelDisplayFlarePageView page(&model, &painter, "Spectrel");
    std::vector<int> actions;
    recordActions(page, actions);
    // Steps 0 and 6 each close the page and record a 1, while step 3 leaves it open. With the
    // click on Previous that makes three.
    for (int step : { 0, 6 }) {
        page.startPage();
        page.deviceControllerDidChangeStep(&spectrel(), step);
        EXPECT_FALSE(page.isVisible()) << step;
    }
    page.startPage();
    page.deviceControllerDidChangeStep(&spectrel(), 3);
    EXPECT_TRUE(page.isVisible());
    page.indicatorWindow()->previousButton()->click();
    EXPECT_EQ(actions, std::vector<int>({ 1, 1, 1 }));
    EXPECT_FALSE(page.indicatorWindow()->isVisible());

    // Escape is the way out, also once measuring has begun and Previous is off: the pointer comes back.
    page.startPage();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&page, &space);
    EXPECT_FALSE(page.indicatorWindow()->previousButton()->isEnabled());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&page, &escape);
    // The fourth entry is 1, not 0: leaving in the middle of measuring counts as going back, not
    // as a finished page.
    EXPECT_EQ(actions, std::vector<int>({ 1, 1, 1, 1 }));
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(blankCursor());
}

} // namespace
