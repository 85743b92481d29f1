// Printer-profile parameters read back into the settings and the illuminant, the printer builds,
// the optimisation, and the progress and cancel shared by the build thread and the GUI thread.
// The CxF3 profile files live above this library; here the builds go through a small set of
// profile files that build with the engine directly (the real files are tested with the thread).
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "../../../../Platform/Kaleon/tests/PrinterBuildSupport.h"
#include "CmykColorValue.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLPatchSet.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "MeasuredColorValue.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PlusNColorInfo.h"
#include "PrinterProfileFiles.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "ViewingIlluminant.h"
#include "WorkflowModel.h"
#include "WrappersTestSupport.h"

namespace {

using ParamsOwner = std::unique_ptr<_ZVProfilePrinterParams, void (*)(ZVProfilePrinterParamsRef)>;

// Hands a raw parameter reference to a unique_ptr that frees it with the engine's release call. A
// null reference is allowed: the pointer then tests false and the deleter doesn't run, which
// saveProfile() relies on.
ParamsOwner owned(ZVProfilePrinterParamsRef params)
{
    return ParamsOwner(params, ZVProfilePrinterParamsRelease);
}

// Parameters through a CxF3 document and back, as a dropped profile's document brings them.
ParamsOwner throughDocument(ZVProfilePrinterParamsRef params)
{
    // Failures show up as test expectations, not as a return value. The caller keeps its own
    // parameters, and the result is a second, independent set that must be released too; the
    // returned owner sees to that.
    KLStatus st = KL_FAILURE;
    ZVUniStringRef error = nullptr;
    // The marshalling calls work on the general parameter type, so the printer reference is
    // converted on the way out and cast back at the end.
    ZVUniStringRef text = ZVMarshalProfileParamsToCxf3(ZVProfileParamsFromPrinter(params), &error, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    ZVProfileParamsRef back = ZVUnmarshalProfileParamsFromCxf3(stream, text, &error, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    ZVCxf3CloseStream(stream, &st);
    ZVUniStringRelease(text);
    ZVUniStringRelease(error);
    return owned(reinterpret_cast<ZVProfilePrinterParamsRef>(back));
}

// Builds with the engine directly, the document of the parameters embedded. A stopped build
// counts as finished, as the program's profile files answer.
class EngineProfileFiles : public PrinterProfileFiles {
public:
    // Runs on the building thread just before the engine call, with the build's progress control.
    // At that moment the wrapper already reports a running build, so a test can poll it without a
    // second thread. Left empty, it is skipped.
    std::function<void(ZVProgressControlRef)> beforeBuild;
    // Runs inside profileDocumentVersion(), which the wrapper asks for during an optimisation;
    // this gives a test a way into the middle of one.
    std::function<void()> onDocumentVersion;
    // Counts calls of saveProfile(), including those that give up early. It is a plain int, so a
    // test with a worker thread may read it only after the join.
    int builds = 0;

    // Turns the chart into parallel lists of target and measured colours and passes them to the
    // engine. The early returns leave status as the caller set it; it is written by the final
    // create call alone.
    bool saveProfile(const QString& path, TestChartInfo& chart, ProfileSettingsInfo& settings, LightingInfo& lighting,
        ZVProgressControlRef progress, KLStatus& status) override
    {
        ++builds;
        KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
        ParamsOwner params = owned(engine->createPrinterProfileParams(settings, lighting, chart));
        if (!params)
            return false;
        QList<ZVCT::Patch> patches = chart.patches();
        ZVCT::PatchVec vec(patches);
        QVector<ZVColorRef> targets, measured;
        // Chart colour spaces 0 and 1 are RGB and CMYK. Higher numbers are shifted by 11 into the
        // engine's numbering: 2 becomes 13 and 3 becomes 14, the same pairs the settings table
        // below uses.
        const ZVColorSpace space = chart.colorSpace() == 0 ? kZVColorSpaceRGB
            : chart.colorSpace() == 1                      ? kZVColorSpaceCMYK
                                                           : ZVColorSpace(11 + chart.colorSpace());
        // The two lists are matched by index and share one count, targets.size(), in the engine
        // calls. A patch without an M2 Lab value therefore ends the build; skipping it would shift
        // the later pairs.
        if (!vec.zvTargets(space, targets)
            || !collectMeasuredColors(patches, eIlluminationM2, { kZVColorSpaceLab }, measured))
            return false;
        KLStatus st = KL_FAILURE;
        ZVStreamHandle stream = ZVCxf3OpenStream(&st);
        ZVUniStringRef error = nullptr;
        ZVCxf3AddData(stream, unsigned(targets.size()), measured.constData(), targets.constData(), params.get(), &error,
            nullptr, &st);
        ZVUniStringRelease(error);
        ZVNameValueMapRef metadata = ZVNameValueMapCreate(&st);
        engine->addProfileMetadata(metadata, st);
        // Everything the engine needs is ready here, so whatever the hook scripts or cancels acts
        // on the create call that follows.
        if (beforeBuild)
            beforeBuild(progress);
        KaleonString file(path);
        ZVDeviceProfileRef made = ZVCxf3CreateProfileAdv(stream, targets.constData(), measured.constData(),
            file.toUniString(), targets.size(), params.get(), metadata, progress, &status);
        // A stopped build may come without a profile and still returns true. Callers have to look
        // at status to tell KL_STOPPED from KL_SUCCESS.
        const bool ok = (made && status == KL_SUCCESS) || status == KL_STOPPED;
        ZVDeviceProfileRelease(made);
        ZVNameValueMapRelease(metadata);
        ZVCxf3CloseStream(stream, &st);
        return ok;
    }
    // Refuses without touching status; the tests here build ordinary printer profiles and none
    // with optical-brightener data.
    bool saveOBCProfile(const QString&, TestChartInfo&, ProfileSettingsInfo&, LightingInfo&, OBCInfo&,
        ZVProgressControlRef, KLStatus&) override
    {
        return false;
    }
    // Answers 0 for any path, so no embedded document counts as this program's own. The hook runs
    // first and may be called before an optimisation has its progress control.
    int profileDocumentVersion(const QString&) override
    {
        if (onDocumentVersion)
            onDocumentVersion();
        return 0;
    }
    // Joins condition and base name: condition 2 with base "Lab" gives "M2_Lab".
    QString objectTypeName(int condition, const QString& base) override
    {
        return QStringLiteral("M%1_%2").arg(condition).arg(base);
    }
    // Appends one colour per patch in patch order. The order of spaces is a preference: the first
    // one a patch has a value for is taken. On false the list may already hold the colours of the
    // earlier patches, so it must not be used.
    bool collectMeasuredColors(const QList<ZVCT::Patch>& patches, eIlluminationMode condition,
        const QVector<ZVColorSpace>& spaces, QVector<ZVColorRef>& colors) override
    {
        for (const ZVCT::Patch& patch : patches) {
            ZVCT::MeasuredColorValue* measuredValue = nullptr;
            // Reset for each patch, so that a value found for the previous patch can't stand in
            // for a missing one.
            ZVCT::ColorValue* value = nullptr;
            if (!patch.measuredColor(condition, measuredValue) || !measuredValue)
                return false;
            for (ZVColorSpace space : spaces)
                if (measuredValue->colorValue(space, value) && value)
                    break;
            if (!value)
                return false;
            colors.append(static_cast<ZVColorRef>(*value));
        }
        return true;
    }
};

// A synthetic CMYK printer: the fixed chart of 1,617 patches (or a smaller one) printed through a
// foreign CMYK profile, measured as M2 Lab; gain bends every ink's tone.
void fillCmykChart(TestChartInfo& chart, int chartNumber, double gain = 0.0, int patchCount = 0)
{
    // Asks the engine for a fixed chart, copies the device values out, prints them through the
    // foreign profile and stores device and Lab values as patches. The same arguments describe the
    // same printer; a different gain describes that printer after its tone has drifted.
    KLStatus st = KL_FAILURE;
    // 400 is four inks at 100 percent each, so the limit cuts no CMYK combination out of the
    // chart.
    ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceCMYK, 400, &st);
    int count = 0;
    ZVColorRef* colors = ZVChartCreate(chartNumber, limit, &count, &st);
    ZVInkLimitRelease(limit);
    std::vector<std::vector<double>> devices;
    // A patchCount of 0 takes the whole chart, and a count above the chart's size is cut to it.
    // With 120 the first 120 patches are used, which keeps builds short where their quality
    // doesn't matter.
    for (int i = 0; i < (patchCount > 0 ? std::min(count, patchCount) : count); ++i) {
        std::vector<double> c(4);
        ZVColorGetCoordinates(colors[i], c.data(), &st);
        devices.push_back(c);
    }
    // The chart is released with its full count, even if just the first patches were copied. The
    // coordinates were copied into devices before this, so nothing refers to the released colours.
    ZVReleaseChart(colors, unsigned(count));
    // The tone curve leaves 0 and 1 where they are and bends the middle most. With gain 0.12 a
    // value of 0.5 becomes 0.5 + 0.12 * 0.5 * 0.5 = 0.53; with gain 0 it stays unchanged.
    const std::vector<LabPatch> printed = printThroughProfile(
        foreignCmykProfile(), devices, 0.0, 1, [gain](double v) { return v + gain * v * (1 - v); });
    chart.setColorSpace(1);
    // Condition 2 goes with the M2 values added below. The optimisation compares this condition
    // with the profile's, so the two have to agree.
    chart.setSelectedMeasurementCondition(2);
    QList<ZVCT::Patch> patches;
    for (const LabPatch& p : printed) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double>(p.device.begin(), p.device.end())));
        patch.addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(p.lab.L, p.lab.a, p.lab.b, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    // patches() gives access to the chart's own list, so this replaces whatever the chart held
    // before.
    chart.patches() = patches;
}

// The colour space is set after the defaults, so that CMYK stands whatever setDefaults() chooses.
void setDefaultCmyk(ProfileSettingsInfo& settings)
{
    settings.setDefaults(true);
    settings.setColorSpace(1);
}

// Sends paper white and full coverage of the four inks through the profile to Lab with LittleCMS's
// command line tool. A non-empty answer means that an independent reader could use the profile; an
// empty one stands for failure.
QString runTransicc(const QString& profile)
{
    QProcess process;
    process.start(QStringLiteral("transicc"),
        { QStringLiteral("-t1"), QStringLiteral("-n"), QStringLiteral("-i"), profile, QStringLiteral("-o"),
            QStringLiteral("*Lab") });
    process.waitForStarted();
    process.write("0 0 0 0\n100 100 100 100\n");
    // End of input is what makes the tool finish; with the channel open it would wait for more
    // colours until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return process.exitCode() == 0 ? QString::fromLatin1(process.readAllStandardOutput()) : QString();
}

// Installs a fresh EngineProfileFiles for each test and takes away the process-wide state
// afterwards: the installed files, scripted progress values and the workflow type.
class PrinterProfileBuildTest : public WrappersTest {
protected:
    void SetUp() override
    {
        WrappersTest::SetUp();
        auto files = std::make_unique<EngineProfileFiles>();
        // The plain pointer is taken before the ownership moves away. It is good as long as these
        // files stay installed; after a test calls installPrinterProfileFiles(nullptr) it must not
        // be used any more.
        engineFiles = files.get();
        installPrinterProfileFiles(std::move(files));
        // Workflow type 6 lets the settings' white point through to the profile, while type 5, the
        // easy printer workflow, keeps it out. BuildsEndToEnd compares the two.
        WorkflowModel::setCurrentWorkflowType(6, 1);
    }
    void TearDown() override
    {
        installPrinterProfileFiles(nullptr);
        // Drops a script that a test left with unread values, which would otherwise feed the
        // progress reads of the next test.
        KLTestScriptProgressValues(nullptr, 0);
        WorkflowModel::resetForTests();
        WrappersTest::TearDown();
    }
    // Counts log lines, not occurrences: a line that has the text twice adds one. The tests use it
    // to show that a message was logged exactly once.
    int countLines(const QString& text) const
    {
        int n = 0;
        for (const QString& line : logLines())
            n += line.contains(text) ? 1 : 0;
        return n;
    }
    // Not owned; see SetUp() for how long it may be used.
    EngineProfileFiles* engineFiles = nullptr;
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
};

} // namespace

