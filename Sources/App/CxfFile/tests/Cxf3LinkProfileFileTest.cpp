/*
 * Exercises the device-link builder, its settings files and the link workflow from the workflow's
 * record down to profiles on disk. The fixture makes a link workflow the current one, and the
 * tests fill its two sides, then read back the engine's parameter object, open the built profiles
 * with LittleCMS, or look for the expected log lines and prompts. The current workflow, the file
 * hooks, the prompt service and the measurement model are process-wide, so a test that sets one of
 * the last three puts it back at its end, and the fixture deletes the workflow. Engine handles are
 * counted before and after a test, so whatever the engine hands out must be released by then.
 */
#include "Cxf3LinkProfileFile.h"
#include "Cxf3LinkProfileSettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <lcms2.h>
#include <memory>

#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "Kaleon/KLDeviceLink.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "LinkProfileWorkflow.h"
#include "LinkWorkflowFiles.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "LogStream.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "PrinterOptionTables.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// Makes the link workflow type available to the tests. SetUp installs it before the first
// WorkFlow::createInstance(), because getLinkProfileWorkflow() must then return a workflow.
class LinkEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override
    {
        // The other types get the plain base class, which is how a test can move to a workflow
        // that is no link workflow.
        if (type == eWorkflowDeviceLinkProfile)
            return new LinkProfileWorkflow(type);
        return new WorkFlow(type);
    }
};

// unique_ptr calls its deleter only for a non-null pointer, so a refused parameter set needs no
// special case. Locals of a test body are destroyed before TearDown runs, in time for the handle
// count.
struct ParamsDeleter {
    void operator()(_ZVLinkProfileParams* p) const { ZVLinkProfileParamsRelease(p); }
};
using LinkParams = std::unique_ptr<_ZVLinkProfileParams, ParamsDeleter>;
struct ProgressDeleter {
    void operator()(_ZVProgressControl* p) const { ZVProgressControlObjectRelease(p); }
};
using Progress = std::unique_ptr<_ZVProgressControl, ProgressDeleter>;

// n patches of the space measured in M2 as Lab.
QList<ZVCT::Patch> measuredPatches(int n, bool rgb = false)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        // 17 and 101 share no factor, so the first 101 patches get different values from 0 to 100.
        // Patch 5 gives 85, and patch 6 wraps to 102 % 101 = 1.
        const double v = double((i * 17) % 101);
        if (rgb)
            patch.addTargetColor(new ZVCT::RgbColorValue(QVector<double> { v * 2.5, 255 - v, v }));
        else
            patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { v, 100 - v, v / 2, double(i % 7) }));
        // The readings exist in M2 alone, so a build asking for another condition finds none.
        // Lightness falls from 95 at v = 0 to 15 at v = 100.
        patch.addMeasuredColor(eIlluminationM2,
            new ZVCT::LabColorValue(
                QVector<double> { 95.0 - v * 0.8, v / 3, -v / 4 }, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    return patches;
}

// Sets up one link workflow per test, with a temporary folder for its files and a collector for
// its log lines. A test calls fillSides() first if it needs patches, adjusts the record with
// setInfo(), then asks params() or a file object for the result.
class LinkFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ZVCT::ColorToolsLogger::getInstance();
        log = ZVCT::ColorToolsLogger::getStream(0);
        log->attach(&lines);
        // Must come before createInstance(), which would otherwise work with the customization
        // that was in force.
        Customization::setInstanceForTests(new LinkEdition);
        WorkflowModel::resetForTests();
        // Counted before the workflow exists, so handles the workflow takes for itself must also
        // be gone when TearDown compares.
        handles = KLTestLiveHandleCount();
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowDeviceLinkProfile));
        WorkflowModel::setCurrentWorkflowType(eWorkflowDeviceLinkProfile, 1);
        workflow = WorkFlow::getLinkProfileWorkflow();
        ASSERT_TRUE(workflow);
    }
    void TearDown() override
    {
        // Deletes the current instance rather than the workflow member, since some tests create
        // another instance on the way. This and the wrapper's reset come before the handle count,
        // so that what they hold is not taken for a leak.
        delete WorkFlow::getInstance();
        KaleonSDKWrapper::resetForTests();
        // A failure armed by a test but not used up would otherwise hit a call in a later test.
        KLTestClearFailures();
        EXPECT_EQ(KLTestLiveHandleCount(), handles) << "engine handles leaked";
        Customization::resetForTests();
        WorkflowModel::resetForTests();
        // The collector is a member and ends with the fixture while the stream is the logger's, so
        // it has to be detached here.
        log->detach(&lines);
    }

    // Both sides CMYK with n measured patches; black generation of type 0.
    void fillSides(int n = 12, int sourceSpace = 9)
    {
        // Only side 0 can differ from CMYK: 5 gives it RGB patches, and 9 is the CMYK value that
        // side 1 has throughout.
        workflow->setColorSpace(0, sourceSpace);
        workflow->setColorSpace(1, 9);
        TestChartInfo source;
        source.setPatches(measuredPatches(n, sourceSpace == 5), QStringLiteral("All"));
        TestChartInfo destination;
        destination.setPatches(measuredPatches(n), QStringLiteral("All"));
        workflow->setTestChartInfo(0, source);
        workflow->setTestChartInfo(1, destination);
        // Just names at this point: no file is created, and a build from the patches succeeds
        // without them. They show up in the link's metadata and in error lines.
        workflow->setProfilePath(0, path("source.icc"));
        workflow->setProfilePath(1, path("destination.icc"));
        // Only this field of the record is reset. Calling fillSides() again renews the patches and
        // paths but keeps other settings, and a test that wants another type must set it
        // afterwards.
        setInfo([](LinkProfileInfo& i) { i.linkBlackGenerationType = 0; });
    }
    // Changes a copy of the record and stores it whole, so fields the callback does not touch keep
    // their values.
    void setInfo(const std::function<void(LinkProfileInfo&)>& change)
    {
        LinkProfileInfo info = workflow->linkProfileInfo();
        change(info);
        workflow->setLinkProfileInfo(info);
    }
    // Builds the engine's parameter object from the current workflow. Without an answer pointer a
    // failure fails the test; with one, the caller judges it. The pointer and the answer are
    // separate results, since a failed call may still hand out an object. In params().get() the
    // owner lives until the end of the full expression, long enough for one getter call.
    LinkParams params(bool* answer = nullptr)
    {
        Cxf3LinkProfileFile1_1 file(log);
        ZVLinkProfileParamsRef made = nullptr;
        const bool ok = file.getLinkProfileParamsRefCopy(made);
        if (answer)
            *answer = ok;
        else
            EXPECT_TRUE(ok);
        // The file object ends here while the parameters live on, so ownership passes to the
        // caller.
        return LinkParams(made);
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    long handles = 0;
    // Not owned. After another createInstance() it has to be fetched again before use.
    LinkProfileWorkflow* workflow = nullptr;
};

