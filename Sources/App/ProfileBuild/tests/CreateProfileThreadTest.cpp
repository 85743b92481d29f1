// The profile-build thread over the program's CxF3 profile files: its dispatch by workflow kind,
// the printer and optical-brightener builds end to end, the settings and grey patches read back
// from the built profiles, the cancel through the wrapper, and the profile page's wiring.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "../../../../Platform/Kaleon/tests/PrinterBuildSupport.h"
#include "AssetFileTestSession.h"
#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "CreateProfileThread.h"
#include "Customization.h"
#include "Cxf3PatchSetFile.h"
#include "CxfWrapper.h"
#include "IccProfileModel.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLPatchSet.h"
#include "Kaleon/KLPrinterBuild.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "LogStream.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PrinterOptionTables.h"
#include "PrinterProfileFiles.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "SpectralColorValue.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// Starts real build threads, waits for their finish signal on the test thread and then inspects
// what they leave behind: profiles, log lines and settings read back. The fixture installs the
// build hooks and owns the chart, settings, lighting and grey data that a thread receives by
// pointer, so these outlive each run. A test sets the workflow type and any stored condition
// first, fills the chart, and then starts the thread through finishOf or through a page model.
// Results are opened with lcms2 and command line tools as well as the engine wrapper, so the
// engine isn't its own sole judge.
const auto* const environment = addQtApplication<QApplication>("ProfileBuild_tests");

// Answers every box without showing it.
class Answers : public MessageBoxPromptService {
public:
    int exec(QDialog&) override
    {
        ++asked;
        return QDialog::Accepted;
    }
    int asked = 0;
};

// Plays two parts: the print model that turns ink values into Lab for the synthetic chart, and the
// example of a profile made elsewhere, without this program's document. SetUp stops a test early
// when it isn't installed.
const char* const kForeignCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// Copies the device values of an engine chart into plain vectors and gives the engine's colours
// and ink limit back before returning, so callers own no handles.
std::vector<QVector<double>> fixedChart(int number, ZVColorSpace space)
{
    KLStatus st = KL_FAILURE;
    // 400 is four inks at 100 each, so for a CMYK chart the limit shuts out no combination.
    ZVInkLimitRef limit = ZVInkLimitCreate(space, 400, &st);
    int count = 0;
    ZVColorRef* colors = ZVChartCreate(number, limit, &count, &st);
    ZVInkLimitRelease(limit);
    std::vector<QVector<double>> out;
    for (int i = 0; i < count; ++i) {
        // The coordinate call is given no buffer length, so the vector must already have the size
        // the engine reports for this colour.
        QVector<double> c(int(ZVColorGetNumberOfCoordinates(colors[i], &st)));
        ZVColorGetCoordinates(colors[i], c.data(), &st);
        out.push_back(c);
    }
    ZVReleaseChart(colors, unsigned(count));
    return out;
}

