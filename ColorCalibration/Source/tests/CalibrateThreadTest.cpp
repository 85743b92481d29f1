// The calibration thread's passes, its completion codes and the hand-over with the observer.
#include <gtest/gtest.h>

#include "Kaleon/KLColor.h"
#include "Kaleon/KLDisplayMatching.h"
#include "Kaleon/KLTesting.h"
#include "QtTestApplication.h"
#include "ScopedEnv.h"
#include "SimulatedMonitor.h"

using namespace ColorCalibration;
using namespace calibtest;

namespace {

// Runs calibrations against a simulated monitor, with a scripted observer in the place of the
// program's page, and compares the completion codes, the names of what was sent and the log lines
// with what is expected. The tests work on the fixture's calibrator, controller, monitor and
// messages. A run goes on in its own thread, so a test attaches its observer and sets the target
// first, starts, and waits for the end before it reads results. This constant matters for its
// initializer, which runs during static initialization.
const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

class CalibrateThreadTest : public CalibrationFixture {
protected:
    // Only the two measuring passes: no searches, no luminance step.
    void passesOnly()
    {
        target();
        calibrator()->setNativeLuminance();
        calibrator()->setUsingContrastAdjustment(false);
        calibrator()->setConstantBrightness(true);
    }
    // As a member it is set while the fixture is constructed, which gtest does before SetUp(), so
    // the controller made there already finds the value.
    ScopedEnv pacing { "VELQUOR_PACING", "0" };
};

TEST_F(CalibrateThreadTest, ThePassesMeasureTheEngineTargetsAndThenAllOfThemAgain)
{
    const unsigned long sizes[2] = { 8, 4 };
    KLTestDisplayMatchingPassSizes(sizes, 2);
    ScriptedMeasureObserver observer(monitor);
    calibrator()->attach(&observer);
    passesOnly();
    ASSERT_TRUE(calibrator()->start());
    ASSERT_TRUE(finished(observer));
    // Takes the sizes 8 and 4 back after the run: they were set through a free function, not on an
    // object that ends with this test.
    KLTestDisplayMatchingPassSizes(nullptr, 0);
    EXPECT_EQ(observer.completions, QList<int>({ 1 }));
    QList<unsigned long> counts;
    QList<unsigned long> numbers;
    for (unsigned long n = 1; n <= 8; ++n) {
        counts << 8;
        numbers << n;
    }
    // The second pass adds 4 targets to the first 8 and goes through all 12, with the numbering
    // starting again at 1. Each list therefore has 8 + 12 = 20 entries.
    for (unsigned long n = 1; n <= 12; ++n) {
        counts << 12;
        numbers << n;
    }
    EXPECT_EQ(observer.counts, counts);
    EXPECT_EQ(observer.numbers, numbers);
}

TEST_F(CalibrateThreadTest, EachFailureEndsTheRunWithItsCode)
{
    // One way to make a run fail. arrange sets it up, code is the single completion expected,
    // logged is a line to look for (null checks none), and notSent names what must not have
    // reached the monitor.
    struct Case {
        const char* name;
        std::function<void(FakeDisplayController&, ScriptedMeasureObserver&)> arrange;
        int code;
        const char* logged;
        QStringList notSent;
    };
    // The codes are those of ColorCalibrator::eCompletion. A refused red pre-LUT gives 16,
    // COMPLETE_SEND_PRELUT, and the green and blue tables and the matrix that follow it must stay
    // unsent. The rows that fail an engine call come before any table is sent, so they forbid
    // preR, the first one.
    const Case cases[] = {
        { "red pre-LUT refused", [](FakeDisplayController& c, ScriptedMeasureObserver&) { c.refuse << "preR"; },
            16, nullptr, { "preG", "preB", "matrix" } },
        { "matrix refused", [](FakeDisplayController& c, ScriptedMeasureObserver&) { c.refuse << "matrix"; }, 18,
            nullptr, { "postR" } },
        { "no colour state", [](FakeDisplayController& c, ScriptedMeasureObserver&) { c.refuse << "initialize"; }, 3,
            nullptr, { "preR" } },
        { "apply refused", [](FakeDisplayController& c, ScriptedMeasureObserver&) { c.refuse << "apply"; }, 5,
            nullptr, {} },
        { "next targets", [](FakeDisplayController&, ScriptedMeasureObserver&) {
             KLTestFailNextCall("ZVDisplayMatchingObjectGetNextTarget", KL_FAILURE);
         },
            24, "Error getting target colors to measure.", { "preR" } },
        { "patches", [](FakeDisplayController&, ScriptedMeasureObserver&) {
             KLTestFailNextCall("ZVDisplayMatchingObjectSetPatches", KL_FAILURE);
         },
            13, "Error setting patches on iteration 0.", { "preR" } },
        { "build", [](FakeDisplayController&, ScriptedMeasureObserver&) {
             KLTestFailNextCall("ZVDisplayMatchingObjectBuildMatchingTransforms", KL_FAILURE);
         },
            14, "ZVDisplayMatchingObjectBuildMatchingTransforms() failed. Error = 1.", { "preR" } },
        { "parameters", [](FakeDisplayController&, ScriptedMeasureObserver&) {
             KLTestFailNextCall("ZVDisplayMatchingParamsCreate", KL_FAILURE);
         },
            4, "ZVDisplayMatchingParamsCreate() failed. Error = 1.", { "preR" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest calls these two once for each test, not for each row. Repeating them here gives
        // every row a new controller, so the refusals of the row before do not carry over.
        TearDown();
        SetUp();
        // Counted after SetUp(), so that handles the fixture itself holds are part of the
        // baseline.
        const long handles = KLTestLiveHandleCount();
        ScriptedMeasureObserver observer(monitor);
        calibrator()->attach(&observer);
        passesOnly();
        // Comes last before start(), so the preparation above cannot use up a failure armed for
        // the run.
        c.arrange(*controller, observer);
        ASSERT_TRUE(calibrator()->start());
        ASSERT_TRUE(finished(observer));
        // Drops a failure that the run did not reach, which would otherwise hit an engine call of
        // a later row.
        KLTestClearFailures();
        EXPECT_EQ(observer.completions, QList<int>({ c.code }));
        if (c.logged) {
            EXPECT_TRUE(messages.contains(c.logged)) << messages.lines.join('\n').toStdString();
        }
        for (const QString& name : c.notSent)
            EXPECT_FALSE(controller->sent.contains(name)) << name.toStdString();
        // Whatever step failed, the run must end with the controls enabled and the colour state
        // closed, even where opening that state was what failed.
        EXPECT_TRUE(controller->controlsEnabled);
        EXPECT_FALSE(controller->isColorStateOpen());
        // The thread can hold its matching objects beyond the end of a run; they are released
        // first so that the count shows only handles that were left behind.
        controller->calibrateThread().releaseMatchingObjects();
        EXPECT_EQ(KLTestLiveHandleCount(), handles);
    }
}

TEST_F(CalibrateThreadTest, AnUnknownOperationOrNoObserverTouchesNoMonitor)
{
    ScriptedMeasureObserver observer(monitor);
    calibrator()->attach(&observer);
    target();
    // The thread is started directly with an operation number it does not know. It reports 28,
    // COMPLETE_UNDEFINED_OPERATION, and still sends "enable", the only entry allowed in the list.
    controller->calibrateThread().setOperation(5);
    controller->calibrateThread().start();
    ASSERT_TRUE(finished(observer));
    EXPECT_EQ(observer.completions, QList<int>({ 28 }));
    EXPECT_TRUE(messages.contains("Undefined thread operation 5."));
    EXPECT_EQ(controller->sent, QStringList({ "enable" }));

    // Without an observer the run reports 2 (to nobody) and sends nothing but the controls back.
    calibrator()->detach(&observer);
    controller->sent.clear();
    QList<int> codes;
    // With no observer attached there is no complete() to record the code, so the test listens to
    // the thread's own signal.
    QObject::connect(&controller->calibrateThread(), &CalibrateThread::sgComplete, [&](int code) { codes << code; });
    ASSERT_TRUE(calibrator()->start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !codes.isEmpty(); }, 10000));
    EXPECT_EQ(codes, QList<int>({ 2 }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.contains("No measurement observers."); }, 5000));
    EXPECT_EQ(controller->sent, QStringList({ "enable" }));
}

