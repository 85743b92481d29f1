// The profiling patch page, offscreen, over the real loop model and engine, measuring the
// simulated display with a simulated spectrophotometer hanging on it.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "CreateProfileThread.h"
#include "Customization.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasureTestPatchesView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayRunEnd.h"
#include "DisplayRunQuit.h"
#include "Host/HostScene.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "RgbColorValue.h"
#include "RunPageEndSupport.h"
#include "ScreenPatchesPainter.h"
#include "ScriptedDialogs.h"
#include "WorkflowModel.h"

namespace {

using namespace ControllerTesting;
using RunPageEnd::runUntil;

ZVCT::Patch labPatch(double L, double a, double b)
{
    ZVCT::Patch patch;
    patch.addTargetColor(
        new ZVCT::LabColorValue(L, a, b, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
    return patch;
}

// The boxes the page raises, answered Ok.
struct Boxes : ScriptedDialogs {
    Boxes()
        : ScriptedDialogs([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                titles << box->windowTitle();
                texts << box->text();
            }
            return int(QMessageBox::Ok);
        })
    {
    }
    QStringList titles;
    QStringList texts;
};

class DisplayMeasureTestPatchesViewTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        qputenv("VELQUOR_SIMULATION", "1");
        WorkflowModel::setCurrentWorkflowType(1, 0);
        installProfileBuild();
        // The record's own build: the small set, 11 initial patches and a 4-point grid.
        options.patchSetSize = 0;
        QList<ZVCT::Patch> defaults;
        for (int i = 0; i < 11; ++i)
            defaults << ZVCT::Patch();
        info.setMeasurements(0, defaults);
        info.setMeasurements(2, { labPatch(50, 40, 20) });
        model = std::make_unique<DisplayMeasureTestPatchesModel>(&options, &info);
        page = std::make_unique<DisplayMeasureTestPatchesView>(model.get(), nullptr, "Spectrel");
        page->resize(320, 240);
        QObject::connect(
            page.get(), &DisplayMeasureTestPatchesView::sgMeasurementsDone, [this](bool ok) { done.push_back(ok); });
    }
    void TearDown() override
    {
        page.reset();
        model.reset();
        WorkflowModel::setCurrentWorkflowType(0, -1);
        qunsetenv("VELQUOR_SIMULATION");
        ControllerTest::TearDown();
    }