// Writes settings or hand-made engine values into parameters, reads them back and compares. The
// later parts cover the reads that fail, where the settings must come out exactly as they went in.
TEST_F(PrinterProfileBuildTest, SettingsReadBackTable)
{
    ProfileSettingsInfo defaults;
    setDefaultCmyk(defaults);
    // Default CMYK settings written and read back through a CxF3 document.
    {
        ParamsOwner written = owned(engine->createPrinterProfileParams(defaults));
        ParamsOwner params = throughDocument(written.get());
        ProfileSettingsInfo read;
        // A value unlike the default of 50, so that the check below proves the saturation was
        // really read and not left over.
        read.setSaturation(3);
        ASSERT_TRUE(engine->populatePrinterProfileSettingsWithProfileParams(params.get(), &read, true));
        EXPECT_EQ(read.saturation(), 50);
        EXPECT_EQ(read.smoothness(), 50);
        EXPECT_EQ(read.contrast(), 50);
        EXPECT_EQ(read.neutralizeGray(), 0);
        EXPECT_EQ(read.bitDepth(), 16);
        EXPECT_EQ(read.aToBTableSize(), 1);
        EXPECT_EQ(read.bToATableSize(), 1);
        EXPECT_EQ(read.iccVersion(), 4);
        EXPECT_EQ(read.colorSpace(), 1);
        EXPECT_EQ(read.chromaticAdaptation(), 0);
        EXPECT_EQ(read.inkLimit(), 400);
        EXPECT_TRUE(read.useIntelligentBlack());
        EXPECT_FALSE(read.useMaximumBlack);
        EXPECT_EQ(read.blackWidth(), 50);
        EXPECT_EQ(read.blackCurveType(), 4);
        const QList<BlackCoordinate> points = defaults.blackCoordinates();
        ASSERT_EQ(read.blackCoordinates().size(), points.size());
        // Black start and maximum black are taken from the curve only if it has at least two
        // points, so a shorter preset would make the next two checks meaningless.
        ASSERT_GE(points.size(), 2);
        // The preset gives black over grey: none up to the black start, the maximum at grey 100.
        EXPECT_EQ(read.blackStart(), defaults.blackStart());
        EXPECT_EQ(read.maxBlack(), defaults.maxBlack());
    }

    // One case of the table. settings prepares the object that is read into and may be empty;
    // params changes the engine parameters and check judges the result, and both of these must be
    // given.
    struct Row {
        const char* what;
        std::function<void(ProfileSettingsInfo&)> settings;
        std::function<void(ZVProfilePrinterParamsRef)> params;
        std::function<void(const ProfileSettingsInfo&)> check;
    };
    KLStatus st = KL_FAILURE;
    // Puts a black curve of type 4, a preset, into the parameters: x holds the grey positions and
    // y the black at each. Both need the same length. Empty vectors go in as null pointers with
    // length 0, which is the case of no curve at all.
    auto setBlack = [&](ZVProfilePrinterParamsRef p, std::vector<double> x, std::vector<double> y) {
        ZVBlackGenerationRef black = ZVBlackGenerationCreate(
            false, true, 50, x.empty() ? nullptr : x.data(), y.empty() ? nullptr : y.data(), long(x.size()), 4, &st);
        ZVProfilePrinterParamsSetBlackGeneration(p, black, &st);
        // Our own reference is given back right after the set call; without this the handle count
        // at the end of the row would not return to its starting value.
        ZVBlackGenerationRelease(black);
    };
    // Gives one extra ink, counted from 1, a curve of fractions f at positions pos. The first
    // number, 40, is the neutral amount that the CMYK+2 row expects to read back. f and pos must
    // have the same length.
    auto setInk = [&](ZVProfilePrinterParamsRef p, int ink, std::vector<double> f, std::vector<double> pos) {
        ZVInkGenerationRef generation = ZVInkGenerationCreate(40, 60, true, f.data(), pos.data(), long(f.size()), &st);
        ZVProfilePrinterParamsSetExtraColorInkGeneration(p, generation, ink, &st);
        ZVInkGenerationRelease(generation);
    };
    const Row rows[] = {
        { "an ink limit of 320 in an RGB profile is stored as 300", {},
            [&](ZVProfilePrinterParamsRef p) {
                // The row starts from default CMYK parameters, so the colour space has to change
                // too: the ceiling is 100 per channel, 300 for RGB and 400 for CMYK.
                ZVProfilePrinterParamsSetColorSpace(p, kZVColorSpaceRGB, &st);
                ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceRGB, 320, &st);
                ZVProfilePrinterParamsSetInkLimit(p, limit, &st);
                ZVInkLimitRelease(limit);
            },
            [](const ProfileSettingsInfo& s) { EXPECT_EQ(s.inkLimit(), 300); } },
        // What the settings page shows is what the build uses: the ceiling of the colour space.
        { "an ink limit of 450 in a CMYK profile is stored as 400", {},
            [&](ZVProfilePrinterParamsRef p) {
                ZVProfilePrinterParamsSetColorSpace(p, kZVColorSpaceCMYK, &st);
                ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceCMYK, 450, &st);
                ZVProfilePrinterParamsSetInkLimit(p, limit, &st);
                ZVInkLimitRelease(limit);
            },
            [](const ProfileSettingsInfo& s) {
                EXPECT_EQ(s.colorSpace(), 1);
                EXPECT_EQ(s.inkLimit(), 400);
            } },
        { "engine table size 5 gives -1", {},
            [&](ZVProfilePrinterParamsRef p) {
                // 5 is a table size the settings have no entry for, so it reads as -1 and the read
                // as a whole still succeeds.
                ZVProfilePrinterParamsSetTableSizeAToBWithEnum(p, 5, kZVColorSpaceCMYK, &st);
            },
            [](const ProfileSettingsInfo& s) { EXPECT_EQ(s.aToBTableSize(), -1); } },
        { "adaptation 5 gives 1", {},
            [&](ZVProfilePrinterParamsRef p) { ZVProfilePrinterParamsSetChromaticAdaptation(p, 5, &st); },
            [](const ProfileSettingsInfo& s) { EXPECT_EQ(s.chromaticAdaptation(), 1); } },
        // The mended fault: a curve of fewer than two points has no second and no last point.
        { "no curve points keep black start and maximum black of the defaults", {},
            [&](ZVProfilePrinterParamsRef p) { setBlack(p, {}, {}); },
            [](const ProfileSettingsInfo& s) {
                // 30 and 100 are the values the default settings held before the read. The point
                // list is different: it is replaced, here by an empty one.
                EXPECT_EQ(s.blackStart(), 30);
                EXPECT_EQ(s.maxBlack(), 100);
                EXPECT_TRUE(s.blackCoordinates().isEmpty());
                EXPECT_EQ(s.blackWidth(), 50);
            } },
        { "one curve point keeps them too", {}, [&](ZVProfilePrinterParamsRef p) { setBlack(p, { 40 }, { 20 }); },
            [](const ProfileSettingsInfo& s) {
                EXPECT_EQ(s.blackStart(), 30);
                EXPECT_EQ(s.maxBlack(), 100);
                EXPECT_EQ(s.blackCoordinates().size(), 1);
            } },
        { "a preset's start is the grey of its last point without black, its maximum the last black", {},
            [&](ZVProfilePrinterParamsRef p) {
                // Black is 0 at grey 0 and at grey 10, so the start is 10, the later of the two.
                // The last black of 55.9 is cut to 55, not rounded to 56.
                setBlack(p, { 0, 10, 90.7 }, { 0, 0, 55.9 });
            },
            [](const ProfileSettingsInfo& s) {
                EXPECT_EQ(s.blackStart(), 10);
                EXPECT_EQ(s.maxBlack(), 55);
            } },
        { "a preset from grey 0 starts at 0", {},
            [&](ZVProfilePrinterParamsRef p) {
                // Here grey 0 is the only point without black, so the start is 0 even though the
                // next point lies at 50.
                setBlack(p, { 0, 50, 100 }, { 0, 20, 80 });
            },
            [](const ProfileSettingsInfo& s) {
                EXPECT_EQ(s.blackStart(), 0);
                EXPECT_EQ(s.maxBlack(), 80);
            } },
        { "the custom curve, black over grey in the engine, comes back as its (black, tone) points", {},
            [&](ZVProfilePrinterParamsRef p) {
                // Type 8 is the custom curve. The temporary vectors live until the end of this
                // whole statement, so their data pointers hold for the duration of the call but
                // must not be kept beyond it.
                ZVBlackGenerationRef black = ZVBlackGenerationCreate(false, true, 50,
                    std::vector<double> { 35, 60, 100 }.data(), std::vector<double> { 0, 40, 90.6 }.data(), 3, 8, &st);
                ZVProfilePrinterParamsSetBlackGeneration(p, black, &st);
                ZVBlackGenerationRelease(black);
            },
            [](const ProfileSettingsInfo& s) {
                EXPECT_EQ(s.blackCurveType(), 8);
                EXPECT_EQ(s.blackStart(), 35);
                EXPECT_EQ(s.maxBlack(), 90);
                const QList<BlackCoordinate> points = s.blackCoordinates();
                ASSERT_EQ(points.size(), 3);
                // The axes are swapped for the custom curve: the engine's grey 35 with black 0
                // becomes the point (0, 35), and 60 with 40 becomes (40, 60). The point keeps 90.6
                // while the maximum black above is the whole number 90.
                EXPECT_EQ(points.first().x(), 0);
                EXPECT_EQ(points.first().y(), 35);
                EXPECT_EQ(points.at(1).x(), 40);
                EXPECT_EQ(points.at(1).y(), 60);
                EXPECT_EQ(points.last().x(), 90.6);
                EXPECT_EQ(points.last().y(), 100);
            } },
        { "CMYK+2: inks 1 and 2 read, 3 and 4 kept",
            [](ProfileSettingsInfo& s) {
                // The settings start in a larger colour space with marked values for inks 3 and 4.
                // The read switches to CMYK+2 and may overwrite inks 1 and 2, but has to leave
                // these marks alone.
                s.setColorSpace(5);
                s.setPlusNNeutralAmount(3, 11);
                s.setPlusNInkGenerationType(3, 1);
                s.setPlusNNeutralAmount(4, 22);
                s.setPlusNInkGenerationType(4, 0);
            },
            [&](ZVProfilePrinterParamsRef p) {
                // Engine number 14 is settings number 3, by the same offset of 11 that
                // saveProfile() adds.
                ZVProfilePrinterParamsSetColorSpace(p, ZVColorSpace(14), &st);
                setInk(p, 1, { 0, 1 }, { 0, 100 });
                // Inner positions 11 and 56 identify type 1. The fractions differ from those in
                // the direct checks below, which give type 1 as well.
                setInk(p, 2, { 0, 0.2, 0.7, 1 }, { 0, 11, 56, 100 });
            },
            [](const ProfileSettingsInfo& s) {
                EXPECT_EQ(s.colorSpace(), 3);
                EXPECT_EQ(s.plusNColor(1).inkGenerationType, 3); // written as type 4
                EXPECT_EQ(s.plusNColor(1).neutralAmount, 40);
                EXPECT_EQ(s.plusNColor(2).inkGenerationType, 1);
                EXPECT_EQ(s.plusNColor(3).neutralAmount, 11);
                EXPECT_EQ(s.plusNColor(3).inkGenerationType, 1);
                EXPECT_EQ(s.plusNColor(4).neutralAmount, 22);
                EXPECT_EQ(s.plusNColor(4).inkGenerationType, 0);
            } },
        { "a five-point ink curve reads as -1 and is stored as 2", [](ProfileSettingsInfo& s) { s.setColorSpace(2); },
            [&](ZVProfilePrinterParamsRef p) {
                // No type has five points, so the curve is not recognised. The settings get 2 in
                // its place, so the -1 doesn't reach them.
                ZVProfilePrinterParamsSetColorSpace(p, ZVColorSpace(13), &st);
                setInk(p, 1, { 0, 0.1, 0.5, 0.9, 1 }, { 0, 10, 50, 90, 100 });
            },
            [](const ProfileSettingsInfo& s) { EXPECT_EQ(s.plusNColor(1).inkGenerationType, 2); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Taken before the row creates anything, so that a reference lost in the row's own calls,
        // the document or the read shows up as a difference at the end.
        const long handles = KLTestLiveHandleCount();
        ParamsOwner params = owned(engine->createPrinterProfileParams(defaults));
        row.params(params.get());
        // Going through the document means that the odd values of the row must survive being
        // written and parsed, not just sit in memory.
        ParamsOwner back = throughDocument(params.get());
        ProfileSettingsInfo settings;
        // Rows that expect a value to be kept rely on this known start.
        setDefaultCmyk(settings);
        // Calling an empty std::function throws, and most rows have nothing to prepare.
        if (row.settings)
            row.settings(settings);
        ASSERT_TRUE(engine->populatePrinterProfileSettingsWithProfileParams(back.get(), &settings, true));
        row.check(settings);
        // Both owners are emptied by hand because they would otherwise release only at the end of
        // the block, after the count. The settings are still alive here, so they must not hold
        // engine handles either.
        params.reset();
        back.reset();
        EXPECT_EQ(KLTestLiveHandleCount(), handles);
    }
    const double four[] = { 0, 24, 64, 100 };
    const double threeFractions[] = { 0, 1, 1 };
    // These two curves bracket the tolerance around position 11: being off by 0.0099 is still type
    // 1, being off by 0.011 is no known type.
    const double nearly[] = { 0, 11.0099, 56, 100 };
    const double off[] = { 0, 11.011, 56, 100 };
    EXPECT_EQ(KaleonSDKWrapper::inkGenerationTypeFromCurve(four, four, 4), 0);
    EXPECT_EQ(KaleonSDKWrapper::inkGenerationTypeFromCurve(threeFractions, four, 3), 2);
    EXPECT_EQ(KaleonSDKWrapper::inkGenerationTypeFromCurve(nearly, nearly, 4), 1);
    EXPECT_EQ(KaleonSDKWrapper::inkGenerationTypeFromCurve(off, off, 4), -1);
    // Missing arrays give -1 even though the count says two points.
    EXPECT_EQ(KaleonSDKWrapper::inkGenerationTypeFromCurve(nullptr, nullptr, 2), -1);

    // Colour space 29 fails with one information line and leaves the settings as they were.
    ParamsOwner unset = owned(engine->createPrinterProfileParams(defaults));
    ZVProfilePrinterParamsSetColorSpace(unset.get(), kZVColorSpaceUnset, &st);
    ProfileSettingsInfo untouched;
    // 77 marks the object: any write before the failure would be seen if it reset the saturation.
    untouched.setSaturation(77);
    const int before = logLines().size();
    EXPECT_FALSE(engine->populatePrinterProfileSettingsWithProfileParams(unset.get(), &untouched, true));
    EXPECT_EQ(untouched.saturation(), 77);
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_TRUE(logLines().last().contains(QLatin1String("INFO")));
    EXPECT_TRUE(logLines().last().contains(QLatin1String("Error calling ZVProfilePrinterParamsGetColorSpace()")));

    // Parameters without an ink limit give 120.
    {
        // Created directly, without the wrapper's defaults, so nothing but the colour space is
        // set. The settings below come with a limit of 400, so 120 can't be a value that was
        // merely kept.
        ParamsOwner bare = owned(ZVProfilePrinterParamsCreate(&st));
        ZVProfilePrinterParamsSetColorSpace(bare.get(), kZVColorSpaceCMYK, &st);
        ProfileSettingsInfo settings;
        setDefaultCmyk(settings);
        ASSERT_TRUE(engine->populatePrinterProfileSettingsWithProfileParams(bare.get(), &settings, true));
        EXPECT_EQ(settings.inkLimit(), 120);
    }

    // A failed engine read names its call; the settings stay as they were.
    for (const char* call : { "ZVBlackGenerationGetBlackType", "ZVProfilePrinterParamsGetTableBitDepth" }) {
        ParamsOwner params = owned(engine->createPrinterProfileParams(defaults));
        // Armed after the parameters were created, so that the failure hits the read and not the
        // preparation. Both calls happen in the middle of reading, so the wrapper may store
        // results only once such reads have succeeded.
        KLTestFailNextCall(call, KL_BAD_VALUE);
        ProfileSettingsInfo kept;
        kept.setSaturation(12);
        EXPECT_FALSE(engine->populatePrinterProfileSettingsWithProfileParams(params.get(), &kept, true)) << call;
        EXPECT_EQ(kept.saturation(), 12) << call;
        EXPECT_TRUE(logLines().last().contains(QStringLiteral("Error calling %1()").arg(QLatin1String(call))));
        // Removes a failure that was not used up, so it can't strike in the next round or in a
        // later part of the test.
        KLTestClearFailures();
    }
}