TEST_F(CalibrateThreadTest, ACancelWhileWaitingIsReportedOnceAndGivesTheMonitorBack)
{
    ScriptedMeasureObserver observer(monitor);
    observer.cancelAt = 3;
    observer.cancelCode = 110;
    calibrator()->attach(&observer);
    passesOnly();
    ASSERT_TRUE(calibrator()->start());
    ASSERT_TRUE(finished(observer));
    EXPECT_EQ(observer.completions, QList<int>({ 110 }));
    // Two codes are in play: the exception that leaves the wait carries 12, COMPLETE_MEASURE,
    // while the observer is told the 110 it cancelled with.
    EXPECT_TRUE(messages.contains("Calibration exception, IMeasureObserver code = 12."));
    EXPECT_TRUE(controller->colorStateClosed);
    EXPECT_TRUE(controller->controlsEnabled);
    EXPECT_FALSE(controller->sent.contains("preR"));

    // A done() after the cancel stores nothing and wakes nobody.
    CVAL::YxyColorValue late;
    late.setValue(1, 0.3, 0.3);
    // done() returns true here as well, so its result does not tell whether a reading was taken;
    // the log line does.
    EXPECT_TRUE(observer.done(late));
    EXPECT_TRUE(messages.contains("Thread canceled."));
}