// The workflow's side 0 is the link's source but the engine's target, and side 1 is the engine's
// source. The getters therefore look crossed over against the setters.
TEST_F(LinkFileTest, ParametersTakeTheWorkflowsSettingsSideByEngineSide)
{
    fillSides();
    // Six different numbers, so that swapped sides, or saturation taken for contrast, change at
    // least one expectation.
    workflow->setPerceptualSaturation(0, 10.0);
    workflow->setPerceptualContrast(0, 20.0);
    workflow->setPerceptualSaturation(1, 30.0);
    workflow->setPerceptualContrast(1, 40.0);
    workflow->setSmoothing(0, 70.0);
    workflow->setSmoothing(1, 80.0);
    LinkParams p = params();
    ASSERT_TRUE(p);
    KLStatus st = -1;
    // Version, gamut mapping and ink limit were not set above: these are the values the default
    // record leads to.
    EXPECT_EQ(ZVLinkProfileParamsGetProfileVersion(p.get(), &st), 4);
    EXPECT_EQ(ZVLinkProfileParamsGetGamutMapping(p.get(), &st), 2);
    EXPECT_EQ(ZVLinkProfileParamsGetInkLimit(p.get(), &st), 400);
    EXPECT_EQ(ZVLinkProfileParamsGetTargetPerceptualSaturation(p.get(), &st), 10.0);
    EXPECT_EQ(ZVLinkProfileParamsGetTargetPerceptualContrast(p.get(), &st), 20.0);
    EXPECT_EQ(ZVLinkProfileParamsGetSourcePerceptualSaturation(p.get(), &st), 30.0);
    EXPECT_EQ(ZVLinkProfileParamsGetSourcePerceptualContrast(p.get(), &st), 40.0);
    EXPECT_EQ(ZVLinkProfileParamsGetTargetSmoothing(p.get(), &st), 70.0) << "side 0 is the engine's target";
    EXPECT_EQ(ZVLinkProfileParamsGetSourceSmoothing(p.get(), &st), 80.0);
    EXPECT_EQ(ZVLinkProfileParamsGetTableDimensions(p.get(), &st), workflow->linkGridPoints());
    EXPECT_EQ(ZVLinkProfileParamsGetLinkType(p.get(), &st), kZVLinkType_BlackGenParameters);
    EXPECT_EQ(ZVLinkProfileParamsGetPreserveColorCount(p.get(), &st), 0);

    // The record's version is a choice, not the number itself: 0 gives version 2, while the
    // default choice gave 4 above.
    setInfo([](LinkProfileInfo& i) { i.profileVersion = 0; });
    EXPECT_EQ(ZVLinkProfileParamsGetProfileVersion(params().get(), &st), 2);
}

// The four known mappings are rotated by two: engine value = (mapping + 2) % 4, so 1 becomes 3 and
// 2 becomes 0. Values outside 0 to 3 read back as -1, yet the parameter call as a whole still
// succeeds.
TEST_F(LinkFileTest, ColourMappingReachesTheEngineAsItsGamutMapping)
{
    fillSides();
    const std::pair<int, int> table[] = { { 0, 2 }, { 1, 3 }, { 2, 0 }, { 3, 1 }, { 4, -1 }, { -1, -1 } };
    for (const auto& [mapping, engine] : table) {
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding by its name.
        setInfo([m = mapping](LinkProfileInfo& i) { i.colorMapping = m; });
        KLStatus st = -1;
        EXPECT_EQ(ZVLinkProfileParamsGetGamutMapping(params().get(), &st), engine) << mapping;
    }
}

// The workflow numbers black as channel 3, but the engine is given it first, and the others follow
// in their own order.
TEST_F(LinkFileTest, EveryPreservedChannelIsOneCallBlackFirst)
{
    fillSides();
    for (int c = 0; c < LinkProfileInfo::ChannelCount; ++c) {
        workflow->setPreserveChannel(c, true);
        // Tone and range encode the channel number, so a setting attached to the wrong colour
        // shows. Channel 5 gets tone 15, range 25 and mapping 5 % 3 = 2, which the engine must
        // hold as 3.
        workflow->setToneRange(c, 10 + c);
        workflow->setColorRange(c, 20 + c);
        workflow->setSolidInkMapping(c, c % 3);
    }
    LinkParams p = params();
    KLStatus st = -1;
    ASSERT_EQ(ZVLinkProfileParamsGetPreserveColorCount(p.get(), &st), 7);
    // Workflow channel of each call and the engine code it must carry.
    const std::pair<int, int> order[] = { { 3, kZVLinkComponentBlack }, { 0, kZVLinkComponentCyan },
        { 1, kZVLinkComponentMagenta }, { 2, kZVLinkComponentYellow }, { 4, kZVLinkComponentRed },
        { 5, kZVLinkComponentGreen }, { 6, kZVLinkComponentBlue } };
    for (int i = 0; i < 7; ++i) {
        int component = -1, tone = -1, range = -1, mapping = -1;
        // The index is the order of the calls, not the workflow's channel. Call 0 must return
        // black with tone 13 and range 23, call 1 cyan with tone 10 and range 20.
        ZVLinkProfileParamsGetPreserveColorSettings(p.get(), i, &component, &tone, &range, &mapping, &st);
        const int channel = order[i].first;
        EXPECT_EQ(component, order[i].second) << i;
        EXPECT_EQ(tone, 10 + channel);
        EXPECT_EQ(range, 20 + channel);
        EXPECT_EQ(mapping, channel % 3 + 1) << "solid-ink mapping + 1";
    }
}

// Checks how black generation type and source space together decide link type, black generation
// and ink limit. Type 1 with a CMYK source is left to the next test, since it needs a real
// destination profile.
TEST_F(LinkFileTest, LinkTypesAndBlackGenerationByTypeAndSourceSpace)
{
    struct Case {
        int type;
        int sourceSpace;
        int linkType;
        bool black;
        int inkLimit;
    };
    // With an RGB source no ink limit is set, and only types 0 and 5 set a link type; the other
    // fields read -1. An unknown type such as 6 leaves the link type at -1 but still passes the
    // CMYK ink limit on.
    const Case cases[] = {
        { 0, 9, kZVLinkType_BlackGenParameters, false, 400 },
        { 2, 9, kZVLinkType_PreserveBlackChannel, false, 400 },
        { 3, 9, kZVLinkType_BlackGenParameters, true, 400 },
        { 4, 9, kZVLinkType_BlackGenParameters, true, 400 },
        { 5, 9, kZVLinkType_SpectralMatch, false, 400 },
        { 0, 5, kZVLinkType_BlackGenParameters, false, -1 },
        { 1, 5, -1, false, -1 },
        { 2, 5, -1, false, -1 },
        { 3, 5, -1, false, -1 },
        { 4, 5, -1, false, -1 },
        { 5, 5, kZVLinkType_SpectralMatch, false, -1 },
        { 6, 9, -1, false, 400 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " source " << c.sourceSpace);
        // Has to precede setInfo(), as it sets the type back to 0. Four patches are enough because
        // nothing is built here.
        fillSides(4, c.sourceSpace);
        // Curve and width are set in every case although only type 4 may use them. If type 3
        // picked them up, its width would read 60 instead of 100.
        setInfo([&](LinkProfileInfo& i) {
            i.linkBlackGenerationType = c.type;
            i.blackCurve = 1;
            i.blackWidth = 60;
        });
        LinkParams p = params();
        KLStatus st = -1;
        EXPECT_EQ(ZVLinkProfileParamsGetLinkType(p.get(), &st), c.linkType);
        EXPECT_EQ(ZVLinkProfileParamsGetInkLimit(p.get(), &st), c.inkLimit);
        // The getter returns a copy that belongs to the caller. Without the release at the end of
        // the loop body the handle count in TearDown would fail.
        ZVBlackGenerationRef black = ZVLinkProfileParamsCopyBlackGeneration(p.get(), &st);
        EXPECT_EQ(black != nullptr, c.black);
        if (black) {
            // The fixed generation is width 100 with no curve; the preset one the record's width
            // and the light curve.
            EXPECT_EQ(ZVBlackGenerationGetBlackWidth(black, &st), c.type == 3 ? 100.0 : 60.0);
            EXPECT_EQ(ZVBlackGenerationGetCurveType(black, &st), c.type == 3 ? 7 : kZVBlackCurveLight);
        }
        ZVBlackGenerationRelease(black);
    }
}