// The 1,617-patch chart (or its first n patches) measured as M2 Lab through a foreign CMYK
// profile; spectral M0 and M2 of the reflectance model when spectral is set.
void fillCmykChart(TestChartInfo& chart, int n, bool spectral)
{
    std::vector<QVector<double>> devices = fixedChart(12, kZVColorSpaceCMYK);
    // Zero, or a number at least as large as the chart, keeps the whole chart: 0 leaves 1617
    // patches, 100 leaves the first 100.
    if (n > 0 && size_t(n) < devices.size())
        devices.resize(size_t(n));
    if (spectral) {
        // The grid the grey chart's matches are found on.
        for (int i = 0; i < 81 && size_t(i) < devices.size(); ++i)
            devices[size_t(i)] = chartCmyk(i);
    }
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(kForeignCmyk, "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // The double CMYK format takes ink in percent from 0 to 100, so chart values go in unscaled.
    // Absolute colorimetric intent keeps the paper's own colour in the Lab values, as a
    // measurement would; a relative intent would map paper to pure white.
    cmsHTRANSFORM t = cmsCreateTransform(cmyk, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    QList<ZVCT::Patch> patches;
    for (const QVector<double>& d : devices) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(d));
        if (spectral) {
            addSpectrum(patch, eIlluminationM0, reflectance(d, eIlluminationM0));
            addSpectrum(patch, eIlluminationM2, reflectance(d, eIlluminationM2));
        } else {
            cmsCIELab l;
            cmsDoTransform(t, d.constData(), &l, 1);
            patch.addMeasuredColor(
                eIlluminationM2, new ZVCT::LabColorValue(l.L, l.a, l.b, kZVIlluminantD50, kZVObserver2Degree));
        }
        patches.append(patch);
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(cmyk);
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
    // Both branches above measure in M2, so this selection finds data whichever way the chart was
    // filled.
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    chart.setPatches(patches, QStringLiteral("All"));
}

// The parameters of the document a profile carries.
ZVProfilePrinterParamsRef embeddedParams(const QString& profile)
{
    // Returns null when no document text comes back. Otherwise the caller owns the parameters and
    // releases them with ZVProfilePrinterParamsRelease, or the live handle count grows.
    KaleonString path(profile);
    KLStatus st = KL_FAILURE;
    ZVUniStringRef text = ZVProfileGetCxfDataBuffer(path.toUniString(), &st);
    if (!text)
        return nullptr;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    ZVUniStringRef error = nullptr;
    ZVProfileParamsRef params = ZVUnmarshalProfileParamsFromCxf3(stream, text, &error, &st);
    ZVCxf3CloseStream(stream, &st);
    ZVUniStringRelease(error);
    ZVUniStringRelease(text);
    // The cast is unchecked, so this helper is for profiles built as printer profiles.
    return reinterpret_cast<ZVProfilePrinterParamsRef>(params);
}

// The defaults tell silence from an answer: arrived stays false when the time runs out, and a
// status of -1 differs from the 0 that both finished builds and refused ones report in these
// tests.
struct Finish {
    bool result = false;
    int status = -1;
    bool onTestThread = false;
    bool arrived = false;
};

// Runs the thread's start and waits on this thread's event loop for the queued finish.
Finish finishOf(CreateProfileThread& thread, const std::function<void()>& start, int timeoutMs = 120000)
{
    Finish finish;
    // As the connection's context object it makes the lambda run on this thread, through the event
    // loop. It is declared after finish and so destroyed before it, which cuts the connection
    // while the captured variable still exists.
    QObject receiver;
    QObject::connect(&thread, &ProfileBuildThread::sgProfilingThreadFinished, &receiver, [&](bool result, int status) {
        finish.result = result;
        finish.status = status;
        finish.onTestThread = QThread::currentThread() == receiver.thread();
        finish.arrived = true;
    });
    // Starting after the connection is made means that even a build that ends at once can't finish
    // unheard.
    start();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!finish.arrived && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The time limit covers the event loop above, not this wait, which lasts until the thread has
    // ended. The caller's thread object can therefore go out of scope right after the return.
    thread.wait();
    return finish;
}

// Holds everything a build thread points to while it runs. SetUp registers the models with
// WorkflowPages and installs the hooks; TearDown undoes the registrations before it destroys the
// models, then empties the patch holders and closes the session.
class ProfileBuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(kForeignCmyk)));
        log = AssetFileTestSession::begin(lines, prompts);
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfilePro));
        measurement = std::make_unique<MeasurementModel>(nullptr, &chart);
        obcModel = std::make_unique<OBCParametersModel>(CxfWrapper::getInstance(), &generator, &chart, &obc);
        // WorkflowPages gets raw pointers to objects this fixture owns, so they must be withdrawn
        // in TearDown before the models are reset.
        WorkflowPages::instance().measurementModel = measurement.get();
        WorkflowPages::instance().measurementChart = &chart;
        WorkflowPages::instance().obcParametersModel = obcModel.get();
        installProfileBuild();
        settings.setDefaults(true);
        settings.setColorSpace(1);
        // The read-back checks depend on this: they take the settings from the document embedded
        // in the built profile.
        settings.setEmbedCxfData(true);
        lighting.setStandardIlluminant(kZVIlluminantD50);
        // Counted last, so handles that the setup itself leaves open belong to the baseline and
        // not to the test.
        handles = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        // The hooks are global. Clearing them here keeps one test's thread factory and profile
        // files from serving the next.
        ProfileBuildThread::setFactory(nullptr);
        installPrinterProfileFiles(nullptr);
        WorkflowPages::resetForTests();
        obcModel.reset();
        measurement.reset();
        // Patches can keep engine colours alive, so both holders are emptied before the baseline
        // count is handed to the session's end.
        chart.setPatches({}, QStringLiteral("All"));
        obc.clearPatches();
        AssetFileTestSession::end(log, lines, handles);
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    QString logged() { return lines.take().join("\n"); }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    Answers prompts;
    long handles = 0;
    TestChartInfo chart;
    OBCInfo obc;
    TestChartWrapper generator;
    std::unique_ptr<MeasurementModel> measurement;
    std::unique_ptr<OBCParametersModel> obcModel;
    ProfileSettingsInfo settings;
    LightingInfo lighting;
};

} // namespace