TEST_F(CalibrateThreadTest, AReadingThatComesBeforeTheWaitIsNotLost)
{
    ScriptedMeasureObserver observer(monitor);
    // The reading is handed over from display(), before the thread has begun to wait. A wait that
    // relied on the wake-up alone would miss it and hang, so the arrival has to be remembered.
    observer.answerOnDisplay = true;
    calibrator()->attach(&observer);
    passesOnly();
    ASSERT_TRUE(calibrator()->start());
    ASSERT_TRUE(finished(observer));
    EXPECT_EQ(observer.completions, QList<int>({ 1 }));
}

TEST_F(CalibrateThreadTest, ASearchAfterACancelledOneStartsClean)
{
    ScriptedMeasureObserver observer(monitor);
    calibrator()->attach(&observer);
    target();
    observer.cancelAt = 1;
    ASSERT_TRUE(calibrator()->startLuminanceCalibration(120));
    ASSERT_TRUE(finished(observer));
    EXPECT_EQ(observer.completions, QList<int>({ 110 }));

    observer.completions.clear();
    // Zero turns the scripted cancel off. The observer, calibrator and controller stay the same,
    // so a cancel left standing from the first search would end this one with 110 too.
    observer.cancelAt = 0;
    ASSERT_TRUE(calibrator()->startLuminanceCalibration(120));
    ASSERT_TRUE(finished(observer));
    EXPECT_EQ(observer.completions, QList<int>({ 1 }));
    double achieved = 0;
    EXPECT_TRUE(calibrator()->achievedLuminance(achieved));
    // Brightness steps of 3.5 cd/m2: the search ends on the accuracy warning next to the target.
    EXPECT_NEAR(achieved, 120, 3.5);

    // A contrast run after it, too.
    observer.completions.clear();
    ASSERT_TRUE(calibrator()->contrastCalibration());
    ASSERT_TRUE(finished(observer));
    EXPECT_EQ(observer.completions, QList<int>({ 1 }));
}

TEST_F(CalibrateThreadTest, TheWatchdogCancelsAStuckMeasurement)
{
    // The interval is scaled when the controller is made, down to its floor: a fresh one under a small pacing.
    ScopedEnv fast("VELQUOR_PACING", "0.001");
    TearDown();
    SetUp();
    EXPECT_EQ(controller->watchdogInterval(), 2000);
    ScriptedMeasureObserver observer(monitor);
    // The observer keeps back its reading, so only the watchdog can end this run, with 34,
    // COMPLETE_WATCHDOG.
    observer.hold = true;
    calibrator()->attach(&observer);
    passesOnly();
    ASSERT_TRUE(calibrator()->start());
    ASSERT_TRUE(finished(observer));
    EXPECT_EQ(observer.completions, QList<int>({ 34 }));
    EXPECT_TRUE(messages.contains("DisplayController::onMonitorTimeout() ****************************************"));
    EXPECT_TRUE(controller->controlsEnabled);
}