// Covers the two other overloads: parameters made from the lighting alone and a read that fills
// just an illuminant. It also separates an illuminant that is unsupported, which is an error, from
// one that is absent, which is not.
TEST_F(PrinterProfileBuildTest, ViewingIlluminantReadBack)
{
    // Writes one illuminant and reads it into target, directly and without a document. False can
    // mean that the parameters could not be made or that the read failed.
    auto readBack = [&](const ViewingIlluminant& written, ViewingIlluminant& target) {
        LightingInfo lighting;
        lighting.viewIlluminant = written;
        ParamsOwner params = owned(engine->createPrinterProfileParams(lighting));
        EXPECT_TRUE(params);
        return params && engine->populatePrinterProfileSettingsWithProfileParams(params.get(), &target);
    };
    ViewingIlluminant daylight;
    ASSERT_TRUE(readBack(ViewingIlluminant(6500.0), daylight));
    EXPECT_DOUBLE_EQ(daylight.colorTemperature(), 6500.0);
    EXPECT_EQ(daylight.type(), ViewingIlluminant(6500.0).type());

    // A flat curve is enough, since the check compares the kind of illuminant and not the single
    // values.
    ZVCT::SpectralColorValue curve(QVector<double>(36, 80.0), eCalibrationStandardZVGA);
    ViewingIlluminant spectral;
    ASSERT_TRUE(readBack(ViewingIlluminant(curve), spectral));
    EXPECT_EQ(spectral.type(), ViewingIlluminant(curve).type());

    ViewingIlluminant kept(kZVIlluminantD65);
    const ViewingIlluminant unsupported { ZVIlluminantType(6) };
    LightingInfo lighting;
    lighting.viewIlluminant = unsupported;
    ParamsOwner params = owned(engine->createPrinterProfileParams(lighting));
    // Creating the parameters may already refuse this type and give null; there is then nothing to
    // read back and the checks are left out.
    if (params) {
        EXPECT_FALSE(engine->populatePrinterProfileSettingsWithProfileParams(params.get(), &kept));
        EXPECT_TRUE(logLines().last().contains(QLatin1String("-> Unsupported illuminant type - 6")));
        EXPECT_TRUE(logLines().last().contains(QLatin1String("INFO")));
        // The failed read must not have replaced D65.
        EXPECT_EQ(kept.standardIlluminant(), kZVIlluminantD65);
    }
    KLStatus st = KL_FAILURE;
    ParamsOwner bare = owned(ZVProfilePrinterParamsCreate(&st));
    // Without an illuminant in the parameters the read succeeds and leaves the target as it is, so
    // kept still says D65.
    EXPECT_TRUE(engine->populatePrinterProfileSettingsWithProfileParams(bare.get(), &kept));
    EXPECT_EQ(kept.standardIlluminant(), kZVIlluminantD65);
}