// Builds from the full chart, has outside tools open the profile, and reads settings and group
// names back from the embedded document. It ends with altered copies of the profile, whose
// documents must be turned down.
TEST_F(ProfileBuildTest, PrinterBuildEndToEndAndItsSettingsReadBack)
{
    fillCmykChart(chart, 0, false);
    ASSERT_EQ(chart.patches().size(), 1617);
    settings.setIccVersion(2);
    const LogFileWatch mainLog;
    const QString out = path(QStringLiteral("printer.icc"));
    // The type comes from the workflow that SetUp started. The check below pins it to 6, the
    // number other tests pass directly.
    CreateProfileThread thread(WorkflowModel::getCurrentWorkflowType());
    EXPECT_EQ(thread.kind(), 6);
    const Finish finish
        = finishOf(thread, [&] { thread.startPrinterProfileCreation(&chart, &settings, &lighting, out); });
    ASSERT_TRUE(finish.arrived);
    EXPECT_TRUE(finish.onTestThread);
    ASSERT_TRUE(finish.result) << logged().toStdString() << mainLog.added().toStdString();
    EXPECT_EQ(finish.status, 0);
    EXPECT_EQ(mainLog.count(QStringLiteral("START profile creation in createPrinterProfile()")), 1);
    EXPECT_EQ(mainLog.count(QStringLiteral("Done with createPrinterProfile()")), 1);

    cmsHPROFILE built = cmsOpenProfileFromFile(out.toUtf8().constData(), "r");
    ASSERT_TRUE(built);
    EXPECT_EQ(cmsGetColorSpace(built), cmsSigCmykData);
    cmsCloseProfile(built);
    QProcess transicc;
    transicc.start(QStringLiteral("transicc"),
        { QStringLiteral("-n"), QStringLiteral("-i"), out, QStringLiteral("-o"), QStringLiteral("*Lab") });
    transicc.waitForStarted();
    transicc.write("0 0 0 0\n100 100 100 100\n");
    // transicc reads colours until its input ends. Without closing the channel it would keep
    // waiting and the 60 second limit would fail the test.
    transicc.closeWriteChannel();
    ASSERT_TRUE(transicc.waitForFinished(60000));
    EXPECT_EQ(transicc.exitCode(), 0);
    QProcess iccdump;
    iccdump.start(QStringLiteral("iccdump"), { QStringLiteral("-v3"), out });
    ASSERT_TRUE(iccdump.waitForFinished(60000));
    EXPECT_EQ(iccdump.exitCode(), 0);
    // The text is searched as well as the exit code, in lower case so that any capitalisation of
    // the word counts. readAll sees standard output here, since the channels aren't merged.
    EXPECT_FALSE(QString::fromLatin1(iccdump.readAll()).toLower().contains(QLatin1String("error")));

    // The settings come back from the document the engine embedded.
    ZVProfilePrinterParamsRef params = embeddedParams(out);
    ASSERT_TRUE(params);
    ProfileSettingsInfo read;
    ASSERT_TRUE(KaleonSDKWrapper::instance()->populatePrinterProfileSettingsWithProfileParams(params, &read, true));
    ZVProfilePrinterParamsRelease(params);
    // Colour space and ICC version were set explicitly by the fixture and the test. Saturation 50,
    // ink limit 400 and curve type 4 were left as the fixture's defaults gave them, so a change to
    // those defaults has to be followed here. For the black curve just the number of points is
    // compared.
    EXPECT_EQ(read.saturation(), 50);
    EXPECT_EQ(read.colorSpace(), 1);
    EXPECT_EQ(read.inkLimit(), 400);
    EXPECT_EQ(read.blackCurveType(), 4);
    EXPECT_EQ(read.iccVersion(), 2);
    EXPECT_EQ(read.blackCoordinates().size(), settings.blackCoordinates().size());

    // This program's document names its colour groups; it holds no optical-brightener data.
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    ZVCxf3ProcessFileParamsRef process = engine->createCxfProcessParamsForProfile(out);
    ASSERT_TRUE(process);
    KLStatus st = KL_FAILURE;
    ZVNameValueMapRef names = ZVCxf3ProcessFileParamsCopyColorGroupNames(process, &st);
    const QMap<QString, QString> groups = KaleonUtilities::toQMap(names);
    ZVNameValueMapRelease(names);
    ZVCxf3ProcessFileParamsRelease(process);
    // The maps are compared whole, so an added, missing or renamed group fails. The UV names share
    // the M0 group and the Vis names the M2 group, and the grey groups are named even though this
    // build has no grey data.
    const QMap<QString, QString> expected = {
        { "M0MeasurementsObjectType", "M0_Measurement" },
        { "M1MeasurementsObjectType", "M1_Measurement" },
        { "M2MeasurementsObjectType", "M2_Measurement" },
        { "UVMeasurementsObjectType", "M0_Measurement" },
        { "VisMeasurementsObjectType", "M2_Measurement" },
        { "M0MeasurementsSpecObjectType", "M0_Measurement_spec" },
        { "M1MeasurementsSpecObjectType", "M1_Measurement_spec" },
        { "M2MeasurementsSpecObjectType", "M2_Measurement_spec" },
        { "OBCGrayValuesObjectType", "GrayTarget" },
        { "GrayUVIncludeObjectType", "M0_Gray" },
        { "OBCGrayUVExcludeObjectType", "M2_Gray" },
        { "GrayUVIncludeSpecObjectType", "M0_Gray_spec" },
        { "OBCGrayUVExcludeSpecObjectType", "M2_Gray_spec" },
    };
    EXPECT_EQ(groups, expected);
    OBCInfo untouched;
    // A value other than the usual start is planted so that the check after the failed read can
    // show the object was left untouched.
    untouched.setN8Index(3);
    EXPECT_FALSE(engine->readOBCParamsFromProfile(out, &untouched));
    EXPECT_TRUE(mainLog.contains(
        QStringLiteral("Failed to get OBC Params Reference (must not be an OBC profile; Error Code: ")));
    EXPECT_EQ(untouched.n8Index(), 3);
    // A profile of other software has no document, and a document of another version or program
    // is not this program's: no colour groups.
    EXPECT_EQ(engine->createCxfProcessParamsForProfile(QString::fromLatin1(kForeignCmyk)), nullptr);
    // Each pass alters one mark of the document. The version swap keeps the length, while the
    // program name shrinks from 15 to 12 characters, which is why the size for writing is taken
    // from the array after the replacement.
    for (const auto& change : { std::make_pair(QByteArray("\"1.1.0\""), QByteArray("\"1.2.0\"")),
             std::make_pair(QByteArray("Zevrin - Kaleon"), QByteArray("Someone Else")) }) {
        cmsHPROFILE profile = cmsOpenProfileFromFile(out.toUtf8().constData(), "r");
        ASSERT_TRUE(profile);
        const cmsTagSignature tag = cmsTagSignature(KL_CXF_TAG_SIGNATURE);
        // With a null buffer lcms2 returns the tag's size; the second call then fills an array of
        // that length.
        QByteArray raw(int(cmsReadRawTag(profile, tag, nullptr, 0)), '\0');
        cmsReadRawTag(profile, tag, raw.data(), cmsUInt32Number(raw.size()));
        // Without this check a pattern that no longer occurs would leave the document unchanged,
        // and the refusal below would be tested on a valid profile.
        ASSERT_TRUE(raw.contains(change.first));
        raw.replace(change.first, change.second);
        cmsWriteRawTag(profile, tag, raw.constData(), cmsUInt32Number(raw.size()));
        // The changed profile goes to another file, so the second pass starts again from the
        // untouched build and carries a single change.
        const QString other = path(QStringLiteral("other.icc"));
        ASSERT_TRUE(cmsSaveProfileToFile(profile, other.toUtf8().constData()));
        cmsCloseProfile(profile);
        EXPECT_EQ(engine->createCxfProcessParamsForProfile(other), nullptr) << change.second.constData();
    }
}

