// The profiling patch loop over the real engine and the synthetic display: two passes with the
// user's spot and image colours, the stored split, the tables, the profile build with its LUTs,
// the white and black readings, and the failures the page must see as codes.
#include <gtest/gtest.h>

#include "Instruments/VirtualScene.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "BaseDisplayController.h"
#include "CreateProfileThread.h"
#include "Customization.h"
#include "DeviceSettings.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "Kaleon/KLTesting.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "ProfileBuildThread.h"
#include "QtTestApplication.h"
#include "RefusedWrites.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "SyntheticDisplay.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

ZVCT::MeasuredColorValue reading(const QVector<double>& xyz)
{
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    value.addColorValue(new ZVCT::XYZColorValue(xyz[0], xyz[1], xyz[2]));
    return value;
}

ZVCT::MeasuredColorValue readingOf(const QColor& shown)
{
    return reading(syntheticDisplayXyz(shown.red(), shown.green(), shown.blue()));
}

ZVCT::Patch labPatch(double L, double a, double b)
{
    ZVCT::Patch patch;
    patch.addTargetColor(
        new ZVCT::LabColorValue(L, a, b, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
    return patch;
}

bool hasLab(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* value = nullptr;
    return patch.targetColor(kZVColorSpaceLab, value) && value;
}

struct LoopRun {
    LoopRun()
    {
        qputenv("VELQUOR_SIMULATION", "1");
        // The virtual display the built profile's LUTs are loaded into.
        std::string why;
        EXPECT_TRUE(Instruments::ensureDefaultScene(why)) << why;
        WorkflowModel::setCurrentWorkflowType(1, 0);
        installProfileBuild();
        // The record's own build: the small set, 11 initial patches and a 4-point grid.
        options.patchSetSize = 0;
        // What the patch-set step prepares: the default list, two spot colours and one image colour.
        QList<ZVCT::Patch> defaults;
        for (int i = 0; i < 11; ++i)
            defaults << ZVCT::Patch();
        info.setMeasurements(0, defaults);
        info.setMeasurements(2, { labPatch(50, 40, 20), labPatch(70, -30, 10) });
        info.setMeasurements(3, { labPatch(60, 5, -40) });
    }
    ~LoopRun() { qunsetenv("VELQUOR_SIMULATION"); }

    // Measures the shown colours until the loop leaves the patch state; the last status.
    int measurePass()
    {
        int status = model.state();
        int guard = 0;
        while (status == DisplayMeasureTestPatchesModel::PreCalStatus_MeasurePatches && ++guard < 100) {
            const int pass = model.isFirstPass();
            status = model.processMeasurement(readingOf(model.currentPatchColor()));
            if (pass != model.isFirstPass())
                break;
        }
        return status;
    }

    DisplayProfileOptionsInfo options;
    DisplayMeasurementInfo info;
    DisplayMeasureTestPatchesModel model { &options, &info };
};

} // namespace

TEST(DisplayMeasureTestPatchesModel, TwoPassesTheBuildAndTheVerification)
{
    LoopRun run;
    DisplayMeasureTestPatchesModel& model = run.model;
    QStringList messages;
    QObject::connect(
        &model, &DisplayMeasureTestPatchesModel::sgStatusMessage, [&](const QString& m) { messages << m; });
    ASSERT_TRUE(model.onPageShown());
    EXPECT_EQ(model.state(), 1);
    ASSERT_EQ(model.currentPatches().size(), 11);
    EXPECT_EQ(run.info.measurements(0).size(), 11);
    EXPECT_EQ(model.currentPatchColor(), QColor(0, 0, 0));

    // The last reading of pass one starts pass two at once.
    EXPECT_EQ(run.measurePass(), 1);
    EXPECT_FALSE(model.isFirstPass());
    EXPECT_TRUE(run.info.hasCompleteMeasurements(0));
    // Pass two: the 53 points of the 4-point grid the initial set has not measured, then the
    // predicted spot and image patches.
    const QList<ZVCT::Patch>& second = model.currentPatches();
    ASSERT_EQ(second.size(), 53 + 3);
    EXPECT_EQ(run.info.measurements(1).size(), 53);
    ASSERT_EQ(run.info.measurements(2).size(), 2);
    ASSERT_EQ(run.info.measurements(3).size(), 1);
    for (int i = 53; i < 56; ++i)
        EXPECT_TRUE(hasLab(second.at(i))) << i;
    EXPECT_FALSE(hasLab(second.at(0)));

    LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    LogFileWatch measurementLog(QStringLiteral("MeasurementLogger.txt"));
    EXPECT_EQ(run.measurePass(), 0);
    for (int type = 1; type <= 3; ++type)
        EXPECT_TRUE(run.info.hasCompleteMeasurements(type)) << type;
    EXPECT_TRUE(displayLog.contains(QStringLiteral("----------RGB Values------------------- ")));
    auto hasRow = [](const LogFileWatch& log, int number) {
        const QString start = QString::number(number) + QLatin1Char('\t');
        const QStringList lines = log.lines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); });
    };
    EXPECT_TRUE(hasRow(displayLog, 16));
    // 67 measured patches: XYZ rows take the even numbers, the Yxy rows the odd ones.
    EXPECT_TRUE(hasRow(displayLog, 132));
    EXPECT_FALSE(hasRow(displayLog, 133));
    EXPECT_TRUE(measurementLog.contains(QStringLiteral("----------XYZ to Yxy Values------------------- ")));
    EXPECT_TRUE(hasRow(measurementLog, 133));
    EXPECT_FALSE(hasRow(measurementLog, 132));
    EXPECT_TRUE(displayLog.contains(QStringLiteral("Post-calibration patch measurements")));
    EXPECT_FALSE(messages.isEmpty());

    // The build, then the LUTs into the (virtual) display.
    QSignalSpy done(&model, &DisplayMeasureTestPatchesModel::sgProfilingDone);
    model.startProfiling();
    ASSERT_TRUE(done.wait(120000));
    EXPECT_EQ(done.first().first().toInt(), 0);
    EXPECT_TRUE(model.profilePath().endsWith(QStringLiteral("tmpZVProfile.icc"))) << model.profilePath().toStdString();
    EXPECT_TRUE(QFile::exists(model.profilePath()));
    // In a folder of the run's own, which no other user may enter.
    const QFileInfo folder(QFileInfo(model.profilePath()).path());
    EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(folder.permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                | QFile::ExeOther),
        QFile::Permissions());
    EXPECT_TRUE(model.profileFinished());
    EXPECT_TRUE(run.options.profileReady());
    EXPECT_EQ(model.state(), 2);

    // White, then black, go to the options.
    EXPECT_EQ(model.processMeasurement(reading(syntheticDisplayXyz(255, 255, 255))), 3);
    ASSERT_EQ(run.options.measuredWhiteXyz().size(), 3);
    EXPECT_NEAR(run.options.measuredWhiteXyz()[1], 120.0, 0.01);
    EXPECT_EQ(model.processMeasurement(reading(syntheticDisplayXyz(0, 0, 0))), 8);
    EXPECT_NEAR(run.options.measuredBlackXyz()[1], 0.3, 0.001);
    QFile::remove(model.profilePath());
}