// Takes the wrapper's whole build path with a full chart, then repeats it with a custom white
// point, without measurements and without profile files. The last part removes the installed files
// and so has to stay at the end.
TEST_F(PrinterProfileBuildTest, BuildsEndToEnd)
{
    TestChartInfo chart;
    fillCmykChart(chart, 12);
    ASSERT_EQ(chart.patches().size(), 1617);
    ProfileSettingsInfo settings;
    setDefaultCmyk(settings);
    settings.setIccVersion(2);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    // Not a status the checks below accept, so KL_SUCCESS can only come from the call.
    KLStatus status = -1;
    const QString out = path(QStringLiteral("printer.icc"));
    ASSERT_TRUE(engine->createPrinterProfile(out, settings, lighting, chart, chart.patches(), status))
        << logLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(status, KL_SUCCESS);
    // Several independent readers look at the file: a structure check, Argyll's dump and
    // LittleCMS, both as a tool and as a library. One lenient reader could miss what another
    // rejects.
    EXPECT_EQ(iccStructureProblem(out.toStdString()), "");
    EXPECT_EQ(argyllDumpProblem(out.toStdString()), "");
    EXPECT_FALSE(runTransicc(out).isEmpty());
    cmsHPROFILE opened = cmsOpenProfileFromFile(out.toUtf8().constData(), "r");
    ASSERT_TRUE(opened);
    cmsCloseProfile(opened);
    EXPECT_EQ(countLines(QStringLiteral("START profile creation in createPrinterProfile()")), 1);
    EXPECT_EQ(countLines(QStringLiteral("Done with createPrinterProfile()")), 1);
    EXPECT_TRUE(engine->profileCreatorMatches(out));

    // The settings' white point goes into 'wtpt', but never in the easy printer workflow.
    const ZVCT::LabColorValue white(93.0, 1.5, -4.0, kZVIlluminantD50, kZVObserver2Degree);
    settings.setProfileWhitePointType(1);
    settings.setProfileWhitePoint(white);
    // Both rounds write to the same path. If the second build left the old file in place, the
    // white point of the first would still be read and the type 5 check would fail.
    for (int type : { 6, 5 }) {
        SCOPED_TRACE(type);
        WorkflowModel::setCurrentWorkflowType(type, 1);
        ASSERT_TRUE(engine->createPrinterProfile(out, settings, lighting, chart, chart.patches(), status));
        ZVCT::LabColorValue read;
        ASSERT_TRUE(engine->getProfileWhitePoint(out, read));
        // 'wtpt' stores XYZ in fixed-point numbers, so Lab comes back slightly rounded; hence the
        // margin of 0.05. L and b are enough to tell this white from another.
        const bool written = std::fabs(read.L() - 93.0) < 0.05 && std::fabs(read.b() + 4.0) < 0.05;
        EXPECT_EQ(written, type != 5);
    }

    // An empty measurement list: status 27 and only the start line.
    const int before = logLines().size();
    // The chart still has its 1,617 patches; it is the separate measurement list that is empty and
    // decides.
    EXPECT_FALSE(engine->createPrinterProfile(out, settings, lighting, chart, {}, status));
    EXPECT_EQ(status, KL_BAD_PARAMETER);
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_TRUE(logLines().last().contains(QLatin1String("START profile creation in createPrinterProfile()")));

    // Without the profile files nothing is built, and the log says why.
    installPrinterProfileFiles(nullptr);
    EXPECT_FALSE(engine->createPrinterProfile(
        path(QStringLiteral("none.icc")), settings, lighting, chart, chart.patches(), status));
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(QLatin1String("No CxF3 profile files are installed")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("none.icc"))));
}