// Covers a build with more than four channels: the chart is generated for the extra inks, measured
// through the synthetic printer, and the result must be a six-colour profile that reads back with
// the same colour space.
TEST_F(ProfileBuildTest, PrinterBuildWithTwoExtraInks)
{
    const TestInkPrinter printer = TestInkPrinter::withExtras(2);
    KLStatus st = KL_FAILURE;
    const ZVColorSpace space = ZVColorSpace(14);
    ZVInkLimitRef limit = ZVInkLimitCreate(space, 400, &st);
    std::vector<ZVColorRef> inks;
    // The loop skips the first four solids, so the chart builder is told the Lab colours of the
    // added inks alone.
    for (size_t i = 4; i < printer.solids.size(); ++i) {
        const double lab[3] = { printer.solids[i].L, printer.solids[i].a, printer.solids[i].b };
        inks.push_back(ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &st));
    }
    int count = 0;
    ZVColorRef* colors
        = ZVChartCreateAdv(14, limit, inks.data(), int(inks.size()), kZVChartSamplingLab, 50, 400, &count, &st);
    ZVInkLimitRelease(limit);
    for (ZVColorRef ink : inks)
        ZVColorRelease(ink);
    // Checked after the limit and ink colours are released, because a failed ASSERT leaves the
    // test at once and would otherwise keep those handles open.
    ASSERT_GT(count, 0);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        // Four process inks and two extras make six coordinates, and the engine writes them
        // without being told the buffer's length.
        QVector<double> d(6);
        ZVColorGetCoordinates(colors[i], d.data(), &st);
        const cmsCIELab l = printer.lab(std::vector<double>(d.begin(), d.end()));
        ZVCT::Patch patch;
        // The factory derives the value type from the engine's colour; the CMYK class used for the
        // other charts has no place for the fifth and sixth channel.
        patch.addTargetColor(ZVCT::ColorValue::colorValueFactory(colors[i]));
        patch.addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(l.L, l.a, l.b, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    ZVReleaseChart(colors, unsigned(count));
    chart.setColorSpace(3);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfilePro);
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    chart.setPatches(patches, QStringLiteral("All"));
    // Replaces the 1 set by the fixture. Chart and settings both have to say 3 for the same build.
    settings.setColorSpace(3);

    const QString out = path(QStringLiteral("six.icc"));
    CreateProfileThread thread(6);
    const Finish finish
        = finishOf(thread, [&] { thread.startPrinterProfileCreation(&chart, &settings, &lighting, out); });
    ASSERT_TRUE(finish.result) << logged().toStdString();
    EXPECT_EQ(finish.status, 0);
    cmsHPROFILE built = cmsOpenProfileFromFile(out.toUtf8().constData(), "r");
    ASSERT_TRUE(built);
    EXPECT_EQ(cmsGetColorSpace(built), cmsSig6colorData);
    cmsCloseProfile(built);
    ZVProfilePrinterParamsRef params = embeddedParams(out);
    ASSERT_TRUE(params);
    ProfileSettingsInfo read;
    EXPECT_TRUE(KaleonSDKWrapper::instance()->populatePrinterProfileSettingsWithProfileParams(params, &read, true));
    ZVProfilePrinterParamsRelease(params);
    EXPECT_EQ(read.colorSpace(), 3);
}