// Type 1 takes the black generation from data embedded in the destination profile. The failure
// comes late in the sequence, so the object already exists and is returned together with the
// answer false.
TEST_F(LinkFileTest, DestinationBlackGenerationNeedsTheProfilesOwnData)
{
    fillSides();
    const QString profile = path("plain.icc");
    // A real profile without that embedded data is needed here. The path from fillSides() has no
    // file behind it, and the failure would then not be about the data.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"), profile));
    workflow->setProfilePath(1, profile);
    setInfo([](LinkProfileInfo& i) { i.linkBlackGenerationType = 1; });
    LogFileWatch logFile;
    bool answer = true;
    LinkParams p = params(&answer);
    EXPECT_FALSE(answer);
    EXPECT_TRUE(p) << "handed out once the link type step is reached";
    EXPECT_TRUE(logFile.contains("Failed calling ZVProfileGetCxfDataBuffer() with returned error code: "));
}

// Refusals before the link type step return no object at all, unlike the late failure in the test
// before. The log line must carry the engine's code, such as 27 for KL_BAD_PARAMETER.
TEST_F(LinkFileTest, EngineRefusalsAndMissingSpacesFailWithTheirLine)
{
    fillSides();
    LogFileWatch logFile;
    // Arms one failure for the next call of the named function, so each refusal is armed right
    // before the params() call it is meant for.
    KLTestFailNextCall("ZVLinkProfileParamsSetGamutMapping", KL_BAD_PARAMETER);
    bool answer = true;
    EXPECT_FALSE(params(&answer));
    EXPECT_FALSE(answer);
    EXPECT_TRUE(logFile.contains("Failed calling ZVLinkProfileParamsSetGamutMapping() returned error code: 27"));

    KLTestFailNextCall("ZVLinkProfileParamsSetSourceSmoothing", KL_FAILURE);
    EXPECT_FALSE(params(&answer));
    EXPECT_TRUE(logFile.contains("Failed calling ZVLinkProfileParamsSetSourceSmoothing() returned error code: 1"));

    // A space the parameters cannot be made for stops the call with its own line, without an
    // engine call having been made to fail.
    workflow->setColorSpace(0, 29);
    EXPECT_FALSE(params(&answer));
    EXPECT_TRUE(logFile.contains("Error getting colorspace."));
}

// Follows one output path through a finished build and a stopped one. A stop counts as success in
// the return value, so a caller must look at the status to know whether a file exists.
TEST_F(LinkFileTest, BuildWritesTheLinkWithItsMetadataAndAStoppedOneNothing)
{
    fillSides();
    // The table size is an index into choices, not a number of grid points: the metadata records
    // the 0 and the link is built all the same.
    setInfo([](LinkProfileInfo& i) { i.linkTableSize = 0; });
    const QString output = path("link.icc");
    Cxf3LinkProfileFile1_1 file(log);
    KLStatus status = -1;
    ASSERT_TRUE(file.createLinkProfile(output, 2, 2, status, nullptr));
    EXPECT_EQ(status, KL_SUCCESS);
    cmsHPROFILE link = cmsOpenProfileFromFile(QFile::encodeName(output).constData(), "r");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(cmsGetDeviceClass(link), cmsSigLinkClass);
    QMap<QString, QString> meta;
    // The dictionary belongs to the open profile, so its entries are copied into the map before
    // cmsCloseProfile(). If the tag is absent the loop does not run, and the comparisons below
    // fail on empty strings.
    auto* dict = static_cast<cmsHANDLE>(cmsReadTag(link, cmsSigMetaTag));
    for (const cmsDICTentry* e = dict ? cmsDictGetEntryList(dict) : nullptr; e; e = cmsDictNextEntry(e))
        meta.insert(QString::fromWCharArray(e->Name), QString::fromWCharArray(e->Value));
    cmsCloseProfile(link);
    EXPECT_EQ(meta.value("DeviceLinkSourceProfileName"), path("source.icc"));
    EXPECT_EQ(meta.value("DeviceLinkDestinationProfileName"), path("destination.icc"));
    EXPECT_EQ(meta.value(LinkProfileInfo::kLinkTableSize), "0");
    // Clears the path for the second build. Otherwise the finished link would still be there, and
    // the check that a stopped build leaves no file could not pass.
    ASSERT_TRUE(QFile::remove(output));

    KLStatus st = -1;
    Progress progress(ZVProgressControlObjectCreate(100, &st));
    // The stop is requested before the build starts, which makes the outcome independent of the
    // engine's speed.
    ZVProgressControlStopProcess(progress.get(), &st);
    EXPECT_TRUE(file.createLinkProfile(output, 2, 2, status, progress.get()));
    EXPECT_EQ(status, KL_STOPPED);
    EXPECT_FALSE(QFileInfo::exists(output));
}

// The message names the profile path of the side at fault, source or destination, so the user can
// tell which one lacks data.
TEST_F(LinkFileTest, ASideWithoutPatchesOrConditionFailsNamingItsProfile)
{
    fillSides();
    workflow->setTestChartInfo(0, TestChartInfo());
    Cxf3LinkProfileFile1_1 file(log);
    KLStatus status = -1;
    EXPECT_FALSE(file.createLinkProfile(path("link.icc"), 2, 2, status, nullptr));
    EXPECT_TRUE(lines.take().join("\n").contains(
        QStringLiteral("Failed to set source data from %1 into link params.").arg(path("source.icc"))));

    // Gives side 0 its patches back, so that the next failure can only come from the destination.
    fillSides();
    // The destination is measured in M2 only.
    EXPECT_FALSE(file.createLinkProfile(path("link.icc"), 2, 0, status, nullptr));
    // Taken once and kept, because two checks read the same lines and take() hands them over.
    const QString text = lines.take().join("\n");
    EXPECT_TRUE(text.contains("Failed to add measurements"));
    EXPECT_TRUE(text.contains(
        QStringLiteral("Failed to set destination data from %1 into link params.").arg(path("destination.icc"))));
}