// Runs on one thread: the hooks of EngineProfileFiles poll and cancel from inside the build and
// the optimisation, so the values seen don't depend on timing. The two kinds of progress follow
// different rules, which the scripts bring out.
TEST_F(PrinterProfileBuildTest, ProgressAndCancel)
{
    // Nothing runs: true, nothing logged, no progress.
    const int quiet = logLines().size();
    // Cancelling with nothing to cancel counts as success, so a caller need not ask first whether
    // a build is running.
    EXPECT_TRUE(engine->cancelProfileBuild());
    EXPECT_TRUE(engine->cancelProfileOptimization());
    EXPECT_EQ(logLines().size(), quiet);
    EXPECT_EQ(engine->profileBuildProgress(), -1);
    EXPECT_EQ(engine->profileOptimizationProgress(), -1);
    // With no control the answer is -1, not the last value of 5 passed in.
    EXPECT_EQ(engine->progressValue(nullptr, 5), -1);

    TestChartInfo chart;
    fillCmykChart(chart, 12, 0.0, 120);
    ProfileSettingsInfo settings;
    setDefaultCmyk(settings);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    KLStatus status = -1;

    // The build's progress does not keep its last value: 10, 40, 30; a failed read gives 0.
    QList<int> build;
    engineFiles->beforeBuild = [&](ZVProgressControlRef) {
        // The scripted values replace what the engine would report, one per read. The step from 40
        // down to 30 is the point: here it is passed on as it is.
        const int script[] = { 10, 40, 30 };
        KLTestScriptProgressValues(script, 3);
        for (int i = 0; i < 3; ++i)
            build << engine->profileBuildProgress();
        // The failure is armed after the three scripted reads, so it meets the fourth one, which
        // gives 0 and not the previous 30.
        KLTestFailNextCall("ZVProgressControlGetCurrentValue", KL_FAILURE);
        build << engine->profileBuildProgress();
    };
    const QString source = path(QStringLiteral("source.icc"));
    ASSERT_TRUE(engine->createPrinterProfile(source, settings, lighting, chart, chart.patches(), status));
    EXPECT_EQ(build, (QList<int> { 10, 40, 30, 0 }));
    // The control is gone once the build returns, so the progress is back to "nothing runs".
    EXPECT_EQ(engine->profileBuildProgress(), -1);

    // The optimisation's progress never goes down: 10, 40, 40; a failed read repeats the last.
    // Then the optimisation is stopped from inside: it logs the stop and returns true with 53.
    QList<int> optimisation;
    engineFiles->onDocumentVersion = [&] {
        // Also asked before the optimisation's control exists.
        if (engine->profileOptimizationProgress() < 0)
            return;
        const int script[] = { 10, 40, 30 };
        KLTestScriptProgressValues(script, 3);
        for (int i = 0; i < 3; ++i)
            optimisation << engine->profileOptimizationProgress();
        KLTestFailNextCall("ZVProgressControlGetCurrentValue", KL_FAILURE);
        optimisation << engine->profileOptimizationProgress();
        // The stop is asked for before the engine starts its optimising call, which then ends as
        // cancelled.
        EXPECT_TRUE(engine->cancelProfileOptimization());
    };
    settings.setProfileWhitePointType(1);
    settings.setProfileWhitePoint(ZVCT::LabColorValue(90, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    QString message;
    const QString optimised = path(QStringLiteral("optimised.icc"));
    // As with a stopped build, the return value is true and status carries the difference. The
    // message stays empty because it is meant for refusals, and no file may appear.
    EXPECT_TRUE(
        engine->optimizePrinterProfile(optimised, source, settings, chart, chart.patches(), message, 2, 6, status));
    EXPECT_EQ(status, KL_STOPPED);
    EXPECT_EQ(optimisation, (QList<int> { 10, 40, 40, 40 }));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(optimised));
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.join(QLatin1Char('\n'))
                    .contains(QLatin1String("Sending <Cancel profile optimization> command successful")));
    // The stop is logged at level ERROR with the engine's code 53, although the method returns
    // true.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        return l.contains(QLatin1String("ERROR"))
            && l.contains(QLatin1String("ZVProfileCreateOptimizedAdv() canceled by user. 53"));
    }));
    EXPECT_EQ(engine->profileOptimizationProgress(), -1);
}