TEST_F(CalibrateThreadTest, TheWatchdogIsArmedOnlyOnceAndOnlyWithAnObserver)
{
    const QString refreshed = "DisplayController::onRefreshMonitor() >>>>";
    // calls holds the arguments given to onEnableMonitor() in order, and each line of logged must
    // appear exactly once. armedAfter tells whether a refresh signal should still reach the
    // controller afterwards.
    struct Case {
        const char* name;
        bool withObserver;
        QList<bool> calls;
        QStringList logged;
        bool armedAfter;
    };
    const Case cases[] = {
        { "enabled twice", true, { true, true }, { "start monitor...", "Warning: Monitor already enabled." }, true },
        { "enabled and disabled", true, { true, false }, { "start monitor...", "stop monitor." }, false },
        { "disabled unarmed", true, { false }, { "Warning: Monitor already disabled." }, false },
        { "no observer", false, { true }, { "No measurement observer." }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        messages.lines.clear();
        ScriptedMeasureObserver observer(monitor);
        if (c.withObserver)
            calibrator()->attach(&observer);
        for (bool on : c.calls)
            controller->onEnableMonitor(on);
        for (const QString& line : c.logged)
            EXPECT_EQ(messages.count(line), 1) << line.toStdString();
        // The text stops at the bracket, so calls count whatever their argument: "enabled twice"
        // gives 2.
        EXPECT_EQ(messages.count("DisplayController::onEnableMonitor("), c.calls.size());
        // Armed, every stored measurement restarts the count; disarmed, none reaches it.
        emit observer.sgRefreshMonitor();
        // No event loop runs between the emit and this check, so it holds only while the slot is
        // called inside the emit itself.
        EXPECT_EQ(messages.contains(refreshed), c.armedAfter);
        if (c.armedAfter)
            controller->onEnableMonitor(false);
        // The observer is local to the loop body and must be detached before it is destroyed.
        calibrator()->detach(&observer);
    }
}

TEST_F(CalibrateThreadTest, DemoPatchesAreHandedOverWithoutMeasuring)
{
    // The engine's own targets, read on the monitor beforehand.
    QList<CVAL::CalibrationPatch> demo;
    KLStatus status = KL_SUCCESS;
    ZVDisplayMatchingParamsRef params = ZVDisplayMatchingParamsCreate(&status);
    ZVDisplayMatchingObjectRef object = ZVDisplayMatchingObjectRefCreate(params, &status);
    // Asks for the targets of both passes without giving the object any patches in between, so
    // this relies on the targets not depending on the readings.
    for (int pass = 0; pass < 2; ++pass) {
        unsigned long count = 0;
        ZVColorRef* targets = ZVDisplayMatchingObjectGetNextTarget(object, &count, &status);
        for (unsigned long i = 0; i < count; ++i) {
            CVAL::CalibrationPatch patch;
            patch.target = targets[i];
            const Vec3 v = monitor.yxy({ patch.target.R(), patch.target.G(), patch.target.B() });
            patch.measurement.setValue(v[0], v[1], v[2]);
            demo << patch;
        }
        // The demo patches are used long after this, so they must not rest on the chart's colours.
        ZVReleaseChart(targets, count);
    }
    ZVDisplayMatchingObjectRefRelease(object);
    ZVDisplayMatchingParamsRelease(params);

    ScriptedMeasureObserver observer(monitor);
    calibrator()->attach(&observer);
    passesOnly();
    ASSERT_TRUE(calibrator()->setDemoData(demo));
    ASSERT_TRUE(calibrator()->start());
    ASSERT_TRUE(finished(observer));
    EXPECT_EQ(observer.completions, QList<int>({ 1 }));
    // The observer has to be attached although it measures nothing, since a run without one ends
    // with code 2. The blue post-LUT below shows that the run went on to the tables.
    EXPECT_EQ(observer.measured, 0);
    EXPECT_TRUE(controller->sent.contains("postB"));
}

TEST(CalibrateThreadValues, DistancesAndTestCurves)
{
    CVAL::YxyColorValue a(std::vector<double> { 100, 0.3, 0.3 });
    CVAL::YxyColorValue b(std::vector<double> { 97, 0.3, 0.34 });
    // The plain distance over the three coordinates, without weights: 3² + 0² + 0.04² = 9.0016. A
    // luminance difference therefore easily outweighs one in chromaticity.
    EXPECT_DOUBLE_EQ(CalibrateThread::deltaYxy(a, b), std::sqrt(9.0016));
    CVAL::YxyColorValue c(std::vector<double> { 80, 0.31, 0.33 });
    CVAL::YxyColorValue mean;
    CVAL::YxyColorValue first(std::vector<double> { 100, 0.30, 0.30 });
    // Each coordinate is averaged by itself: (100 + 80) / 2 = 90, (0.30 + 0.31) / 2 = 0.305 and
    // (0.30 + 0.33) / 2 = 0.315. This is not the chromaticity of the two lights mixed, which would
    // lean towards the one with more energy.
    CalibrateThread::averageYxy(first, c, mean);
    EXPECT_DOUBLE_EQ(mean.Y(), 90);
    EXPECT_DOUBLE_EQ(mean.x(), 0.305);
    EXPECT_DOUBLE_EQ(mean.y(), 0.315);
}

} // namespace