// The counterpart of a stopped build: here the answer is false while the status reads KL_SUCCESS.
// The status alone therefore does not tell that a link was built.
TEST_F(LinkFileTest, NoLinkWorkflowNoBuild)
{
    // Replaces the fixture's link workflow, so the workflow member is not used from here on.
    ASSERT_TRUE(WorkFlow::createInstance(eWorkflowPrinterProfileEasy));
    Cxf3LinkProfileFile1_1 file(log);
    KLStatus status = -1;
    EXPECT_FALSE(file.createLinkProfile(path("link.icc"), 2, 2, status, nullptr));
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_TRUE(lines.take().join("\n").contains("Can't build profile; not on a link profile workflow."));
}

// The second argument picks the class: 3 gives the 1_1 class, 2 the older one, and 1 gives null.
// The older object can be created but refuses to save, with a line that names its file.
TEST_F(LinkFileTest, TheFactoryAndTheOlderClass)
{
    std::unique_ptr<Cxf3LinkProfileFile> newer(Cxf3LinkProfileFile::create(path("a.icc"), 3));
    EXPECT_TRUE(dynamic_cast<Cxf3LinkProfileFile1_1*>(newer.get()));
    std::unique_ptr<Cxf3LinkProfileFile> older(Cxf3LinkProfileFile::create(path("b.icc"), 2));
    ASSERT_TRUE(older);
    EXPECT_FALSE(dynamic_cast<Cxf3LinkProfileFile1_1*>(older.get()));
    EXPECT_EQ(Cxf3LinkProfileFile::create(path("c.icc"), 1), nullptr);
    TestChartInfo chart;
    ProfileSettingsInfo settings;
    KLStatus status = 0;
    EXPECT_FALSE(older->saveProfile(chart, settings, LightingInfo(), nullptr, status));
    EXPECT_TRUE(lines.take().join("\n").contains(
        QStringLiteral("Cxf3LinkProfileFile::saveProfile(%1): creating v1.0 profiles is not supported.")
            .arg(path("b.icc"))));
}

// A CMYK chart of n patches measured in M2, with Lab from a smooth model of the inks.
TestChartInfo printedChart(int n)
{
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        // The index is split into ink steps: five of cyan, five of magenta, two of yellow, two of
        // black, so 100 patches cover each combination once. Patch 67 has c = 0.5, m = 0.75, y = 0
        // and k = 0.6.
        const double c = (i % 5) / 4.0, m = (i / 5 % 5) / 4.0, y = (i / 25 % 2) * 1.0, k = (i / 50 % 2) * 0.6;
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 100 * c, 100 * m, 100 * y, 100 * k }));
        // Each ink darkens by its own factor. Patch 67 gets 95 * 0.725 * 0.625 * 1 * 0.52, about
        // 22.4, with a = 35 and b = -27.5. Patch 0 is bare paper at 95, 0, 0.
        const double light = 95.0 * (1 - 0.55 * c) * (1 - 0.5 * m) * (1 - 0.1 * y) * (1 - 0.8 * k);
        patch.addMeasuredColor(eIlluminationM2,
            new ZVCT::LabColorValue(QVector<double> { light, 70 * m - 35 * c, 80 * y - 40 * c - 10 * m },
                kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    chart.setPatches(patches, QStringLiteral("All"));
    // saveProfile() builds from the selected condition and fails if the patches have no readings
    // in it.
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    return chart;
}

// Saves the same chart three times: stopped, finished, and with a condition it was not measured
// in. Each run uses a file object of its own, so one run's document cannot pass for another's.
TEST_F(LinkFileTest, SaveProfileEmbedsTheChartAndStopsWhenAsked)
{
    TestChartInfo chart = printedChart(100);
    MeasurementModel model(nullptr, &chart);
    // The page registry holds a plain pointer to a local model, which in turn points to the local
    // chart. It is set back to null before either goes out of scope.
    WorkflowPages::instance().measurementModel = &model;
    const QString output = path("printer.icc");
    ProfileSettingsInfo settings;
    settings.setColorSpace(TestChartColorSpaceCMYK);
    settings.setInkLimit(300);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    KLStatus st = -1;
    Progress progress(ZVProgressControlObjectCreate(100, &st));
    // Stopped in advance. The chart's document is already in the stream by the time the build is
    // cancelled, but no profile reaches the disk.
    ZVProgressControlStopProcess(progress.get(), &st);
    KLStatus status = -1;
    {
        std::unique_ptr<Cxf3LinkProfileFile> file(Cxf3LinkProfileFile::create(output, 3));
        EXPECT_TRUE(file->saveProfile(chart, settings, lighting, progress.get(), status))
            << lines.take().join("\n").toStdString();
        EXPECT_EQ(status, KL_STOPPED);
        EXPECT_TRUE(lines.take().join("\n").contains("ZVCxf3CreateProfileAdv() canceled by user. 53"));
        EXPECT_TRUE(file->writeString().contains("M2_Measurement_spec")) << "the chart's document is in the stream";
        EXPECT_FALSE(QFileInfo::exists(output));
    }
    {
        std::unique_ptr<Cxf3LinkProfileFile> file(Cxf3LinkProfileFile::create(output, 3));
        EXPECT_TRUE(file->saveProfile(chart, settings, lighting, nullptr, status))
            << lines.take().join("\n").toStdString();
        EXPECT_EQ(status, KL_SUCCESS);
    }
    cmsHPROFILE built = cmsOpenProfileFromFile(output.toUtf8().constData(), "r");
    ASSERT_TRUE(built);
    EXPECT_EQ(cmsGetColorSpace(built), cmsSigCmykData);
    cmsCloseProfile(built);

    // A chart whose patches lack the selected condition stops before the engine is asked.
    chart.setSelectedMeasurementCondition(eIlluminationM0);
    std::unique_ptr<Cxf3LinkProfileFile> file(Cxf3LinkProfileFile::create(path("none.icc"), 3));
    EXPECT_FALSE(file->saveProfile(chart, settings, lighting, nullptr, status));
    EXPECT_TRUE(lines.take().join("\n").contains(
        "-> Failed to create measurement ZVColor Array from list of patches in createPrinterProfile()"));
    EXPECT_FALSE(QFileInfo::exists(path("none.icc")));
    WorkflowPages::instance().measurementModel = nullptr;
}

// The settings files.

QMap<QString, QString> attributesOf(const QString& file)
{
    // A new reader each time, so the map can only come from the file. readFile() has to run before
    // the attributes can be loaded.
    std::unique_ptr<Cxf3LinkProfileSettingsFile> reader(Cxf3LinkProfileSettingsFile::create(file));
    QMap<QString, QString> map;
    EXPECT_TRUE(reader->readFile(file));
    EXPECT_TRUE(reader->loadCustomAttributes(map));
    return map;
}

// Fills the document from the workflow, then writes it; if filling fails, nothing is written.
// withState adds the keys of the workflow's state to those of the settings.
bool saveSettings(LinkProfileWorkflow* workflow, const QString& file, bool withState)
{
    std::unique_ptr<Cxf3LinkProfileSettingsFile> writer(Cxf3LinkProfileSettingsFile::create(file));
    return writer->saveProfileSettings(workflow, withState) && writer->write(file);
}

// Written from an untouched workflow, so the values are the defaults. Numbers are stored as text:
// fractional ones with six decimals, whole ones plain.
TEST_F(LinkFileTest, SettingsFilesHoldThePlaceholderAndTheKeys)
{
    const QString file = path("settings.lsxf");
    ASSERT_TRUE(saveSettings(workflow, file, false));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("TargetNotYetDefined"));
    QMap<QString, QString> map = attributesOf(file);
    EXPECT_EQ(map.size(), 41);
    EXPECT_EQ(map.value("SourceSmoothing"), QString("100.000000"));
    EXPECT_EQ(map.value("TotalInkCoverage"), QString("400"));

    const QString withState = path("workflow.lwxf");
    ASSERT_TRUE(saveSettings(workflow, withState, true));
    map = attributesOf(withState);
    // The state adds seven keys to the 41 settings, among them the workflow's type and its current
    // step by name.
    EXPECT_EQ(map.size(), 48);
    EXPECT_EQ(map.value("WorkflowType"), QString("DeviceLinkProfile"));
    EXPECT_EQ(map.value("WorkflowStep"), QString("SelectSourceProfile"));
}