    // A spectrophotometer in emission mode hanging on display 0, heard by the page.
    void hangInstrument()
    {
        SimulatedInstrument& sim = instrument("Spectrel", "/sim/test-patches-spectrel");
        // The instrument reads what the page's painter publishes to the scene file.
        ASSERT_TRUE(Host::HostScene::setDisplayProfile(0, VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc", 120));
        sim.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
        sim.placeSensor(Instruments::SensorPlacement());
        sim.plug();
        pump();
        spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        sim.setCalibrationStatus(1);
        pump();
        spectrel().setCurrentStep(3, false);
        listen(spectrel(), *page);
        hung = &sim;
    }

    // The measure commands the hanging instrument received.
    int measuresSent() const { return RunPageEnd::measuresSent(*hung); }

    void saveArtifact(const QString& name)
    {
        const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
        QDir().mkpath(folder);
        EXPECT_TRUE(page->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    DisplayProfileOptionsInfo options;
    DisplayMeasurementInfo info;
    std::unique_ptr<DisplayMeasureTestPatchesModel> model;
    std::unique_ptr<DisplayMeasureTestPatchesView> page;
    std::vector<bool> done;
    SimulatedInstrument* hung = nullptr;
};

// Both passes, the profile build, the white and black points and the 19 quality patches, with the
// instrument's real readings; the run ends with true and the gray ramp in the quality log.
TEST_F(DisplayMeasureTestPatchesViewTest, AWholeRunEndsWithTheQualityPatches)
{
    Boxes boxes;
    hangInstrument();
    LogFileWatch quality(QStringLiteral("QualityLogger.txt"));
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    page->startPage();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->cancelButton()->text(), QStringLiteral("Cancel"));
    ASSERT_TRUE(runUntil([&display] { return display.contains(QStringLiteral("Sending command to measure")); }, 10000));
    saveArtifact(QStringLiteral("profiling-patch-page"));
    bool sawVerifying = false;
    ASSERT_TRUE(runUntil(
        [&] {
            sawVerifying = sawVerifying || page->statusLabel()->text() == QStringLiteral("Verifying...");
            return !done.empty();
        },
        240000))
        << "the run did not end";
    EXPECT_EQ(done, std::vector<bool>({ true }));
    EXPECT_TRUE(sawVerifying) << "the build runs under \"Verifying...\"";
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(model->profileFinished());
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(page->isQualityPhase());
    EXPECT_EQ(page->qualityMeasured(), 19);
    EXPECT_FALSE(options.measuredWhiteXyz().isEmpty());
    EXPECT_FALSE(options.measuredBlackXyz().isEmpty());
    EXPECT_TRUE(quality.contains(QStringLiteral("------Gray Ramp Measurements--------------")));
    // One row per stored quality patch with a chromaticity, numbered from 0: black has none, so
    // the 15 greys above it, white (the 15th, at 120 cd/m2) and the three primaries give 18.
    const QString written = quality.added();
    const int row = written.indexOf(QStringLiteral("\n14\t"));
    ASSERT_GE(row, 0) << written.toStdString();
    EXPECT_NEAR(written.mid(row + 4).section(QLatin1Char('\t'), 0, 0).toDouble(), 120.0, 0.5) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("\n17\t")));
    EXPECT_FALSE(written.contains(QStringLiteral("\n18\t")));
}

// The loop's end makes a measured run only with every patch of the record read and the profile
// built: an end before that (the record's patches proposed, none read) ends the run unmeasured,
// noted as patches unread, with a log line that counts them and the Measurement step's sentence.
TEST_F(DisplayMeasureTestPatchesViewTest, AnEndWithPatchesUnreadEndsTheRunUnmeasured)
{
    DisplayRunEnd::reset();
    ASSERT_TRUE(model->onPageShown());
    const int total = model->recordPatchCount();
    ASSERT_GT(total, 11);
    EXPECT_EQ(model->measuredRecordPatchCount(), 0);
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    page->show();
    page->finishCalibration();
    EXPECT_EQ(done, std::vector<bool>({ false }));
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(display.contains(QStringLiteral(
        "The profiling loop ended with 0 of its %1 patches read and no profile built: the run ends unmeasured.")
                                     .arg(total)))
        << display.added().toStdString();
    EXPECT_EQ(DisplayRunEnd::take(false), eRunEnd::PatchesUnread);
    EXPECT_EQ(DisplayRunEnd::sentence(eRunEnd::PatchesUnread, true).toStdString(),
        "The measurements stopped before every patch was read, and the display is back as it was before the run.");
}

// The quality log's heading names the colour space's preset on the edition's monitors and the
// white point and gamma on any other display.
TEST_F(DisplayMeasureTestPatchesViewTest, TheQualityLogNamesTheTarget)
{
    struct MonitorEdition : Customization {
        bool isSupportedDisplayModel(const QString&) override { return true; }
    };
    struct Case {
        bool editionMonitor;
        QStringList lines;
        QString absent;
    };
    const Case cases[] = {
        { true, { QStringLiteral("Target RGB Primary: DCI-P3 Emulation") }, QStringLiteral("Target Gamma") },
        { false, { QStringLiteral("Target White Point: 1"), QStringLiteral("Target Gamma: 2.4") },
            QStringLiteral("Target RGB Primary") },
    };
    ASSERT_TRUE(options.setColorSpace(4));
    options.setIlluminantIndex(1);
    options.gamma = 2.4;
    for (const Case& c : cases) {
        if (c.editionMonitor)
            Customization::setInstanceForTests(new MonitorEdition);
        LogFileWatch quality(QStringLiteral("QualityLogger.txt"));
        page->logQualityMeasurements();
        Customization::resetForTests();
        for (const QString& line : c.lines)
            EXPECT_TRUE(quality.contains(line)) << quality.added().toStdString();
        EXPECT_FALSE(quality.contains(c.absent)) << quality.added().toStdString();
    }
}

TEST_F(DisplayMeasureTestPatchesViewTest, StatusLineAndBusyIndicatorTakeTurns)
{
    page->show();
    emit model->sgStatusMessage(QString());
    EXPECT_TRUE(page->busyIndicator()->isVisible());
    EXPECT_FALSE(page->statusLabel()->isVisible());
    emit model->sgStatusMessage(QStringLiteral("About 2 minutes left"));
    EXPECT_FALSE(page->busyIndicator()->isVisible());
    EXPECT_TRUE(page->statusLabel()->isVisible());
    EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("About 2 minutes left"));
}