// A build whose profile is not made (its file refused, or the fit itself failing) ends the run
// with the reason: the loop never goes on to the white as if the profile were there.
TEST(DisplayMeasureTestPatchesModel, ABuildThatMakesNoProfileEndsTheRunWithItsReason)
{
    struct Case {
        const char* what;
        bool refuseWrites;
        const char* failCall; // the engine call made to fail, or null
        int code;
        QString error;
    };
    const Case cases[] = {
        { "the file refused", true, nullptr, DisplayMeasureTestPatchesModel::kProfileNotWritten,
            QStringLiteral("The profile could not be written: %1.").arg(QString::fromLocal8Bit(std::strerror(EFBIG))) },
        { "the fit failing", false, "ZVDiplayProfileObjectBuildProfile", 12, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopRun run;
        DisplayMeasureTestPatchesModel& model = run.model;
        ASSERT_TRUE(model.onPageShown());
        ASSERT_EQ(run.measurePass(), 1);
        ASSERT_EQ(run.measurePass(), 0);
        QSignalSpy done(&model, &DisplayMeasureTestPatchesModel::sgProfilingDone);
        {
            std::optional<RefusedWrites> refused;
            if (c.refuseWrites)
                refused.emplace();
            if (c.failCall)
                KLTestFailNextCall(c.failCall, KL_BAD_PARAMETER);
            model.startProfiling();
            ASSERT_TRUE(done.wait(120000));
            KLTestClearFailures();
        }
        EXPECT_EQ(done.first().first().toInt(), c.code);
        EXPECT_EQ(model.profileError().toStdString(), c.error.toStdString());
        EXPECT_FALSE(run.options.profileReady());
        EXPECT_NE(model.state(), DisplayMeasureTestPatchesModel::PreCalStatus_MeasureWhite);
        EXPECT_FALSE(QFile::exists(model.profilePath())) << model.profilePath().toStdString();
    }
}

// A worker that builds nothing: its end comes when the test gives it, so a run can end before it.
class HeldBuild : public ProfileBuildThread {
public:
    void startPrinterProfileCreation(TestChartInfo*, ProfileSettingsInfo*, LightingInfo*, const QString&) override { }
    void startOBCProfileCreation(TestChartInfo*, ProfileSettingsInfo*, LightingInfo*, OBCInfo*, const QString&) override
    {
    }
    void startProfileCreation(ZVDisplayProfileObjectRef, const QString&, const QString&, bool) override { ++started; }
    void startScannerProfileCreation(const QString&) override { }
    void startLinkProfileCreation(const QString&) override { }
    int started = 0;
};

// The build of a run that ended before the build did (its instrument or device service lost under
// "Verifying..."): its end reaches no later run, which goes on with its own patches, and the later
// run's loop starts out of the ended run's uniformity pass too.
TEST(DisplayMeasureTestPatchesModel, TheBuildOfAnEndedRunDoesNotEndTheNextRun)
{
    LoopRun run;
    DisplayMeasureTestPatchesModel& model = run.model;
    HeldBuild* held = nullptr;
    ProfileBuildThread::setFactory([&held](int) { return held = new HeldBuild; });
    ASSERT_TRUE(model.onPageShown());
    EXPECT_EQ(run.measurePass(), 1);
    EXPECT_EQ(run.measurePass(), 0);
    model.startProfiling();
    ASSERT_TRUE(held);
    ASSERT_EQ(held->started, 1);
    model.setUniformityPhase(1);

    QSignalSpy done(&model, &DisplayMeasureTestPatchesModel::sgProfilingDone);
    ASSERT_TRUE(model.onPageShown());
    EXPECT_EQ(model.uniformityPhase(), 0);
    EXPECT_EQ(model.currentPatches().size(), 11);
    emit held->sgProfilingThreadFinished(true, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(model.profileFinished());
    EXPECT_EQ(model.state(), DisplayMeasureTestPatchesModel::PreCalStatus_MeasurePatches);
    EXPECT_EQ(model.processMeasurement(readingOf(model.currentPatchColor())), 1);
    EXPECT_EQ(model.patchIndex(), 1);
    installProfileBuild();
}

TEST(DisplayMeasureTestPatchesModel, UserColoursLeftOutWhenThePredictionFails)
{
    LoopRun run;
    DisplayMeasureTestPatchesModel& model = run.model;
    ASSERT_TRUE(model.onPageShown());
    KLTestFailNextCall("ZVDisplayProfileObjectGetTargetForColors", KL_BAD_PARAMETER);
    EXPECT_EQ(run.measurePass(), 1);
    KLTestClearFailures();
    EXPECT_EQ(model.currentPatches().size(), 53);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_EQ(run.measurePass(), 10);
    EXPECT_TRUE(log.contains(QStringLiteral(
        " DisplayMeasureTestPatchesModel::setDisplayMeasurements(): Error setting Display Iterative patch set.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error occurred setting patch measurements.")));
}

TEST(DisplayMeasureTestPatchesModel, ReadingsThatCannotBeUsed)
{
    LoopRun run;
    DisplayMeasureTestPatchesModel& model = run.model;
    ASSERT_TRUE(model.onPageShown());
    ZVCT::MeasuredColorValue labOnly(eIlluminationEmissive, nullptr);
    labOnly.addColorValue(
        new ZVCT::LabColorValue(50, 0, 0, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
    {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        EXPECT_EQ(model.processMeasurement(labOnly), 9);
        EXPECT_TRUE(log.contains(QStringLiteral("No XYZ or Spectral data.")));
        EXPECT_EQ(model.state(), 1);
        EXPECT_EQ(model.patchIndex(), 0);
    }
    // An ambient reading carries no emissive value for the patch.
    ZVCT::MeasuredColorValue ambient(eIlluminationAmbient, nullptr);
    ambient.addColorValue(new ZVCT::XYZColorValue(1, 1, 1));
    EXPECT_EQ(model.processMeasurement(ambient), 11);

    // Without targets (the engine refuses) a reading has no patch to go to.
    LoopRun failing;
    KLTestFailNextCall("ZVDisplayProfileObjectGetNextTarget", KL_BAD_PARAMETER);
    EXPECT_FALSE(failing.model.onPageShown());
    KLTestClearFailures();
    EXPECT_TRUE(failing.model.currentPatches().isEmpty());
    EXPECT_EQ(failing.model.processMeasurement(reading({ 1, 1, 1 })), 11);

    // After the build the white must carry XYZ: a spectral-only white is an error.
    QVector<double> samples(36, 0.5);
    ZVCT::MeasuredColorValue spectralOnly(eIlluminationEmissive, nullptr);
    spectralOnly.addColorValue(new ZVCT::SpectralColorValue(samples, eCalibrationStandardZVGA));
    model.setState(2);
    QMetaObject::invokeMethod(&model, "onProfilingThreadFinished", Q_ARG(bool, false), Q_ARG(int, 5));
    EXPECT_EQ(model.errorCode(), 5);
    EXPECT_EQ(model.processMeasurement(spectralOnly), 10);
}

// A controller that keeps the luminance readings it is handed.
class LuminanceController : public BaseDisplayController {
public:
    LuminanceController()
        : BaseDisplayController(nullptr)
    {
    }
    bool attach() override { return true; }
    void startCalibration() override { }
    void observerDone(ZVCT::YxyColorValue* measured) override { luminances << (measured ? measured->Y() : -1); }
    QList<double> luminances;
};

class LuminanceEdition : public Customization {
public:
    explicit LuminanceEdition(BaseDisplayController* controller)
        : m_controller(controller)
    {
    }
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return m_controller; }

private:
    BaseDisplayController* m_controller;
};

TEST(DisplayMeasureTestPatchesModel, TheLuminanceStepHandsEachReadingToTheController)
{
    LoopRun run;
    DisplayMeasureTestPatchesModel& model = run.model;
    LuminanceController controller;
    Customization::setInstanceForTests(new LuminanceEdition(&controller));
    // The luminance step follows the profile's build.
    QMetaObject::invokeMethod(&model, "onProfilingThreadFinished", Q_ARG(bool, true), Q_ARG(int, 0));
    model.setState(DisplayMeasureTestPatchesModel::PreCalStatus_UniformitySetLuminance);
    EXPECT_EQ(model.processMeasurement(reading({ 95.05, 100, 108.9 })), 7);
    EXPECT_EQ(model.processMeasurement(reading({ 47.5, 50, 54.4 })), 7);
    ASSERT_EQ(controller.luminances.size(), 2);
    EXPECT_NEAR(controller.luminances[0], 100, 1e-6);
    EXPECT_NEAR(controller.luminances[1], 50, 1e-6);
    {
        // A reading without XYZ or a spectrum cannot go on.
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        ZVCT::MeasuredColorValue labOnly(eIlluminationEmissive, nullptr);
        labOnly.addColorValue(
            new ZVCT::LabColorValue(50, 0, 0, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
        model.setState(DisplayMeasureTestPatchesModel::PreCalStatus_UniformitySetLuminance);
        EXPECT_EQ(model.processMeasurement(labOnly), 9);
        EXPECT_EQ(controller.luminances.size(), 2);
    }
    Customization::resetForTests();
}

TEST(DisplayMeasureTestPatchesModel, UniformityPhaseDuplicatesAndQualityPatches)
{
    LoopRun run;
    DisplayMeasureTestPatchesModel& model = run.model;
    model.setUniformityPhase(1);
    EXPECT_EQ(model.state(), 1);
    ASSERT_TRUE(model.nextTargets());
    ASSERT_EQ(model.currentPatches().size(), 5);
    QStringList messages;
    QObject::connect(
        &model, &DisplayMeasureTestPatchesModel::sgStatusMessage, [&](const QString& m) { messages << m; });
    EXPECT_EQ(model.processMeasurement(reading({ 50, 50, 50 })), 1);
    EXPECT_FALSE(model.isDuplicateMeasurement());
    EXPECT_EQ(model.processMeasurement(reading({ 50.9, 50.5, 49.1 })), 1);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_TRUE(model.isDuplicateMeasurement());
    EXPECT_TRUE(log.contains(QStringLiteral("!!!!!!!!!Identified duplicate measurement!!!!!!!!!")));
    // A difference of exactly 1.0 is not a duplicate.
    EXPECT_EQ(model.processMeasurement(reading({ 51.9, 50.5, 49.1 })), 1);
    EXPECT_FALSE(model.isDuplicateMeasurement());
    EXPECT_EQ(model.processMeasurement(reading({ 10, 10, 10 })), 1);
    EXPECT_EQ(model.processMeasurement(reading({ 0.3, 0.3, 0.3 })), 5);
    EXPECT_EQ(run.info.runPatches().size(), 5);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(
        messages.first(), QStringLiteral("Measuring uniformity patches. This may take approximately 30 minutes."));
    model.setUniformityPhase(2);
    EXPECT_EQ(model.state(), 2);
    LogFileWatch never(QStringLiteral("DisplayLogger.txt"));
    model.setUniformityPhase(4);
    EXPECT_TRUE(never.contains(QStringLiteral("This should never happen.")));

    const QList<ZVCT::Patch> quality = DisplayMeasureTestPatchesModel::qualityPatches();
    ASSERT_EQ(quality.size(), 19);
    auto rgbOf = [](const ZVCT::Patch& patch) {
        ZVCT::ColorValue* value = nullptr;
        return patch.targetColor(kZVColorSpaceRGB, value) ? value->coordinates() : QVector<double>();
    };
    EXPECT_EQ(rgbOf(quality.at(0)), QVector<double>({ 0, 0, 0 }));
    EXPECT_EQ(rgbOf(quality.at(3)), QVector<double>({ 47, 47, 47 }));
    EXPECT_EQ(rgbOf(quality.at(15)), QVector<double>({ 255, 255, 255 }));
    EXPECT_EQ(rgbOf(quality.at(16)), QVector<double>({ 255, 0, 0 }));
    EXPECT_EQ(rgbOf(quality.at(18)), QVector<double>({ 0, 0, 255 }));
}

TEST(DisplayMeasureTestPatchesModel, RemainingTimeWithoutAnEstimate)
{
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceName(QStringLiteral("Unknown device"));
    LoopRun run;
    QStringList messages;
    QObject::connect(
        &run.model, &DisplayMeasureTestPatchesModel::sgStatusMessage, [&](const QString& m) { messages << m; });
    ASSERT_TRUE(run.model.onPageShown());
    for (int i = 0; i < 3; ++i)
        run.model.processMeasurement(readingOf(run.model.currentPatchColor()));
    ASSERT_EQ(messages.size(), 3);
    for (const QString& m : messages)
        EXPECT_EQ(m, QStringLiteral("Less than 1 minute remaining..."));
    DeviceSettings::resetForTests();
}