// Stops a real build from another thread and measures how quickly it gives way.
TEST_F(PrinterProfileBuildTest, CancelDuringBuild)
{
    TestChartInfo chart;
    fillCmykChart(chart, 12);
    ProfileSettingsInfo settings;
    setDefaultCmyk(settings);
    // The full chart and table size 3, in place of the preset's 1, give the build enough work to
    // be caught while it still runs.
    settings.setAToBTableSize(3);
    settings.setBToATableSize(3);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    KLStatus status = -1;
    bool result = false;
    const QString out = path(QStringLiteral("stopped.icc"));
    // done is read while the worker runs and so must be atomic. result and status are plain
    // variables; they may be read only after join(), which makes the worker's writes visible.
    std::atomic<bool> done { false };
    std::thread worker([&] {
        result = engine->createPrinterProfile(out, settings, lighting, chart, chart.patches(), status);
        done = true;
    });
    // Waits until the build has published its progress control. The check of done ends the loop if
    // the build is over before a poll ever saw it.
    while (engine->profileBuildProgress() < 0 && !done)
        std::this_thread::yield();
    ASSERT_FALSE(done) << "the build ended before it could be stopped";
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_TRUE(engine->cancelProfileBuild());
    worker.join();
    // The time includes the join, so it covers the whole way from the request to the return of
    // createPrinterProfile().
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(1));
    EXPECT_TRUE(result);
    EXPECT_EQ(status, KL_STOPPED);
    EXPECT_FALSE(QFileInfo::exists(out));
    const QStringList lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        return l.contains(QLatin1String("ERROR"))
            && l.contains(QLatin1String("Sending <Cancel profile build> command successful"));
    }));
}

