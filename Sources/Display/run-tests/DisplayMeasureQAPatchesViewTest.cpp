// The display QA patch page against a simulated spectrophotometer hanging on the simulated display:
// a whole run over a real display profile, Cancel, and readings that belong to no patch.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <lcms2.h>

#include "DisplayMeasureQAPatchesModel.h"
#include "DisplayMeasureQAPatchesView.h"
#include "DisplayQAReferenceInfo.h"
#include "LogFileWatch.h"
#include "RgbColorValue.h"
#include "RunPageEndSupport.h"
#include "ScriptedDialogs.h"
#include "WorkflowModel.h"

namespace {

using namespace ControllerTesting;

using RunPageEnd::runUntil;

QString writeDisplayProfile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/display.icc");
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsCIEXYZ luminance = { 95.05, 100.0, 108.9 };
    cmsWriteTag(profile, cmsSigLuminanceTag, &luminance);
    cmsFloat64Number identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    cmsWriteTag(profile, cmsSigChromaticAdaptationTag, identity);
    cmsSaveProfileToFile(profile, path.toLocal8Bit().constData());
    cmsCloseProfile(profile);
    return path;
}

PatchList_t references(int n)
{
    PatchList_t list;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(ZVCT::RgbColorValue(255 - 40 * i, 128, 40 * i));
        list << patch;
    }
    return list;
}

class QAPatchPageTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        qputenv("VELQUOR_SIMULATION", "1");
        WorkflowModel::setCurrentWorkflowType(10, 0);
        info.profilePath = writeDisplayProfile(folder.path());
        info.referencePatches = references(3);
        QObject::connect(&page, &DisplayMeasureQAPatchesView::sgMeasurementsDone,
            [this](bool ok) { events << QStringLiteral("page %1").arg(ok); });
        QObject::connect(&model, &DisplayMeasureQAPatchesModel::sgMeasurementsDone,
            [this](bool ok) { events << QStringLiteral("model %1").arg(ok); });
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        qunsetenv("VELQUOR_SIMULATION");
        ControllerTest::TearDown();
    }

    void hangInstrument()
    {
        SimulatedInstrument& sim = instrument("Spectrel", "/sim/qa-spectrel");
        sim.placeSensor(Instruments::SensorPlacement());
        sim.plug();
        pump();
        spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        sim.setCalibrationStatus(1);
        pump();
        spectrel().setCurrentStep(3, false);
        listen(spectrel(), page);
    }

    QTemporaryDir folder;
    DisplayQAReferenceInfo info;
    DisplayMeasureQAPatchesModel model { &info };
    DisplayMeasureQAPatchesView page { &model, nullptr, "Spectrel" };
    QStringList events;
};

// Every reference patch is painted and measured; the model reports before the page.
TEST_F(QAPatchPageTest, AWholeRunStoresEveryPatch)
{
    hangInstrument();
    ScriptedDialogs boxes([](QDialog&) { return int(QMessageBox::Ok); });
    QStringList shown;
    QObject::connect(
        &model, &DisplayMeasureQAPatchesModel::sgStatusMessage, [&shown](const QString& m) { shown << m; });
    page.startPage();
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(page.statusLabel()->text().isEmpty());
    ASSERT_TRUE(runUntil([this] { return model.currentIndex() == 1; }, 10000));
    const QString artifacts = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
    QDir().mkpath(artifacts);
    EXPECT_TRUE(page.grab().save(artifacts + QStringLiteral("/qa-patch-page.png")));
    ASSERT_TRUE(runUntil([this] { return !events.isEmpty(); }, 20000));
    EXPECT_EQ(events, QStringList({ "model 1", "page 1" }));
    EXPECT_EQ(boxes.runs, 0);
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(page.isRunning());
    ASSERT_EQ(info.measurementPatches.size(), 3);
    EXPECT_EQ(shown.size(), 2) << "one remaining-time line per stored patch but the last";
}

// Cancel ends the run with false from both; a reading that comes later is stored nowhere.
TEST_F(QAPatchPageTest, CancelAndALateReading)
{
    hangInstrument();
    page.startPage();
    page.cancelButton()->click();
    EXPECT_EQ(events, QStringList({ "model 0", "page 0" }));
    EXPECT_EQ(page.cancelButton()->text(), QStringLiteral("Canceling...."));
    EXPECT_FALSE(page.cancelButton()->isEnabled());
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.cursor().shape(), Qt::ArrowCursor);

    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // The 1000 ms start timer of the cancelled run measures nothing.
    runUntil([] { return false; }, 1500);
    EXPECT_FALSE(log.contains(QStringLiteral("Sending command to measure")));
    spectrel().measure();
    runUntil([] { return false; }, 1500);
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_TRUE(info.measurementPatches.isEmpty());
    EXPECT_EQ(events.size(), 2);
}

// Without reference patches the reading has no patch: the run stops with false, nothing stored.
TEST_F(QAPatchPageTest, NoReferencePatchesStopsTheRun)
{
    info.referencePatches.clear();
    hangInstrument();
    page.startPage();
    ASSERT_TRUE(runUntil([this] { return !events.isEmpty(); }, 10000));
    EXPECT_EQ(events, QStringList({ "model 0", "page 0" }));
    EXPECT_TRUE(model.patches().isEmpty());
    EXPECT_TRUE(info.measurementPatches.isEmpty());
}

TEST_F(QAPatchPageTest, TheInstrumentGoingAwayEndsTheRun)
{
    page.startPage();
    std::vector<int> actions;
    QObject::connect(&page, &BaseDeviceView::sgChangePage, [&actions](ePageAction a) { actions.push_back(int(a)); });
    page.deviceControllerDidChangeStep(&spectrel(), 0);
    EXPECT_EQ(actions, std::vector<int>({ 1 }));
    EXPECT_EQ(events.first(), QStringLiteral("model 0"));
    EXPECT_EQ(events.last(), QStringLiteral("page 0"));
    EXPECT_FALSE(page.isVisible());
}

} // namespace