// Takes a spectral chart through grey generation, build and read-back. The number of greys is
// noted before the build, so the comparison afterwards doesn't depend on what the build does to
// the object.
TEST_F(ProfileBuildTest, OpticalBrightenerBuildAndItsGreysReadBack)
{
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, 1);
    // 100 patches hold the full 81-patch grid that the grey matches need, with 19 ordinary chart
    // patches after it.
    fillCmykChart(chart, 100, true);
    ASSERT_TRUE(generator.generateOBCGrayValues(chart, obc)) << logged().toStdString();
    // The grey chart's reference greys keep their engine colours for its life.
    handles = KLTestLiveHandleCount();
    obc.setN8Index(0);
    obc.setN65Index(0);
    obc.setN5Index(0);
    // The one index that differs from the others. It must return as -1, neither turned into 0 nor
    // dropped.
    obc.setN35Index(-1);
    const int greys = obc.patches().size();
    ASSERT_GT(greys, 0);
    const QString out = path(QStringLiteral("obc.icc"));
    CreateProfileThread thread(8);
    const Finish finish
        = finishOf(thread, [&] { thread.startOBCProfileCreation(&chart, &settings, &lighting, &obc, out); });
    ASSERT_TRUE(finish.result) << logged().toStdString();
    EXPECT_EQ(finish.status, 0);
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    EXPECT_TRUE(engine->isOBCPrinterProfile(out));

    OBCInfo back;
    const LogFileWatch mainLog;
    ASSERT_TRUE(engine->readOBCParamsFromProfile(out, &back)) << mainLog.added().toStdString();
    ASSERT_EQ(back.patches().size(), greys);
    // A count alone would pass for empty patches, so each grey must also bring back its target and
    // both measurements, M0 and M2.
    for (const ZVCT::Patch& grey : back.patches()) {
        ZVCT::ColorValue* target = nullptr;
        ZVCT::MeasuredColorValue* m0 = nullptr;
        ZVCT::MeasuredColorValue* m2 = nullptr;
        EXPECT_TRUE(grey.targetColor(target));
        EXPECT_TRUE(grey.measuredColor(eIlluminationM0, m0) && m0);
        EXPECT_TRUE(grey.measuredColor(eIlluminationM2, m2) && m2);
    }
    // Grey order is N8, N6.5, N5, N3.5. The first three are equal here, so this check can't tell
    // them apart; it does pin -1 to the last place.
    EXPECT_EQ(back.grayPatchIndexes(), (QVector<int> { 0, 0, 0, -1 }));
}