// Saves one record both with and without state, then loads each file over a default record. The
// first must restore everything, the second only the settings.
TEST_F(LinkFileTest, SettingsLoadBackAndLeaveWhatTheFileLacks)
{
    fillSides();
    setInfo([](LinkProfileInfo& i) {
        // Picks fields from both groups: step and name belong to the state, the other four to the
        // settings.
        i.step = eStepDeviceLinkProfileSettings;
        i.linkProfileName = QStringLiteral("Press");
        i.totalInkCoverage = 330;
        i.preserve[LinkProfileInfo::Green] = true;
        i.sourceSmoothing = 12.5;
        i.blackCurve = 2;
    });
    const LinkProfileInfo saved = workflow->linkProfileInfo();
    const QString full = path("full.lwxf");
    const QString settingsOnly = path("settings.lsxf");
    ASSERT_TRUE(saveSettings(workflow, full, true));
    ASSERT_TRUE(saveSettings(workflow, settingsOnly, false));

    // Back to the defaults, so that an equal record after loading must have come from the file.
    workflow->setLinkProfileInfo(LinkProfileInfo());
    std::unique_ptr<Cxf3LinkProfileSettingsFile> reader(Cxf3LinkProfileSettingsFile::create(full));
    ASSERT_TRUE(reader->loadProfileSettings(workflow, true));
    EXPECT_TRUE(workflow->linkProfileInfo() == saved);

    // The state keys are absent: the state stays as it was.
    workflow->setLinkProfileInfo(LinkProfileInfo());
    reader.reset(Cxf3LinkProfileSettingsFile::create(settingsOnly));
    // State is asked for although the file has none, and the load still succeeds. The ink coverage
    // becomes 330, while name, step and profile paths stay at the defaults just set.
    ASSERT_TRUE(reader->loadProfileSettings(workflow, true));
    EXPECT_EQ(workflow->linkProfileInfo().totalInkCoverage, 330);
    EXPECT_EQ(workflow->linkProfileInfo().linkProfileName, QString("DeviceLinkProfile"));
    EXPECT_EQ(workflow->linkProfileInfo().step, eStepSelectSourceProfile);
    EXPECT_TRUE(workflow->profilePath(0).isEmpty());
}

// Loading is all or nothing: a file that cannot be opened or parsed must leave the whole record as
// it was.
TEST_F(LinkFileTest, UnreadableAndCutSettingsFilesChangeNothing)
{
    const QString file = path("settings.lsxf");
    ASSERT_TRUE(saveSettings(workflow, file, true));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    const QString cut = path("cut.lsxf");
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Half of the bytes leaves an XML document with its end cut off. Closing the file afterwards
    // flushes it before a reader opens it.
    out.write(bytes.left(bytes.size() / 2));
    out.close();

    // The file was saved with the default of 400, so if a failed load had applied any of it, 280
    // would not survive.
    setInfo([](LinkProfileInfo& i) { i.totalInkCoverage = 280; });
    const LinkProfileInfo before = workflow->linkProfileInfo();
    for (const QString& bad : { path("missing.lsxf"), cut }) {
        std::unique_ptr<Cxf3LinkProfileSettingsFile> reader(Cxf3LinkProfileSettingsFile::create(bad));
        // Empties the collector, so that the line found below belongs to this pass.
        lines.take();
        EXPECT_FALSE(reader->loadProfileSettings(workflow, true));
        EXPECT_TRUE(lines.take().join("\n").contains(
            "Cxf3LinkProfileSettingsFile::loadProfileSettings(): Error in readFile()"));
        EXPECT_TRUE(workflow->linkProfileInfo() == before);
    }
}

// Connects the workflow to the real file functions. Tests that call this assign an empty
// LinkWorkflowFiles at their end, since the hooks are shared by all workflows.
void installFiles()
{
    installLinkWorkflowFiles();
    // Answers the calibration step at once without changing its two numbers, so that no dialog
    // waits for a user.
    CxfWrapper::setCalibrationDialogStep([](const CxfWrapper::CalibrationDialogRequest&, int&, int&) { return true; });
}

// Runs one build to its end on this thread, then a second on a thread of its own while this one
// polls and cancels it, much as a timer and a cancel button would.
TEST_F(LinkFileTest, TheWorkflowBuildsItsLinkAndAStopCancelsIt)
{
    installFiles();
    fillSides(40);
    workflow->setMeasurementCondition(0, eIlluminationM2);
    workflow->setMeasurementCondition(1, eIlluminationM2);
    setInfo([](LinkProfileInfo& i) { i.linkTableSize = 0; });
    workflow->setTemporaryProfilePath(path("built.icc"));
    int status = -1;
    EXPECT_TRUE(workflow->createDeviceLinkProfile(status));
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_TRUE(QFileInfo::exists(path("built.icc")));
    // A value no progress report is expected to have, so an unchanged -2 shows that the signal was
    // not sent.
    int polled = -2;
    QObject::connect(workflow, &LinkProfileWorkflow::sgUpdateProgressValue, [&](int v) { polled = v; });
    workflow->onProfileTimeout();
    EXPECT_EQ(polled, -2) << "no build, no poll";

    // A large table, stopped once the poll sees it under way; the test waits for the result.
    setInfo([](LinkProfileInfo& i) { i.linkTableSize = 4; });
    workflow->setTemporaryProfilePath(path("stopped.icc"));
    LogFileWatch linkLog(QStringLiteral("LinkLogger.txt"));
    // Atomic because both threads use it while the build runs. result and status are plain
    // variables and may only be read after join().
    std::atomic<bool> done { false };
    bool result = false;
    std::thread build([&] {
        result = workflow->createDeviceLinkProfile(status);
        done = true;
    });
    // Waits until progress has reached 21, so the cancel meets a running build. The done flag ends
    // the loop if the build finishes or fails first.
    while (!done && polled < 21) {
        workflow->onProfileTimeout();
        std::this_thread::yield();
    }
    EXPECT_TRUE(workflow->cancelProfileCreation());
    // Has to precede the checks: cancelling only asks for the stop, and the build thread writes
    // its results later.
    build.join();
    EXPECT_TRUE(result) << "a stop is no failure";
    EXPECT_EQ(status, KL_STOPPED);
    EXPECT_FALSE(QFileInfo::exists(path("stopped.icc")));
    for (const char* line : { "START profile creation in createDeviceLinkProfile()",
             "Device link profile build canceled.", "Done with LinkProfileWorkflow::createProfile()" })
        EXPECT_TRUE(linkLog.contains(QString::fromUtf8(line))) << line;
    LinkProfileWorkflow::files() = LinkWorkflowFiles();
}