TEST_F(DisplayMeasureTestPatchesViewTest, CancelHidesThePageAndReportsFalse)
{
    page->show();
    page->setCursor(Qt::BlankCursor);
    page->cancelButton()->click();
    EXPECT_EQ(page->cancelButton()->text(), QStringLiteral("Canceling...."));
    EXPECT_FALSE(page->cancelButton()->isEnabled());
    EXPECT_EQ(page->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(page->cursorTimer()->isActive());
    EXPECT_EQ(done, std::vector<bool>({ false }));
}

// However the patches end while the page waits to measure (the 250 ms after a patch is painted)
// or while a reading is on its way (the command sent, its answer not yet in): the page's Cancel, a
// quit's Yes, a termination signal. The run ends unmeasured, and the instrument gets no measure
// command after it: a reading that comes after the end is not used.
TEST_F(DisplayMeasureTestPatchesViewTest, NoMeasureCommandGoesOutAfterThePageEnds)
{
    hangInstrument();
    enum class End { Cancel, QuitYes, Signal };
    struct Case {
        const char* what;
        End end;
        bool readingOnItsWay;
    };
    const Case cases[] = {
        { "the page's Cancel while it waits to measure", End::Cancel, false },
        { "a quit's Yes while the page waits to measure", End::QuitYes, false },
        { "a signal while the page waits to measure", End::Signal, false },
        { "a quit's Yes while a reading is on its way", End::QuitYes, true },
        { "a signal while a reading is on its way", End::Signal, true },
    };
    QStringList asked;
    ScriptedDialogs dialogs([&asked](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            asked << box->text();
        return int(QMessageBox::Yes);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        done.clear();
        asked.clear();
        DisplayRunEnd::reset();
        LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
        page->startPage();
        // The count of commands when the page last waited to measure.
        int sentWhileWaiting = -1;
        ASSERT_TRUE(runUntil(
            [&] {
                if (page->measureTimer()->isActive()) {
                    sentWhileWaiting = measuresSent();
                    return !c.readingOnItsWay && sentWhileWaiting >= 1;
                }
                return c.readingOnItsWay && sentWhileWaiting >= 1 && measuresSent() > sentWhileWaiting;
            },
            60000))
            << "the phase was not reached";
        switch (c.end) {
        case End::Cancel:
            page->cancelButton()->click();
            break;
        case End::QuitYes:
            EXPECT_TRUE(DisplayRunQuit::confirm(nullptr));
            EXPECT_EQ(asked.size(), 1);
            EXPECT_TRUE(DisplayRunQuit::end());
            break;
        case End::Signal: {
            int quits = 0;
            DisplayRunQuit::quitOnSignal([&quits] { ++quits; });
            EXPECT_EQ(quits, 1);
            EXPECT_TRUE(asked.isEmpty());
            break;
        }
        }
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(done, std::vector<bool>({ false }));
        EXPECT_EQ(DisplayRunEnd::take(false), eRunEnd::Cancelled);
        const int sent = measuresSent();
        ASSERT_TRUE(RunPageEnd::waitPastTheEnd(*page->measureTimer(), c.readingOnItsWay, display, 60000))
            << display.added().toStdString();
        EXPECT_EQ(measuresSent(), sent) << "a measure command after the run's end";
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(done, std::vector<bool>({ false }));
    }
}

// Escape is the Cancel while the page offers one, on a keyboard the page holds from its start (no
// window has the X focus without a window manager); once Cancel is gone it does nothing.
TEST_F(DisplayMeasureTestPatchesViewTest, EscapeIsTheCancelWhileOneIsOffered)
{
    page->startPage();
    EXPECT_EQ(QWidget::keyboardGrabber(), page.get());
    page->cancelButton()->hide(); // as while the profile is verified
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(page.get(), &escape);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(done.empty());
    page->cancelButton()->show();
    QApplication::sendEvent(page.get(), &escape);
    EXPECT_EQ(page->cancelButton()->text(), QStringLiteral("Canceling...."));
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(done, std::vector<bool>({ false }));
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "the page let the keyboard go";
}

// Each failed build ends the page with its own text in the "Application Error" box.
TEST_F(DisplayMeasureTestPatchesViewTest, FailedBuildsEndWithTheirText)
{
    struct Case {
        int code;
        const char* start;
    };
    const Case cases[] = {
        { 12, "%Failed to process measurements." },
        { 82, "Failed to apply video LUTs." },
        { 125, "Failed to apply display LUTs." },
        { DisplayMeasureTestPatchesModel::kProfileNotWritten, "The profile could not be written." },
        { 3, "Failed to verify the profile." },
    };
    for (const Case& c : cases) {
        Boxes boxes;
        done.clear();
        page->show();
        emit model->sgProfilingDone(c.code);
        EXPECT_EQ(done, std::vector<bool>({ false })) << c.code;
        EXPECT_FALSE(page->isVisible()) << c.code;
        ASSERT_EQ(boxes.titles, QStringList({ QStringLiteral("Application Error") })) << c.code;
        EXPECT_TRUE(boxes.texts.front().startsWith(QLatin1String(c.start))) << c.code;
    }
}

TEST_F(DisplayMeasureTestPatchesViewTest, TheInstrumentGoingAwayEndsThePage)
{
    for (int step : { 0, 6 }) {
        done.clear();
        std::vector<int> actions;
        auto connection = QObject::connect(
            page.get(), &BaseDeviceView::sgChangePage, [&actions](ePageAction a) { actions.push_back(int(a)); });
        page->deviceControllerDidChangeStep(&spectrel(), step);
        EXPECT_EQ(done, std::vector<bool>({ false })) << step;
        EXPECT_EQ(actions, std::vector<int>({ 1 })) << step;
        EXPECT_EQ(page->keptController(), &spectrel()) << step;
        QObject::disconnect(connection);
    }
    page->deviceControllerDidChangeStep(nullptr, 3);
    EXPECT_EQ(page->keptController(), nullptr);
    // An empty reading forgets the controller too and measures nothing.
    page->deviceControllerDidChangeStep(&spectrel(), 3);
    page->deviceControllerDidReceiveMeasurement(&spectrel(), {});
    EXPECT_EQ(page->keptController(), nullptr);
}

// While the profile is built the dummy patches cycle 1, 2, ..., N - 1, 0, 1 over the current
// patches; a patch without an RGB target shows black.
TEST_F(DisplayMeasureTestPatchesViewTest, DummyPatchesCycleOverTheCurrentPatches)
{
    ASSERT_TRUE(model->onPageShown());
    const QList<ZVCT::Patch>& patches = model->currentPatches();
    const int n = patches.size();
    ASSERT_GT(n, 2);
    std::vector<int> expected;
    for (int i = 1; i < n; ++i)
        expected.push_back(i);
    expected.push_back(0);
    expected.push_back(1);
    std::vector<int> seen;
    for (size_t i = 0; i < expected.size(); ++i) {
        page->nextDummyPatchColor();
        seen.push_back(page->dummyIndex());
    }
    EXPECT_EQ(seen, expected);
}

// The page hands the painter the colour of its paint; the message lands on the painter.
TEST_F(DisplayMeasureTestPatchesViewTest, PaintsThroughItsOwnPainter)
{
    ASSERT_NE(page->painter(), nullptr);
    EXPECT_EQ(page->painter()->parent(), page.get());
    page->setPatchColor(QColor(30, 160, 90));
    page->grab();
    EXPECT_EQ(page->painter()->colorToDraw(), QColor(30, 160, 90));
    page->onShowMessage(QStringLiteral("Applying uniformity correction..."));
    EXPECT_EQ(page->painter()->message(), QStringLiteral("Applying uniformity correction..."));
    page->onHideMessage();
    page->hidePage();
    EXPECT_FALSE(page->painter()->isPainting());
}

} // namespace