// Shows that a thread reports a finish for kinds that have nothing to build or can't build in the
// current workflow, and that display builds keep building and saving as separate steps.
TEST_F(ProfileBuildTest, KindsWithoutAPrinterBuild)
{
    struct Row {
        int kind;
        bool result;
    };
    // 9 builds nothing; the plain workflow is no scanner or device-link workflow.
    for (const Row& row : { Row { 9, true }, Row { 16, false }, Row { 17, false }, Row { 20, false } }) {
        SCOPED_TRACE(row.kind);
        CreateProfileThread thread(row.kind);
        const Finish finish = finishOf(thread, [&] {
            // Kind 9 uses the scanner start like 16 and 17 and yet finishes true, so the outcome
            // follows from the kind given to the constructor and not from the start method alone.
            if (row.kind == 20)
                thread.startLinkProfileCreation(path(QStringLiteral("link.icc")));
            else
                thread.startScannerProfileCreation(path(QStringLiteral("scan.icc")));
        });
        EXPECT_TRUE(finish.arrived);
        EXPECT_TRUE(finish.onTestThread);
        EXPECT_EQ(finish.result, row.result);
        // Status is 0 for the refused kinds too, so a caller has to look at the result flag to see
        // the failure.
        EXPECT_EQ(finish.status, 0);
    }

    // Display kinds: a failed build never saves; with the build done already only the save runs.
    const QString buildRefused = QStringLiteral("Bad Parameters.");
    const QString saveRefused = QStringLiteral("Bad Parameters. NULL Display profile object.");
    const LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    CreateProfileThread display(1);
    Finish finish = finishOf(display, [&] { display.startProfileCreation(nullptr, QString(), path("d.icc"), false); });
    EXPECT_FALSE(finish.result);
    EXPECT_EQ(finish.status, 0);
    // The entire error list is compared. A save attempted after the failed build would add a
    // second entry and fail here.
    EXPECT_EQ(displayLog.errors(), QStringList { buildRefused });
    // A fresh watch keeps the error of the first display run out of the second comparison.
    const LogFileWatch saveOnly(QStringLiteral("DisplayLogger.txt"));
    CreateProfileThread built(2);
    // The last argument says the build is already done, so the null parameters reach the save
    // directly and its message is the one logged.
    finish = finishOf(built, [&] { built.startProfileCreation(nullptr, QString(), path("d.icc"), true); });
    EXPECT_FALSE(finish.result);
    EXPECT_EQ(saveOnly.errors(), QStringList { saveRefused });
}