// Records message texts and answers Ok at once, so tests run without a user. It is installed by
// plain pointer, so a test sets the service back to null before its local object ends.
class RecordedPrompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return QMessageBox::Ok;
    }
    // The measurement-condition chooser is left as it is.
    int exec(QDialog&) override
    {
        // Rejecting keeps the condition the workflow has chosen itself, which the tests then
        // check.
        ++dialogs;
        return QDialog::Rejected;
    }
    QStringList texts;
    int dialogs = 0;
};

// A CMYK printer profile of this program: the printed chart's measurements embedded. Built from
// M0, the chart holds M0 readings beside its M2 ones, bluer where the paper shows. Built with the
// settings' total ink limit unless one is given.
void makePrinterProfile(const QString& output, bool builtFromM0 = false, int inkLimit = 0)
{
    TestChartInfo chart = printedChart(100);
    if (builtFromM0) {
        QList<ZVCT::Patch> patches = chart.patches();
        for (ZVCT::Patch& patch : patches) {
            ZVCT::MeasuredColorValue* m2 = nullptr;
            ZVCT::LabColorValue lab;
            // A failed assertion here leaves only this helper, not the calling test, and
            // GoogleTest allows it only because the function returns void.
            ASSERT_TRUE(patch.measuredColor(eIlluminationM2, m2) && m2 && m2->convertToDefaultLab(lab));
            QVector<double> bluer = lab.coordinates();
            // The shift follows lightness: paper at L 95 loses the full 4 in b, while a dark patch
            // at L 22.4 loses about 0.9.
            bluer[2] -= 4 * bluer[0] / 95;
            patch.addMeasuredColor(
                eIlluminationM0, new ZVCT::LabColorValue(bluer, kZVIlluminantD50, kZVObserver2Degree));
        }
        // patches() was copied into a local list, so the added readings reach the chart only when
        // the list is set again.
        chart.setPatches(patches, QStringLiteral("All"));
        chart.setSelectedMeasurementCondition(eIlluminationM0);
    }
    MeasurementModel model(nullptr, &chart);
    WorkflowPages::instance().measurementModel = &model;
    ProfileSettingsInfo settings;
    settings.setColorSpace(TestChartColorSpaceCMYK);
    // 0 stands for no limit given and leaves the default of the settings in place.
    if (inkLimit > 0)
        settings.setInkLimit(inkLimit);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    KLStatus status = -1;
    std::unique_ptr<Cxf3LinkProfileFile> file(Cxf3LinkProfileFile::create(output, 3));
    EXPECT_TRUE(file->saveProfile(chart, settings, lighting, nullptr, status));
    WorkflowPages::instance().measurementModel = nullptr;
}

// Separates three outcomes: files that are no printer profiles are refused silently, a printer
// profile without usable measurements is refused with a message naming it, and one made by
// makePrinterProfile() loads.
TEST_F(LinkFileTest, LoadProfileTakesOnlyPrinterProfilesWithOurMeasurements)
{
    installFiles();
    RecordedPrompts prompts;
    PromptService::setInstance(&prompts);
    makePrinterProfile(path("printer.icc"));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(srgb, QFile::encodeName(path("display.icc")).constData());
    cmsCloseProfile(srgb);
    const QString foreign = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");

    EXPECT_FALSE(workflow->loadProfile(0, path("display.icc")));
    EXPECT_FALSE(workflow->loadProfile(0, path("missing.icc")));
    EXPECT_TRUE(prompts.texts.isEmpty()) << "no message for what is no printer profile";
    EXPECT_FALSE(workflow->loadProfile(0, foreign));
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_TRUE(prompts.texts.first().startsWith(
        QStringLiteral("This printer profile cannot be used: it carries no measurements of its chart.")))
        << prompts.texts.first().toStdString();
    EXPECT_TRUE(prompts.texts.first().endsWith(QStringLiteral("\n\n%1").arg(foreign)));
    EXPECT_TRUE(workflow->profilePath(0).isEmpty()) << "a refused profile changes nothing";

    // Set beforehand on the side that is not loaded, to show that loading side 1 leaves it alone.
    workflow->selectedConditions[0] = eIlluminationM2;
    int updates = 0;
    QObject::connect(workflow, &LinkProfileWorkflow::sgUpdateView, [&] { ++updates; });
    ASSERT_TRUE(workflow->loadProfile(1, path("printer.icc")));
    int space = 0;
    EXPECT_TRUE(workflow->colorSpace(1, space));
    EXPECT_EQ(space, 9);
    EXPECT_EQ(workflow->profilePath(1), path("printer.icc"));
    EXPECT_EQ(workflow->selectedConditions.value(1), eIlluminationM2);
    EXPECT_EQ(workflow->selectedConditions.value(0), eIlluminationM2) << "only the destination's mode is reset";
    EXPECT_TRUE(workflow->printerParametersFound(1));
    EXPECT_FALSE(workflow->testChartInfo(1)->patches().isEmpty());
    // The whole load sends a single update, however many values of the side it changes.
    EXPECT_EQ(updates, 1);
    PromptService::setInstance(nullptr);
    LinkProfileWorkflow::files() = LinkWorkflowFiles();
}

// A profile built from M0 of a chart measured in M0 and M2 comes into the link in M0, the
// condition it was built from.
TEST_F(LinkFileTest, ALoadedProfileKeepsTheConditionItWasBuiltFrom)
{
    installFiles();
    RecordedPrompts prompts;
    PromptService::setInstance(&prompts);
    // The two profiles differ in the condition they were built from, so each side has to take its
    // condition from its own file rather than from a common default.
    makePrinterProfile(path("m0.icc"), true);
    makePrinterProfile(path("m2.icc"));
    ASSERT_TRUE(workflow->loadProfile(1, path("m0.icc"))) << prompts.texts.join("\n").toStdString();
    EXPECT_EQ(workflow->selectedConditions.value(1), eIlluminationM0);
    EXPECT_EQ(workflow->testChartInfo(1)->selectedMeasurementCondition(), int(eIlluminationM0));
    ZVCT::IlluminationModeList offered = workflow->getMeasurementConditionList(1);
    // The condition taken over is only the selection: the chart keeps its M2 readings, and both
    // remain on offer.
    EXPECT_TRUE(offered.contains(eIlluminationM0) && offered.contains(eIlluminationM2));
    ASSERT_TRUE(workflow->loadProfile(0, path("m2.icc")));
    EXPECT_EQ(workflow->selectedConditions.value(0), eIlluminationM2);
    EXPECT_EQ(workflow->selectedConditions.value(1), eIlluminationM0) << "the other side keeps its own";
    PromptService::setInstance(nullptr);
    LinkProfileWorkflow::files() = LinkWorkflowFiles();
}