// Fault 3: the build thread sets and clears the progress members while the GUI thread polls and
// cancels; nothing may crash or leak.
TEST_F(PrinterProfileBuildTest, TwoThreadsShareTheProgressMembers)
{
    TestChartInfo chart;
    // 120 patches keep each build short, so that 200 of them set and clear the progress members
    // many times while the other thread is reading.
    fillCmykChart(chart, 12, 0.0, 120);
    ProfileSettingsInfo settings;
    setDefaultCmyk(settings);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    std::atomic<bool> done { false };
    std::atomic<int> finished { 0 };
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            KLStatus status = -1;
            const bool ok = engine->createPrinterProfile(
                path(QStringLiteral("short.icc")), settings, lighting, chart, chart.patches(), status);
            // The other thread cancels at random moments, so either outcome is right for a single
            // round. What counts is that no round ends in another state.
            if (ok && (status == KL_SUCCESS || status == KL_STOPPED))
                ++finished;
        }
        done = true;
    });
    long polls = 0;
    while (!done) {
        // -1 is a normal answer between two builds, and a running one stays within 0 to 100. A
        // value outside that range would point to a read from a control that is no longer the
        // current one.
        const int value = engine->profileBuildProgress();
        EXPECT_GE(value, -1);
        EXPECT_LE(value, 100);
        // The result is ignored on purpose: the call may meet a running build or the gap between
        // two, and both are allowed.
        engine->cancelProfileBuild();
        ++polls;
    }
    worker.join();
    // On failure the first 20 log lines are shown, as 200 builds write too many to print.
    EXPECT_EQ(finished, 200) << logLines().mid(0, 20).join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(polls, 0);
    // Cancelled rounds count too, since the counter goes up on entry. The read is in order because
    // the worker has been joined.
    EXPECT_EQ(engineFiles->builds, 200);
    EXPECT_EQ(engine->profileBuildProgress(), -1);
}