// Compared in full by two tests: once as the thread's last error and once as the text a page model
// passes on.
const QString kConditionMismatch = QStringLiteral("The profile's measurement condition does not match the selected "
                                                  "measurement condition. To optimize a profile the same measurement "
                                                  "condition is required.");

// Optimises a profile three times with the same chart and changes just the stored condition:
// matching, absent, and without a workflow to ask. Type 7 selects the optimisation.
TEST_F(ProfileBuildTest, OptimisationTakesTheConditionOfDataSetOne)
{
    fillCmykChart(chart, 200, false);
    const QString source = path(QStringLiteral("source.icc"));
    KLStatus status = -1;
    // The source profile is built directly through the wrapper, without a thread. Its chart is
    // measured in M2, and that is the condition the later runs are held against.
    ASSERT_TRUE(
        KaleonSDKWrapper::instance()->createPrinterProfile(source, settings, lighting, chart, chart.patches(), status))
        << logged().toStdString();
    chart.setOptimizeProfile(source);
    WorkflowModel::setCurrentWorkflowType(7, 1);

    // Data set 1 measured in M2, as the new measurements are.
    WorkFlow::getInstance()->selectedConditions.insert(1, eIlluminationM2);
    const QString out = path(QStringLiteral("optimised.icc"));
    CreateProfileThread thread(7);
    Finish finish = finishOf(thread, [&] { thread.startPrinterProfileCreation(&chart, &settings, &lighting, out); });
    EXPECT_TRUE(finish.result) << logged().toStdString();
    EXPECT_EQ(finish.status, 0);
    EXPECT_TRUE(QFileInfo::exists(out));
    EXPECT_TRUE(thread.lastError().isEmpty());

    // No condition stored, and then no workflow at all: -1, which no measurement has. The user
    // is told why.
    const LogFileWatch mainLog;
    WorkFlow::getInstance()->selectedConditions.remove(1);
    CreateProfileThread none(7);
    finish = finishOf(none, [&] { none.startPrinterProfileCreation(&chart, &settings, &lighting, out); });
    EXPECT_FALSE(finish.result);
    EXPECT_EQ(none.lastError(), kConditionMismatch);
    // Deletes the current workflow itself, so the thread has to cope with having none; reaching a
    // finish at all is part of what is checked.
    delete WorkFlow::getInstance();
    CreateProfileThread noWorkflow(7);
    finish = finishOf(noWorkflow, [&] { noWorkflow.startPrinterProfileCreation(&chart, &settings, &lighting, out); });
    EXPECT_TRUE(finish.arrived);
    EXPECT_FALSE(finish.result);
    // One line for each of the two refused runs. The watch was opened after the successful run, so
    // that one isn't in the count.
    EXPECT_EQ(mainLog.count(QStringLiteral("condition to optimized [-1]")), 2);
}

// Cancels a build that is known to be under way and measures how long the thread takes to end.
TEST_F(ProfileBuildTest, CancelStopsTheBuildWithinASecond)
{
    fillCmykChart(chart, 0, false);
    settings.setAToBTableSize(3);
    settings.setBToATableSize(3);
    const LogFileWatch mainLog;
    const QString out = path(QStringLiteral("stopped.icc"));
    CreateProfileThread thread(6);
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    std::chrono::steady_clock::time_point cancelled;
    // finishOf calls this on the test thread before it turns to the event loop, so the wait for
    // progress and the cancel both happen here, while the finish signal stays queued.
    const Finish finish = finishOf(thread, [&] {
        thread.startPrinterProfileCreation(&chart, &settings, &lighting, out);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Negative progress means no build has reported yet. The loop also ends when the thread
        // stops or after 60 seconds, so a build that never gets going can't hang the test.
        while (engine->profileBuildProgress() < 0 && thread.isRunning() && std::chrono::steady_clock::now() < until)
            QThread::msleep(1);
        cancelled = std::chrono::steady_clock::now();
        EXPECT_TRUE(engine->cancelProfileBuild());
    });
    // Read after finishOf has returned, so the second includes the delivery of the finish and the
    // end of the thread, not just the engine's reaction.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(1));
    // A cancelled build still has a true result. KL_STOPPED is what sets it apart from a completed
    // one, so code that looks at the flag alone would expect a file that isn't there.
    EXPECT_TRUE(finish.result);
    EXPECT_EQ(finish.status, KL_STOPPED);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(mainLog.count(QStringLiteral("Sending <Cancel profile build> command successful")), 1);
}