// The largest sum of the four inks, in percent, that LittleCMS makes through a transform from the
// first format over a grid of inputs, each channel 0 to 100 (CMYK) or 0 to 128 from -128 (a, b).
double largestInkSum(cmsHTRANSFORM transform, bool fromLab)
{
    double largest = 0;
    // Eleven steps give 0, 10 and so on to 100 for each channel, or 14641 combinations of four.
    const int steps = 11;
    for (int i = 0; i < steps * steps * steps * steps; ++i) {
        int rest = i;
        double in[4];
        // Reads the index as digits in base 11, one per channel. For 137 the digits are 5, 1, 1,
        // 0, which gives inputs of 50, 10, 10 and 0.
        for (double& v : in) {
            v = 100.0 * double(rest % steps) / (steps - 1);
            rest /= steps;
        }
        if (fromLab) {
            // Lab has three channels, so 1331 combinations cover it; beyond that only the unused
            // fourth digit changes.
            if (i >= steps * steps * steps)
                break;
            // Stretches 0 to 100 over -128 to 128, so 50 becomes 0 and 10 becomes -102.4.
            in[1] = 2.56 * in[1] - 128;
            in[2] = 2.56 * in[2] - 128;
        }
        double out[4] = {};
        cmsDoTransform(transform, in, out, 1);
        largest = std::max(largest, out[0] + out[1] + out[2] + out[3]);
    }
    return largest;
}