// Optimises a profile for a printer that has drifted and measures the gain, then goes through the
// refusals. The order matters, because the source profile is changed part of the way through.
TEST_F(PrinterProfileBuildTest, OptimisationImprovesAndRefusesMismatches)
{
    TestChartInfo chart;
    fillCmykChart(chart, 12);
    ProfileSettingsInfo settings;
    setDefaultCmyk(settings);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    KLStatus status = -1;
    const QString source = path(QStringLiteral("source.icc"));
    ASSERT_TRUE(engine->createPrinterProfile(source, settings, lighting, chart, chart.patches(), status));

    // The same printer with more dot gain: the optimised profile predicts it better.
    TestChartInfo changed;
    // With a gain of 0.12 a half tone of 0.5 prints like 0.53 did before, so the source profile is
    // now wrong in the middle tones.
    fillCmykChart(changed, 12, 0.12);
    QString message;
    const QString optimised = path(QStringLiteral("optimised.icc"));
    ASSERT_TRUE(
        engine->optimizePrinterProfile(optimised, source, settings, changed, changed.patches(), message, 2, 6, status));
    EXPECT_EQ(status, KL_SUCCESS);
    // The device values and Lab readings of the changed printer, in the form heldOutError() takes.
    // The lookups need no check of their own, since fillCmykChart() gave each patch a CMYK target
    // and an M2 Lab value.
    std::vector<LabPatch> truth;
    for (const ZVCT::Patch& p : changed.patches()) {
        ZVCT::ColorValue* target = nullptr;
        ZVCT::MeasuredColorValue* measured = nullptr;
        ZVCT::ColorValue* lab = nullptr;
        p.targetColor(kZVColorSpaceCMYK, target);
        p.measuredColor(eIlluminationM2, measured);
        measured->colorValue(kZVColorSpaceLab, lab);
        const QVector<double> d = target->coordinates();
        const QVector<double> l = lab->coordinates();
        truth.push_back({ std::vector<double>(d.begin(), d.end()), { l[0], l[1], l[2] } });
    }
    const Errors before = heldOutError(source.toStdString(), truth);
    const Errors after = heldOutError(optimised.toStdString(), truth);
    // The mean error has to fall by more than 30 percent: from 3.0, for example, to below 2.1. A
    // small change that could come from rounding is not enough.
    EXPECT_LT(after.mean, before.mean * 0.7) << before.mean << " -> " << after.mean;

    // Measurements of another condition than the profile's.
    message.clear();
    // Condition 0 is asked for, while the profile was built from M2 data.
    EXPECT_FALSE(
        engine->optimizePrinterProfile(optimised, source, settings, changed, changed.patches(), message, 0, 6, status));
    EXPECT_EQ(message,
        QStringLiteral("The profile's measurement condition does not match the selected measurement condition. To "
                       "optimize a profile the same measurement condition is required."));

    // An optical-brightener profile needs M0 and M2.
    writeMetadata(source, { { QStringLiteral("CreatorType"), QStringLiteral("OBCPrinter") } });
    message.clear();
    EXPECT_FALSE(
        engine->optimizePrinterProfile(optimised, source, settings, changed, changed.patches(), message, 2, 6, status));
    EXPECT_EQ(message,
        QStringLiteral("The measured data does not contain M0 and M2 measurement. To optimize an OBC profile, you "
                       "need both."));

    // Empty measurements.
    EXPECT_FALSE(engine->optimizePrinterProfile(optimised, source, settings, changed, {}, message, 2, 6, status));
    EXPECT_EQ(status, KL_BAD_PARAMETER);
}

// Asks ordinary profiles for data they don't have. The reads must fail with the right reason in
// the log and leave the object passed in as it was.
TEST_F(PrinterProfileBuildTest, ProfilesWithoutOpticalBrightenerData)
{
    TestChartInfo chart;
    fillCmykChart(chart, 12, 0.0, 120);
    ProfileSettingsInfo settings;
    setDefaultCmyk(settings);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    KLStatus status = -1;
    const QString ordinary = path(QStringLiteral("ordinary.icc"));
    ASSERT_TRUE(engine->createPrinterProfile(ordinary, settings, lighting, chart, chart.patches(), status));
    OBCInfo obc;
    // A marker: the failed read must leave 7 in place.
    obc.setN8Index(7);
    EXPECT_FALSE(engine->readOBCParamsFromProfile(ordinary, &obc));
    // The message ends in an error code, which is left open here so that the check holds for
    // whatever code the engine gives.
    EXPECT_TRUE(logLines().last().contains(
        QLatin1String("Failed to get OBC Params Reference (must not be an OBC profile; Error Code: ")));
    EXPECT_EQ(obc.n8Index(), 7);
    EXPECT_TRUE(obc.patches().isEmpty());
    // A profile without any document.
    EXPECT_FALSE(engine->readOBCParamsFromProfile(copyOf("sRGB-Profile.icc"), &obc));
    EXPECT_TRUE(logLines().last().contains(QLatin1String("Failed to extract cxf data from the profile - ")));
    // The files above say which documents are this program's; without them, none is.
    EXPECT_EQ(engine->createCxfProcessParamsForProfile(ordinary), nullptr);
    installPrinterProfileFiles(nullptr);
    EXPECT_EQ(engine->createCxfProcessParamsForProfile(ordinary), nullptr);
}