namespace {

// The smallest page model: it hands the base the name and answers the rest.
class PageModel : public IccProfileModel {
public:
    void resetProfileName() override { name.clear(); }
    void setProfileName(const QString& value) override { name = value; }
    QString getProfileName() const override { return name; }
    bool isDataComplete() const override { return true; }
    QString getHotFolderPath() const override { return QString(); }
    bool isHotFolderUsed() const override { return false; }
    int getPatchCount() const override { return 0; }
    bool isMeasurementComplete() const override { return false; }
    PatchList_t getPatches() const override { return {}; }
    bool showAmbientLightControls() const override { return false; }
    QString name = QStringLiteral("page");

protected:
    // Overridden to do nothing, so a finished build makes no sound during tests.
    void playAlert(int) override { }
};

} // namespace

// Goes through the page model's own calls: create the thread, start it, see the finish arrive,
// cancel with nothing running, and fail cleanly when the factory is gone.
TEST_F(ProfileBuildTest, ThePageStartsAndCancelsThroughTheInstalledThread)
{
    PageModel model;
    WorkflowModel::setCurrentWorkflowType(9, 1);
    // Creates the thread and marks the model as running, but the work begins with the separate
    // start call below. That gap is what lets the test look at the thread first.
    ASSERT_TRUE(model.startProfileCreation());
    ASSERT_TRUE(model.profilingThread());
    EXPECT_TRUE(model.isProfilingRunning());
    // The cast holds because the factory installed in SetUp supplies this thread class.
    EXPECT_EQ(static_cast<CreateProfileThread*>(model.profilingThread())->kind(), 9);
    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    model.profilingThread()->startScannerProfileCreation(model.getTempProfilePath());
    // Waiting runs the event loop, through which the thread's finish reaches the model; the
    // running flag is down once the model has signalled.
    EXPECT_TRUE(finished.wait(10000));
    EXPECT_FALSE(model.isProfilingRunning());

    // Cancelling with nothing running is accepted and logs nothing.
    const LogFileWatch mainLog;
    for (int type : { 6, 7 }) {
        WorkflowModel::setCurrentWorkflowType(type, 1);
        EXPECT_TRUE(model.cancelProfileCreation());
    }
    EXPECT_TRUE(mainLog.errors().isEmpty());

    // Without the installed thread a build cannot start.
    ProfileBuildThread::setFactory(nullptr);
    EXPECT_FALSE(model.startProfileCreation());
    EXPECT_TRUE(mainLog.contains(QStringLiteral("CreateProfileThread")));
}

// Follows a failure from the thread to the page: the text set as the thread's error must come out
// as the second argument of the model's finish signal.
TEST_F(ProfileBuildTest, APageReportsTheBuildsFailureText)
{
    // An optimisation whose measurements lack the profile's condition fails before any engine build.
    fillCmykChart(chart, 20, false);
    WorkflowModel::setCurrentWorkflowType(7, 1);
    // With no entry under 1 the condition becomes -1, which matches no measurement, so the run is
    // refused.
    WorkFlow::getInstance()->selectedConditions.remove(1);
    PageModel model;
    ASSERT_TRUE(model.startProfileCreation());
    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    model.profilingThread()->startPrinterProfileCreation(&chart, &settings, &lighting, model.getTempProfilePath());
    // An ASSERT, because the lines below index the first recorded signal and need one to exist.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(finished.at(0).at(1).toString(), kConditionMismatch);
}