// The link is built at the settings' total ink coverage, the one the page shows and the link's
// metadata records, whatever limit the destination printer was profiled with (here 320 %).
TEST_F(LinkFileTest, ALinkIsBuiltAtTheSettingsTotalInkCoverage)
{
    installFiles();
    RecordedPrompts prompts;
    PromptService::setInstance(&prompts);
    makePrinterProfile(path("source.icc"), false, 400);
    makePrinterProfile(path("destination.icc"), false, 320);

    // The destination itself, through LittleCMS: at most 320 % from any Lab.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE destination = cmsOpenProfileFromFile(QFile::encodeName(path("destination.icc")).constData(), "r");
    ASSERT_TRUE(destination);
    cmsHTRANSFORM separation = cmsCreateTransform(
        lab, TYPE_Lab_DBL, destination, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    ASSERT_TRUE(separation);
    // Measured from the profile itself rather than assumed. Lying between 300 and 321, it shows
    // that the 320 limit took effect and that the inks come near it, so the 280 link below really
    // has something to reduce.
    const double profiled = largestInkSum(separation, true);
    cmsDeleteTransform(separation);
    cmsCloseProfile(destination);
    cmsCloseProfile(lab);
    std::printf("destination profile: largest ink sum %.1f %%\n", profiled);
    ASSERT_LE(profiled, 321.0) << "the destination is profiled at 320 %";
    ASSERT_GT(profiled, 300.0);

    ASSERT_TRUE(workflow->loadProfile(0, path("source.icc"))) << prompts.texts.join("\n").toStdString();
    ASSERT_TRUE(workflow->loadProfile(1, path("destination.icc"))) << prompts.texts.join("\n").toStdString();
    setInfo([](LinkProfileInfo& i) { i.linkTableSize = 0; });
    EXPECT_EQ(workflow->linkProfileInfo().totalInkCoverage, 400) << "loading the destination leaves the setting";
    // One coverage above the destination's own limit and one below it. The engine parameters, the
    // metadata and the built table must each follow the setting.
    for (const int coverage : { 400, 280 }) {
        SCOPED_TRACE(coverage);
        setInfo([&](LinkProfileInfo& i) { i.totalInkCoverage = coverage; });
        KLStatus st = -1;
        EXPECT_EQ(ZVLinkProfileParamsGetInkLimit(params().get(), &st), coverage);
        const QString built = path(QStringLiteral("link-%1.icc").arg(coverage));
        workflow->setTemporaryProfilePath(built);
        int status = -1;
        ASSERT_TRUE(workflow->createDeviceLinkProfile(status));
        ASSERT_EQ(status, KL_SUCCESS);
        cmsHPROFILE link = cmsOpenProfileFromFile(QFile::encodeName(built).constData(), "r");
        ASSERT_TRUE(link);
        EXPECT_EQ(cmsGetDeviceClass(link), cmsSigLinkClass);
        QString recorded;
        auto* dict = static_cast<cmsHANDLE>(cmsReadTag(link, cmsSigMetaTag));
        for (const cmsDICTentry* e = dict ? cmsDictGetEntryList(dict) : nullptr; e; e = cmsDictNextEntry(e))
            if (QString::fromWCharArray(e->Name) == QLatin1String("TotalInkCoverage"))
                recorded = QString::fromWCharArray(e->Value);
        EXPECT_EQ(recorded, QString::number(coverage));
        // A device link already holds the whole conversion from ink to ink, so the transform is
        // made from this one profile with CMYK on both ends.
        cmsHTRANSFORM transform = cmsCreateMultiprofileTransform(
            &link, 1, TYPE_CMYK_DBL, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        ASSERT_TRUE(transform);
        const double largest = largestInkSum(transform, false);
        cmsDeleteTransform(transform);
        cmsCloseProfile(link);
        std::printf("link at coverage %d: largest ink sum %.1f %%\n", coverage, largest);
        // One percent is left for rounding in the table and its interpolation.
        EXPECT_LE(largest, coverage + 1.0);
        // Applies only to 280, where the sum must then lie above 240 and at most at 281. At 400
        // the destination's own limit of about 320 is what holds the inks back.
        if (coverage < profiled) {
            EXPECT_GT(largest, coverage - 40.0) << "the link still reaches the dark end";
        }
    }
    PromptService::setInstance(nullptr);
    LinkProfileWorkflow::files() = LinkWorkflowFiles();
}

// A printer profile whose embedded data has no chart, no colour space or no measurements is
// refused with its message, and the side keeps what it had; one without its parameters loads.
TEST_F(LinkFileTest, APrinterProfileWithoutUsableDataGivesItsMessage)
{
    RecordedPrompts prompts;
    PromptService::setInstance(&prompts);
    // A genuine printer profile has to be on disk, because only the reading of its embedded data
    // is replaced below.
    makePrinterProfile(path("printer.icc"));
    const QString file = path("printer.icc");
    TestChartInfo unmeasured;
    // One patch without any colour: the chart is not empty, yet it has no measurements.
    unmeasured.setPatches(QList<ZVCT::Patch> { ZVCT::Patch() }, QStringLiteral("All"));
    const struct {
        int answer;
        bool measured;
        QString message;
    } cases[] = {
        { kProfileDataNoChart, true, QStringLiteral("Error loading data from profile.\n\n%1").arg(file) },
        { kProfileDataNoColorSpace, true, QStringLiteral("Error reading colorspace.\n\n%1").arg(file) },
        { kProfileDataRead, false, QStringLiteral("Cannot load this profile. No measurements found.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The replacement captures the loop's locals by reference and is valid for this pass only;
        // it is assigned anew before the next load. In the third case it reports success and a
        // valid space, so only the empty readings can cause the refusal.
        LinkProfileWorkflow::files().readProfileData
            = [&](const QString&, int, TestChartInfo& chart, int& space, bool& own) {
                  chart = c.measured ? printedChart(20) : unmeasured;
                  space = 9;
                  own = false;
                  return c.answer;
              };
        prompts.texts.clear();
        EXPECT_FALSE(workflow->loadProfile(0, file));
        EXPECT_EQ(prompts.texts, QStringList { c.message });
        EXPECT_TRUE(workflow->profilePath(0).isEmpty());
        EXPECT_TRUE(workflow->isSourceColorSpaceUnset());
    }

    // The program's own data without printer-profile parameters: said, and the profile loads.
    const QString noParameters = path("no-parameters.icc");
    cmsHPROFILE profile = cmsOpenProfileFromFile(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc", "r");
    ASSERT_NE(profile, nullptr);
    // The layout of an ICC text tag: the type signature, four reserved zero bytes, then the text
    // with its closing zero. cmsWriteRawTag() stores the bytes as they are, so the header must be
    // supplied here.
    const QByteArray tag = QByteArray("text", 4) + QByteArray(4, '\0') + QByteArray("<cc:CxF/>") + QByteArray(1, '\0');
    cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), cmsUInt32Number(tag.size()));
    ASSERT_TRUE(cmsSaveProfileToFile(profile, QFile::encodeName(noParameters).constData()));
    cmsCloseProfile(profile);
    // Reports the data as the program's own, which makes the workflow look for printer profile
    // parameters. The tag written above holds none, so the message appears although the load
    // succeeds.
    LinkProfileWorkflow::files().readProfileData
        = [](const QString&, int, TestChartInfo& chart, int& space, bool& own) {
              chart = printedChart(20);
              space = 9;
              own = true;
              return int(kProfileDataRead);
          };
    prompts.texts.clear();
    EXPECT_TRUE(workflow->loadProfile(0, noParameters));
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Cannot read printer profile parameters") });
    EXPECT_EQ(workflow->profilePath(0), noParameters);
    PromptService::setInstance(nullptr);
    LinkProfileWorkflow::files() = LinkWorkflowFiles();
}

// Saves a workflow, restores it into a new instance, then loads the same file again after one of
// its profiles has been deleted.
TEST_F(LinkFileTest, AWorkflowFileRestoresTheWorkflowAndNamesAMissingProfile)
{
    installFiles();
    RecordedPrompts prompts;
    PromptService::setInstance(&prompts);
    fillSides();
    makePrinterProfile(path("source.icc"));
    // Both paths set by fillSides() need files behind them, since loading the workflow opens the
    // two profiles again.
    ASSERT_TRUE(QFile::copy(path("source.icc"), path("destination.icc")));
    workflow->setCurrentStep(eWorkflowStep(44));
    setInfo([](LinkProfileInfo& i) {
        i.linkProfileName = QStringLiteral("Press to Proof");
        i.linkTableSize = 3;
        i.colorMapping = 2;
        i.totalInkCoverage = 320;
        i.preserve[3] = true;
        i.toneRange[3] = 70;
    });
    const LinkProfileInfo saved = workflow->linkProfileInfo();
    const QString file = path("flow.lwxf");
    ASSERT_TRUE(workflow->saveWorkflow(file, {}));

    // A new instance starts from its own record, so what is compared below must come from the
    // file. The member has to be fetched again, as it still points to the earlier instance.
    ASSERT_TRUE(WorkFlow::createInstance(eWorkflowDeviceLinkProfile));
    workflow = WorkFlow::getLinkProfileWorkflow();
    ASSERT_TRUE(workflow);
    QMap<QString, QString> attributes;
    EXPECT_TRUE(workflow->loadWorkflow(file, attributes));
    EXPECT_TRUE(workflow->linkProfileInfo() == saved);
    EXPECT_EQ(int(workflow->currentStep()), 44);
    EXPECT_EQ(attributes.value(QStringLiteral("LinkProfileName")), QStringLiteral("Press to Proof"));

    ASSERT_TRUE(QFile::remove(path("destination.icc")));
    prompts.texts.clear();
    EXPECT_FALSE(workflow->loadWorkflow(file, attributes));
    // About a second later the prompt names the missing file; the test waits for the prompt.
    QElapsedTimer waited;
    waited.start();
    // The prompt is raised from the event loop, so events must be processed for it to come at all.
    // The loop wakes at least every 50 ms and gives up after ten seconds, which leaves the list
    // empty and fails the comparison.
    while (prompts.texts.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(prompts.texts,
        QStringList { QStringLiteral("Destination Profile not found: %1").arg(path("destination.icc")) });
    PromptService::setInstance(nullptr);
    LinkProfileWorkflow::files() = LinkWorkflowFiles();
}

// The settings are written when a link workflow is replaced by another one, and read when the next
// link workflow is created. The ink coverage and table size carry over, the profile name does not.
TEST_F(LinkFileTest, LinkParametersCarryOverToTheNextLinkWorkflow)
{
    installFiles();
    // The file is shared between runs, so an old one is removed first. Only then does its
    // existence show that this workflow wrote it.
    QFile::remove(LinkProfileWorkflow::lastSettingsPath());
    setInfo([](LinkProfileInfo& i) {
        i.totalInkCoverage = 330;
        i.linkTableSize = 1;
        i.linkProfileName = QStringLiteral("Not carried");
    });
    ASSERT_TRUE(WorkFlow::createInstance(eWorkflowPrinterProfileEasy));
    EXPECT_TRUE(QFileInfo::exists(LinkProfileWorkflow::lastSettingsPath()));
    ASSERT_TRUE(WorkFlow::createInstance(eWorkflowDeviceLinkProfile));
    workflow = WorkFlow::getLinkProfileWorkflow();
    ASSERT_TRUE(workflow);
    EXPECT_EQ(workflow->linkProfileInfo().totalInkCoverage, 330);
    EXPECT_EQ(workflow->linkProfileInfo().linkTableSize, 1);
    EXPECT_NE(workflow->linkProfileInfo().linkProfileName, QStringLiteral("Not carried"));
    // The profile pages' names of the two data sets.
    EXPECT_EQ(workflow->labelA, QStringLiteral("Source"));
    EXPECT_EQ(workflow->labelB, QStringLiteral("Destination"));
    // Removed again so that link workflows created by later tests start from the defaults.
    QFile::remove(LinkProfileWorkflow::lastSettingsPath());
    LinkProfileWorkflow::files() = LinkWorkflowFiles();
}

} // namespace
