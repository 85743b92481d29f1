/*
 * Runs the OBC model against the real engine: it generates a grey chart on a worker thread and
 * compares it with a direct engine call, then feeds it unusable measurements, then sends the
 * result through a parameters file and a printer profile. The tests work on the fixture's chart,
 * OBC data, generator and model, and read the model's notifications from the shared events list.
 * Order matters throughout: spies are created before the work they watch starts, and old data is
 * cleared before a load so that what is found afterwards came from the load.
 */
#include "OBCParametersModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <lcms2.h>
#include <memory>

#include "Cxf3OBCParametersFile.h"
#include "Cxf3OBCProfileFile.h"
#include "Kaleon/KLProgress.h"
#include "KaleonSDKWrapper.h"
#include "LightingInfo.h"
#include "LightingParametersModel.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "OBCFixture.h"
#include "OBCInfo.h"
#include "ProfileSettingsInfo.h"
#include "QtTestApplication.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkflowPages.h"

namespace {

// The pointer is not read again; it exists so that the call runs while the program starts up.
const auto* const environment = addQtApplication<QApplication>("OBCLighting_tests");

TEST_F(OBCModelTest, GenerationRunsOnTheWorkerAndEndsOnTheGuiThread)
{
    // The same data through the engine directly, for comparison.
    OBCInfo direct;
    // This call returns with its result, so it serves as the reference for the patches the worker
    // delivers later.
    ASSERT_TRUE(generator.generateOBCGrayValues(chart, direct)) << logged().toStdString();
    ASSERT_FALSE(direct.patches().isEmpty());

    EXPECT_TRUE(model->canGenerateGrayChart());
    // Old patches are put in first; without them the emptiness check after the start would prove
    // nothing.
    obc.copyPatchesFrom(direct.patches());
    QSignalSpy finished(model.get(), &OBCParametersModel::sgOBCGreyChartThreadFinished);
    EXPECT_TRUE(model->generateGrayChart());
    // The old grey chart is gone at once; its end arrives only through the event loop.
    EXPECT_TRUE(obc.patches().isEmpty());
    // State 0 means running, 1 means a chart is there, and -1 means there is none.
    EXPECT_EQ(model->grayChartState(), 0);
    EXPECT_FALSE(model->canGenerateGrayChart());
    EXPECT_FALSE(model->hasGrayChart());
    EXPECT_EQ(events, (QStringList { "timer 1", "view" }));
    // A second start while one exists does nothing.
    EXPECT_TRUE(model->generateGrayChart());
    // A chart update during the run asks for one more redraw but must neither stop nor restart the
    // work.
    model->onTestChartInfoUpdated();
    EXPECT_EQ(model->grayChartState(), 0);
    EXPECT_EQ(events, (QStringList { "timer 1", "view", "view" }));

    ASSERT_TRUE(finished.wait(60000));
    // The last "view" belongs to success: a failed run goes from the first redraw straight to
    // "timer 0".
    EXPECT_EQ(
        events, (QStringList { "timer 1", "view", "view", "view", "timer 0", "progress -1", "meta ", "finished 1" }));
    EXPECT_EQ(model->grayChartState(), 1);
    EXPECT_TRUE(model->hasGrayChart());
    // The sizes must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(obc.patches().size(), direct.patches().size());
    for (int i = 0; i < obc.patches().size(); ++i)
        EXPECT_EQ(targetOf(obc.patches().at(i)), targetOf(direct.patches().at(i))) << i;

    // The page's picture of it, and the page it laid out.
    chart.setTitleString(QStringLiteral("Matte rag"));
    LogFileWatch logFile;
    // The title was changed after generation had ended, so the OBC data cannot have received it
    // from the worker's run.
    const QPixmap image = model->generateGrayChartImage(900, 1200);
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(obc.titleString(), QString("Matte rag"));
    EXPECT_TRUE(logFile.contains(QString("New OBC gray chart generated. Patch Count: 76")));
    EXPECT_EQ(model->chartPageCount(), 1);
    // The page's printable size in whole units, portrait.
    const int paperWidth = int(generator.getPrintablePaperWidth());
    // Both sides are cut to whole numbers, and the expected width below uses integer division too:
    // a 200 by 300 page in a 1000 by 1000 box would give 666 by 1000.
    const int paperHeight = int(generator.getPrintablePaperHeight());
    ASSERT_LT(paperWidth, paperHeight);
    EXPECT_EQ(model->chartSceneSize(1000, 1000), QSize(1000 * paperWidth / paperHeight, 1000));
    const QString tif = path("grey.tif");
    EXPECT_EQ(model->saveChartImages(tif, 0), 1);
    EXPECT_GT(QFileInfo(tif).size(), 0);

    EXPECT_FALSE(model->hasN8Match());
    obc.setN8Index(3);
    EXPECT_TRUE(model->hasN8Match());
}

TEST_F(OBCModelTest, FailedGenerationsLeaveNoGreyChart)
{
    // A null box skips the prompt checks for that case.
    struct Case {
        const char* name;
        QList<ZVCT::Patch> patches;
        bool canGenerate;
        const char* box;
    };
    // The first case already fails the precondition. The second has both readings, passes it, and
    // fails in the computation; it still holds 40 patches, since chartPatches starts at index 1
    // instead of 0.
    const QList<Case> cases {
        { "no M0", chartPatches(40, { eIlluminationM2 }), false, nullptr },
        { "no white", chartPatches(40, { eIlluminationM0, eIlluminationM2 }, false), true,
            "Cannot compute OBC from patch data:\n\nWhite patch is missing." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        measure(c.patches);
        prompts.boxes.clear();
        // Emptied after measure, so that the comparison below sees what the generation caused and
        // nothing from the new readings.
        events.clear();
        EXPECT_EQ(model->canGenerateGrayChart(), c.canGenerate);
        EXPECT_FALSE(generate());
        EXPECT_EQ(model->grayChartState(), -1);
        EXPECT_TRUE(obc.patches().isEmpty());
        // No redraw between the start and the failure.
        EXPECT_EQ(events, (QStringList { "timer 1", "view", "timer 0", "progress -1", "meta ", "finished 0" }));
        if (c.box) {
            // The box is posted to the GUI thread.
            QTRY_VERIFY(prompts.saw(c.box));
            EXPECT_EQ(prompts.boxes.size(), 1);
        }
    }
    // With no grey patches present, a refresh has to stay at -1.
    model->refreshGrayChartState();
    EXPECT_EQ(model->grayChartState(), -1);
}

TEST_F(OBCModelTest, FilesAndProfilesBringTheOBCDataBack)
{
    ASSERT_TRUE(generate()) << logged().toStdString();
    // Four columns of rows "A" to "S"; N3.5 found no match.
    ASSERT_EQ(obc.patches().size(), 76);
    // Indexes count rows from 0, so 0 is "A", and -1 stands for no match; both kinds must survive
    // the file.
    obc.setN8Index(0);
    obc.setN65Index(0);
    obc.setN5Index(0);
    obc.setN35Index(-1);
    const QList<ZVCT::Patch> greys = obc.patchListCopy();
    const QString file = path("params.oxf");
    {
        // The block destroys the writer before the same file is opened for reading.
        std::unique_ptr<Cxf3OBCParametersFile> out(Cxf3OBCParametersFile::createForSave(file, 3));
        ASSERT_TRUE(out && out->saveOBCFile(model.get())) << logged().toStdString();
    }

    // Fresh shared models and a fresh model: the load alone makes the grey chart.
    TestChartInfo otherChart;
    OBCInfo otherObc;
    // The shared pages point at this test's local objects from here on; the fixture's own are put
    // back before the profile part.
    WorkflowPages::instance().measurementChart = &otherChart;
    MeasurementModel otherMeasurement(nullptr, &otherChart);
    WorkflowPages::instance().measurementModel = &otherMeasurement;
    OBCParametersModel fresh(CxfWrapper::getInstance(), &generator, &otherChart, &otherObc);
    WorkflowPages::instance().obcParametersModel = &fresh;
    QSignalSpy finished(&fresh, &OBCParametersModel::sgOBCGreyChartThreadFinished);
    int version = 0;
    std::unique_ptr<Cxf3OBCParametersFile> in(Cxf3OBCParametersFile::open(file, version));
    ASSERT_TRUE(fresh.loadMeasurementFileWithOBC(in.get())) << logged().toStdString();
    EXPECT_EQ(fresh.grayChartState(), 1);
    // There is no wait before this check: the end must have been signalled by the time the load
    // returns.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(otherObc.grayPatchIndexes(), (QVector<int> { 0, 0, 0, -1 }));
    EXPECT_EQ(otherObc.patches().size(), greys.size());
    EXPECT_EQ(otherChart.patches().size(), 100);

    {
        LogFileWatch logFile;
        // A null file, an empty name and a profile that cannot be read back must each return false
        // and leave their reason in the log.
        EXPECT_FALSE(fresh.loadMeasurementFileWithOBC(nullptr));
        EXPECT_TRUE(logFile.contains("OBCParametersModel::loadMeasurementFileWithOBC(): No CxF."));
        EXPECT_FALSE(fresh.saveMeasurementFileWithOBC(QString()));
        EXPECT_TRUE(logFile.contains("Empty save file name"));
        const QString plain = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");
        EXPECT_FALSE(fresh.loadFromProfile(plain));
        EXPECT_TRUE(logFile.contains(QString("Failed to deSerialize and update from profile: %1").arg(plain)));
        EXPECT_FALSE(logFile.added().contains("not part of this build"));
    }
    // The count is unchanged, so none of the failed calls reported the end of a generation.
    EXPECT_EQ(finished.count(), 1);

    // A type-8 profile built by the engine carries the OBC data and its lighting.
    WorkflowPages::instance().measurementChart = &chart;
    WorkflowPages::instance().measurementModel = measurement.get();
    WorkflowPages::instance().obcParametersModel = model.get();
    ProfileSettingsInfo settings;
    settings.setColorSpace(1);
    settings.setEmbedCxfData(true);
    settings.setInkLimit(400);
    settings.setAToBTableSize(1);
    settings.setBToATableSize(1);
    LightingInfo lighting;
    lighting.viewIlluminant = ViewingIlluminant(6500.0);
    const QString icc = path("obc.icc");
    KLStatus status = KL_FAILURE;
    // This is a plain handle without an owner object, so it is released by hand once the profile
    // is saved.
    ZVProgressControlRef progress = ZVProgressControlObjectCreate(100, &status);
    ASSERT_TRUE(progress);
    {
        std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(icc, 3));
        ASSERT_TRUE(out->saveProfile(chart, settings, lighting, obc, progress, status)) << logged().toStdString();
    }
    ZVProgressControlObjectRelease(progress);
    // Little CMS returns null for a file it cannot open as a profile, which makes this an
    // independent check of the written file.
    cmsHPROFILE built = cmsOpenProfileFromFile(icc.toUtf8().constData(), "r");
    ASSERT_TRUE(built);
    cmsCloseProfile(built);
    EXPECT_TRUE(KaleonSDKWrapper::instance()->isOBCPrinterProfile(icc));

    // Indexes, patches and state are all wiped, so the values checked after the load can come from
    // nowhere but the profile.
    obc.reset();
    obc.clearPatches();
    model->setGrayChartState(-1);
    ASSERT_TRUE(model->loadFromProfile(icc)) << logged().toStdString();
    EXPECT_EQ(model->grayChartState(), 1);
    EXPECT_EQ(obc.grayPatchIndexes(), (QVector<int> { 0, 0, 0, -1 }));
    EXPECT_EQ(obc.patches().size(), greys.size());

    LightingInfo restored;
    LightingParametersModel lightingModel(CxfWrapper::getInstance(), &chart, &restored);
    // A fresh object starts at type 0, so the 1 expected after the load shows that the lighting
    // was really restored.
    EXPECT_EQ(restored.viewIlluminant.type(), 0);
    ASSERT_TRUE(lightingModel.loadFromProfile(icc)) << logged().toStdString();
    EXPECT_EQ(lightingModel.illuminantType(), 1);
    EXPECT_NEAR(lightingModel.colorTemperature(), 6500.0, 0.5);
}

} // namespace
