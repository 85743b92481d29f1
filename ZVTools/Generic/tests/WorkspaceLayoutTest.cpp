/*
 * Checks the folder tree, file searches, asset masks, profile listings and name checks of
 * WorkspaceUtilities against real folders on disk. The base fixture points the support folder into
 * a private home and resets the logger and the workflow model, so that each test starts from a
 * known state. Many workspace getters make the folder they name, and the tests use the folders
 * left behind as a trace of what a search visited. A second fixture adds a folder of small ICC
 * profiles, written by a helper class through LittleCMS, which the listing tests scan with
 * different masks and flags.
 */
#include "WorkspaceUtilities.h"

#include "KaleonSDKWrapper.h"
#include "LogFileWatch.h"
#include "Logger.h"
#include "PathTestSupport.h"
#include "PathUtilities.h"
#include "WorkflowModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <vector>

namespace {

class WorkspaceLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // This variable decides where the workspace lies: with a home of /h, root() is
        // /h/support/Ordvane/Tonemill/. It must be set before the first getter runs, because
        // getters make folders.
        home.setEnv("VELQUOR_SUPPORT_ROOT", home.root() + "/support");
        Logger::resetForTests();
        WorkflowModel::resetForTests();
        // Profile listings depend on the current workflow type. Under this one, printer profiles
        // are listed with or without a creator type, while the OBC type narrows the list.
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYK);
    }
    void TearDown() override
    {
        // These classes keep state behind static calls, so it is put back for the next test in the
        // same process.
        WorkflowModel::resetForTests();
        KaleonSDKWrapper::resetForTests();
        Logger::resetForTests();
    }

    // Both paths end in a slash, as most expected paths here do, so a name can be appended
    // directly.
    QString org() const { return home.root() + "/support/Ordvane/"; }
    QString root() const { return org() + "Tonemill/"; }

    PrivateHome home;
};

using LevelGetter = QString (*)(TestChartColorSpace);
using PlainGetter = QString (*)();

// Calls the getters through two tables of function pointers, one for those that take a colour
// space and one for those that do not. Each result is checked as a path and then as a folder on
// disk.
TEST_F(WorkspaceLayoutTest, EveryFolderGetterGivesItsMadeFolder)
{
    ASSERT_EQ(WorkspaceUtilities::getWorkspaceRoot(), root());

    const std::vector<std::pair<LevelGetter, const char*>> levelled = {
        { &WorkspaceUtilities::getPatchSetsFolder, "PatchSets" },
        { &WorkspaceUtilities::getOptimizationPatchSetsFolder, "OptimizationPatchSets" },
        { &WorkspaceUtilities::getControlPatchesFolder, "ControlPatches" },
        { &WorkspaceUtilities::getLinearizationPatchSetsFolder, "LinearizationPatchSets" },
        { &WorkspaceUtilities::getTestChartsFolder, "TestCharts" },
        { &WorkspaceUtilities::getOptimizationTestChartsFolder, "OptimizationTestCharts" },
        { &WorkspaceUtilities::getLinearizationTestChartsFolder, "LinearizationTestCharts" },
        { &WorkspaceUtilities::getWedgeLayoutsFolder, "WedgeLayouts" },
        { &WorkspaceUtilities::getMeasurementsFolder, "Measurements" },
        { &WorkspaceUtilities::getQAMeasurementsFolder, "QAMeasurements" },
        { &WorkspaceUtilities::getOptimizationMeasurementsFolder, "OptimizationMeasurements" },
        { &WorkspaceUtilities::getReferenceMeasurementsFolder, "ReferenceMeasurements" },
        { &WorkspaceUtilities::getLinearizationMeasurementsFolder, "LinearizationMeasurements" },
        { &WorkspaceUtilities::getLinearizationResultsFolder, "LinearizationResults" },
        { &WorkspaceUtilities::getOBCParametersFolder, "OBCParameters" },
        { &WorkspaceUtilities::getProfileSettingsFolder, "ProfileSettings" },
        { &WorkspaceUtilities::getQAReportsFolder, "QAReports" },
        { &WorkspaceUtilities::getPrinterQAWorkflowsFolder, "PrinterQAWorkflows" },
        { &WorkspaceUtilities::getMeasureChartWorkflowsFolder, "MeasureChartWorkflows" },
        { &WorkspaceUtilities::getMeasureChartMeasurementsFolder, "MeasureChartMeasurements" },
        { &WorkspaceUtilities::getMeasureReferenceWorkflowsFolder, "MeasureReferenceWorkflows" },
        { &WorkspaceUtilities::getMeasureReferenceMeasurementsFolder, "MeasureReferenceMeasurements" },
        { [](TestChartColorSpace cs) {
             // A lambda without captures converts to LevelGetter, which lets this two-argument
             // getter join the table with its workflow type fixed.
             return WorkspaceUtilities::getPrinterWorkflowsFolder(eWorkflowPrinterProfilePro, cs);
         },
            "PrinterProfileWorkflows" },
    };
    // Entry i belongs to entry i of spaces: value 1 gives ColorSpaceCMYK/, so its patch sets lie
    // in root() + "ColorSpaceCMYK/PatchSets/". The values 6 and -1 lie outside 0 to 5 and have no
    // level, so their folders sit directly in root().
    const char* levels[] = { "ColorSpaceRGB/", "ColorSpaceCMYK/", "ColorSpaceCMYK+1/", "ColorSpaceCMYK+2/",
        "ColorSpaceCMYK+3/", "ColorSpaceCMYK+4/", "", "" };
    const int spaces[] = { 0, 1, 2, 3, 4, 5, 6, -1 };
    for (const auto& [getter, name] : levelled) {
        for (int i = 0; i < 8; ++i) {
            const QString expected = root() + levels[i] + name + "/";
            EXPECT_EQ(getter(TestChartColorSpace(spaces[i])), expected) << name << " " << spaces[i];
            // Must follow the getter call, since the getter is what makes the folder.
            EXPECT_TRUE(QFileInfo(expected).isDir()) << expected.toStdString();
        }
    }

    // getUniformityMeasurementFilePath() belongs here despite its name: for 5 it gives the folder
    // 5_5 with a closing slash, and makes it.
    const std::vector<std::pair<PlainGetter, const char*>> plain = {
        { &WorkspaceUtilities::getDisplayPatchSetsFolder, "DisplayPatchSets" },
        { &WorkspaceUtilities::getDisplayQAReferenceMeasurementsFolder, "DisplayQAReferenceMeasurements" },
        { &WorkspaceUtilities::getLightingParametersFolder, "LightingParameters" },
        { &WorkspaceUtilities::getDataAnalysisWorkflowsFolder, "DataAnalysisWorkflows" },
        { &WorkspaceUtilities::getProjectorWorkflowsFolder, "ProjectorWorkflows" },
        { &WorkspaceUtilities::getDisplayQAWorkflowsFolder, "DisplayQAWorkflows" },
        { &WorkspaceUtilities::getDisplayProfileOptionsFolder, "DisplayProfileOptions" },
        { &WorkspaceUtilities::getDisplayProfileSettingsFolder, "DisplayProfileSettings" },
        { &WorkspaceUtilities::getDisplayMeasurementsFolder, "DisplayMeasurements" },
        { &WorkspaceUtilities::getDisplayUniformityMeasurementsFolder, "DisplayUniformityMeasurements" },
        { &WorkspaceUtilities::getDisplayQATrendingFolder, "DisplayQATrending" },
        { &WorkspaceUtilities::getDisplayWorkflowsFolder, "DisplayWorkflows" },
        { &WorkspaceUtilities::getProjectorProfileOptionsFolder, "ProjectorProfileOptions" },
        { &WorkspaceUtilities::getProjectorProfileSettingsFolder, "ProjectorProfileSettings" },
        { &WorkspaceUtilities::getProjectorMeasurementsFolder, "ProjectorMeasurements" },
        { &WorkspaceUtilities::getDeviceLinkProfileSettingsFolder, "DeviceLinkProfileSettings" },
        { &WorkspaceUtilities::getDeviceLinkProfilingWorkflowsFolder, "DeviceLinkProfilingWorkflows" },
        { &WorkspaceUtilities::getCalibrationsFolder, "Calibrations" },
        { [] { return WorkspaceUtilities::getUniformityMeasurementFilePath(5); }, "DisplayUniformityMeasurements/5_5" },
        { &WorkspaceUtilities::getSpectrelAmbientMeasurementsFolder, "../AmbientMeasurements/Spectrel" },
        { &WorkspaceUtilities::getLumivarAmbientMeasurementsFolder, "../AmbientMeasurements/Lumivar" },
    };
    for (const auto& [getter, name] : plain) {
        QString expected = root() + name + "/";
        // A name with a leading "../" stands for a folder beside the workspace, but the getter
        // returns a path without dots. For "../AmbientMeasurements/Lumivar", mid(3) drops the
        // first three characters and the expected path is org() + "AmbientMeasurements/Lumivar/".
        if (expected.contains("/../"))
            expected = org() + QString(name).mid(3) + "/";
        EXPECT_EQ(getter(), expected) << name;
        EXPECT_TRUE(QFileInfo(expected).isDir()) << name;
    }
}

// Covers the answers that leave the usual scheme: workflow types that share a folder or have none,
// and getters that name a folder without making it.
TEST_F(WorkspaceLayoutTest, FoldersThatAreNotMadeOrHaveNoType)
{
    // Created before the first lookup, so that it covers the lookups that must stay silent as well
    // as the one that must log.
    LogFileWatch log;
    EXPECT_EQ(WorkspaceUtilities::getPrinterWorkflowsFolder(eWorkflowPrinterProfileEasy, TestChartColorSpaceRGB),
        WorkspaceUtilities::getPrinterWorkflowsFolder(eWorkflowPrinterProfilePro, TestChartColorSpaceRGB));
    const std::vector<std::pair<eWorkflowType, const char*>> types = {
        { eWorkflowPrinterProfileOptimization, "PrinterProfileOptimizationWorkflows" },
        { eWorkflowPrinterProfileOBC, "PrinterProfileOBCWorkflows" },
        { eWorkflowPrinterProfileLinearization, "PrinterProfileLinearizationWorkflows" },
        { eWorkflowPrinterQA, "PrinterQAWorkflows" },
    };
    for (const auto& [type, name] : types)
        EXPECT_EQ(WorkspaceUtilities::getPrinterWorkflowsFolder(type, TestChartColorSpaceRGB),
            root() + "ColorSpaceRGB/" + name + "/");
    EXPECT_TRUE(log.errors().isEmpty());

    // Listed before the call to show that a type without a printer folder makes nothing on disk.
    // It gives an empty path and a single error holding the number of the type, 10.
    const QStringList before = QDir(root() + "ColorSpaceRGB").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(WorkspaceUtilities::getPrinterWorkflowsFolder(eWorkflowDisplayQA, TestChartColorSpaceRGB), QString());
    EXPECT_EQ(QDir(root() + "ColorSpaceRGB").entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(log.errors(), QStringList { "Undefined printer workflow type 10 used." });

    // Only the parent folder is made. The folder of a kind is named without a closing slash and
    // left missing, while 16 and -1, outside the known kinds, fall back to the parent with a
    // slash.
    EXPECT_EQ(WorkspaceUtilities::getScannerReferenceFolder(0), root() + "ScannerReferenceFiles/Mosaix 24");
    EXPECT_TRUE(QFileInfo(root() + "ScannerReferenceFiles").isDir());
    EXPECT_FALSE(QFileInfo::exists(root() + "ScannerReferenceFiles/Mosaix 24"));
    EXPECT_EQ(WorkspaceUtilities::getScannerReferenceFolder(16), root() + "ScannerReferenceFiles/");
    EXPECT_EQ(WorkspaceUtilities::getScannerReferenceFolder(-1), root() + "ScannerReferenceFiles/");

    // The row index is the scanner kind, so the rows must keep their order: kind 2 gives the
    // folder Sarvel_Reflective and three patterns joined by ";;".
    const char* filters[][2] = {
        { "Mosaix 24", "*.txt" },
        { "Mosaix SG", "*.txt" },
        { "Sarvel_Reflective", "*SRVR*.txt;;*SRVR*.mrf;;*.txt" },
        { "Sarvel_Transmissive", "*SRVT*.txt" },
        { "Kodak_Reflective", "*.Q60" },
        { "Kodak_4x5_Transmissive", "*E1*.Q60" },
        { "Kodak_35mm_Transmissive", "*E3*.Q60" },
        { "Vestrand_Reflective", "*.IT8;;*.txt" },
        { "Vestrand_4x5_Transmissive", "*.IT8;;*.txt" },
        { "Vestrand_35mm_Transmissive", "*.IT8;;*.txt" },
        { "LaserSoft_Reflective", "*.txt" },
        { "LaserSoft_4x5_Transmissive", "*.txt" },
        { "LaserSoft_35mm_Transmissive", "*.txt" },
        { "HutchColor_HCT_Reflective", "*.*;;*.txt" },
        { "HutchColor_4x5_Transmissive", "*.*;;*.txt" },
        { "HutchColor_35mm_Transmissive", "*.*;;*.txt" },
    };
    for (int kind = 0; kind < 16; ++kind) {
        EXPECT_EQ(
            WorkspaceUtilities::getScannerReferenceFolder(kind), root() + "ScannerReferenceFiles/" + filters[kind][0]);
        EXPECT_EQ(WorkspaceUtilities::getScannerReferenceFilter(kind), QString(filters[kind][1])) << kind;
    }
    EXPECT_EQ(WorkspaceUtilities::getScannerReferenceFilter(16), QString("*.*"));

    // This getter does not make its folder; createSpotColorsFolder() does. The check that the
    // folder is absent must therefore stand between the two calls.
    EXPECT_EQ(WorkspaceUtilities::getSpotColorsFolder(), root() + "SpotColors/");
    EXPECT_FALSE(QFileInfo::exists(root() + "SpotColors"));
    WorkspaceUtilities::createSpotColorsFolder();
    EXPECT_TRUE(QFileInfo(root() + "SpotColors").isDir());
}

TEST_F(WorkspaceLayoutTest, SearchesTryTheirFoldersInOrder)
{
    // Only the optimisation folder of colour space RGB holds the workflow file.
    const QString optimization = root() + "ColorSpaceRGB/PrinterProfileOptimizationWorkflows/";
    ASSERT_TRUE(QDir().mkpath(optimization));
    ASSERT_TRUE(writeFile(optimization + "w.pwxf", "workflow"));
    EXPECT_EQ(WorkspaceUtilities::findPrinterWorkflowFolder("w.pwxf"), optimization);
    // PrinterProfileWorkflows was tried with and without a colour space level before the hit. The
    // optimization folder without a level is missing because the search had ended by then. These
    // checks must come before the search for none.pwxf, which has no hit to stop at.
    EXPECT_TRUE(QFileInfo(root() + "ColorSpaceRGB/PrinterProfileWorkflows").isDir());
    EXPECT_TRUE(QFileInfo(root() + "PrinterProfileWorkflows").isDir());
    EXPECT_FALSE(QFileInfo::exists(root() + "PrinterProfileOptimizationWorkflows"));
    EXPECT_EQ(WorkspaceUtilities::findPrinterWorkflowFolder("none.pwxf"), QString());

    // A miss does not give an empty path here: findAssetPath() returns the last folder it tried,
    // so a caller still has to check that the file exists.
    EXPECT_EQ(WorkspaceUtilities::findAssetPath("m.cxf", eWorkflowPrinterProfilePro, eStepMeasurement),
        root() + "ColorSpaceCMYK+4/Measurements/");
    for (const char* level : { "ColorSpaceRGB", "ColorSpaceCMYK", "ColorSpaceCMYK+1", "ColorSpaceCMYK+2",
             "ColorSpaceCMYK+3", "ColorSpaceCMYK+4" })
        EXPECT_TRUE(QFileInfo(root() + level + "/Measurements").isDir()) << level;

    for (const char* file : { "ColorSpaceCMYK+1/OptimizationMeasurements/o.cxf", "ColorSpaceCMYK/Measurements/d.cxf",
             "ColorSpaceCMYK/TestCharts/t.cxf", "ColorSpaceRGB/PatchSets/p.cxf" }) {
        // Some of these folders have not been made by a getter yet; mkpath() also succeeds for
        // those already present.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(root() + file).path()));
        ASSERT_TRUE(writeFile(root() + file, "asset"));
    }
    struct Case {
        const char* file;
        eWorkflowType type;
        // Kept as an int so that the bare number 12 can stand in the table beside the named steps.
        int step;
        QString expected;
    };
    // A hit gives the folder of the file. As a test chart, o.cxf is in no folder searched, so the
    // last one comes back. Data analysis looks in Measurements for both steps given, whereas step
    // 12 has no folder for the two printer profile types and gives an empty path.
    const Case cases[] = {
        { "o.cxf", eWorkflowPrinterProfileOptimization, eStepMeasurement,
            root() + "ColorSpaceCMYK+1/OptimizationMeasurements/" },
        { "o.cxf", eWorkflowPrinterProfileOptimization, eStepTestChart,
            root() + "ColorSpaceCMYK+4/OptimizationTestCharts/" },
        { "d.cxf", eWorkflowDataAnalysis, eStepPatchSet, root() + "ColorSpaceCMYK/Measurements/" },
        { "d.cxf", eWorkflowDataAnalysis, 12, root() + "ColorSpaceCMYK/Measurements/" },
        { "t.cxf", eWorkflowPrinterQA, eStepTestChart, root() + "ColorSpaceCMYK/TestCharts/" },
        { "p.cxf", eWorkflowPrinterProfilePro, eStepPatchSet, root() + "ColorSpaceRGB/PatchSets/" },
        { "p.cxf", eWorkflowPrinterProfilePro, 12, QString() },
        { "o.cxf", eWorkflowPrinterProfileOptimization, 12, QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkspaceUtilities::findAssetPath(c.file, c.type, eWorkflowStep(c.step)), c.expected)
            << c.file << " " << c.type << " " << c.step;
}

TEST_F(WorkspaceLayoutTest, WorkflowAssetMasks)
{
    // Values written out by hand, which do not depend on the rule in the loop below, so an error
    // in that rule shows up as well.
    const QMap<std::pair<int, int>, int> expected = {
        { { 13, 1 }, 8 },
        { { 13, 6 }, 0 },
        { { 12, 3 }, 1 },
        { { 20, 0 }, 256 },
        { { 27, 0 }, 0 },
        { { 26, 5 }, 128 },
        { { 11, 0 }, 0 },
        { { 5, 0 }, 4 },
        { { 15, 2 }, 16 },
        { { 25, 4 }, 64 },
        { { 14, -1 }, 0 },
        { { 1, -1 }, 1 },
        { { 16, 1 }, 0 },
    };
    const QList<int> printer = { 5, 6, 7, 8, 9, 13, 14, 15, 25, 26 };
    const QList<int> display = { 1, 2, 3, 4, 10, 12 };
    for (int type = 0; type <= 30; ++type) {
        for (int cs = -1; cs <= 6; ++cs) {
            int mask = 0;
            // Printer types have one bit per colour space: 4 << 0 is 4, 4 << 1 is 8 and 4 << 5 is
            // 128. The range test keeps -1 away from the shift, where a negative count is
            // undefined, and gives 0 for -1 and 6. Display types give 1 whatever the colour space.
            if (printer.contains(type))
                mask = cs >= 0 && cs <= 5 ? 4 << cs : 0;
            else if (display.contains(type))
                mask = 1;
            else if (type == 20)
                mask = 256;
            const int got = WorkspaceUtilities::getWorkflowAssetMask(eWorkflowType(type), TestChartColorSpace(cs));
            EXPECT_EQ(got, mask) << type << " " << cs;
            if (expected.contains({ type, cs })) {
                EXPECT_EQ(got, expected.value({ type, cs })) << type << " " << cs;
            }
        }
    }
}

// Profiles made with LittleCMS, each with an optional 'meta' dictionary.
class ProfileFolder {
public:
    // LittleCMS does not make missing folders when it saves a file, so the folder and its parents
    // are made up front.
    explicit ProfileFolder(const QString& folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
    }

    // Returns an open profile that the caller must close or hand to save(). The channel count must
    // match the signature, such as 6 for cmsSig6colorData.
    static cmsHPROFILE printer(cmsColorSpaceSignature space, int channels)
    {
        cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
        // Must come before the tag is written, because LittleCMS picks the stored form of the tag
        // from the profile version at that moment.
        cmsSetProfileVersion(profile, 4.3);
        cmsSetDeviceClass(profile, cmsSigOutputClass);
        cmsSetColorSpace(profile, space);
        cmsSetPCS(profile, cmsSigLabData);
        cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, cmsUInt32Number(channels), 3);
        // A curves, table, B curves: a layout the version 4 AToB tag can hold.
        cmsPipelineInsertStage(
            pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(channels), nullptr));
        // Two grid points per channel keep the table small: 6 channels give 64 nodes of 3 values.
        // The pipeline takes over each inserted stage, so no stage is freed on its own.
        cmsPipelineInsertStage(
            pipeline, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, cmsUInt32Number(channels), 3, nullptr));
        cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
        // The profile stores its own copy, which is why the pipeline can be freed straight
        // afterwards.
        cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
        cmsPipelineFree(pipeline);
        return profile;
    }

    // Links sRGB to itself. The link does not depend on the transform or the source profile, so
    // both are released before it is returned; the caller owns the result.
    static cmsHPROFILE deviceLink()
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
        cmsHPROFILE link = cmsTransform2DeviceLink(transform, 4.3, 0);
        cmsDeleteTransform(transform);
        cmsCloseProfile(srgb);
        return link;
    }

    // Takes over the profile and closes it even when saving fails, so the handle must not be used
    // afterwards. A null creator or type leaves out its entry, and with both null no dictionary is
    // written.
    QString save(cmsHPROFILE profile, const QString& name, const char* creator, const char* type = nullptr) const
    {
        if (creator || type) {
            cmsHANDLE dict = cmsDictAlloc(nullptr);
            // LittleCMS copies the text, so the temporary wide string may end with this statement.
            if (creator)
                cmsDictAddEntry(dict, L"CreatorApp", QString(creator).toStdWString().c_str(), nullptr, nullptr);
            if (type)
                cmsDictAddEntry(dict, L"CreatorType", QString(type).toStdWString().c_str(), nullptr, nullptr);
            cmsWriteTag(profile, cmsSigMetaTag, dict);
            cmsDictFree(dict);
        }
        const QString path = m_folder + "/" + name;
        // ASSERT_TRUE would not compile in a function that returns a value, and it would skip the
        // close below.
        EXPECT_TRUE(cmsSaveProfileToFile(profile, path.toUtf8().constData())) << name.toStdString();
        cmsCloseProfile(profile);
        return path;
    }

private:
    QString m_folder;
};

// Supplies one profile for each outcome the listings must tell apart. By mask, Display.icc belongs
// to 1, Rgb.icc to 4, the CMYK files to 8, the six-channel Cmyk2.icc to 32 and Link.icc to 256.
class WorkspaceProfilesTest : public WorkspaceLayoutTest {
protected:
    void SetUp() override
    {
        WorkspaceLayoutTest::SetUp();
        folder = home.root() + "/profiles";
        ProfileFolder f(folder);
        f.save(cmsCreate_sRGBProfile(), "Display.icc", "Velquor");
        f.save(ProfileFolder::printer(cmsSigRgbData, 3), "Rgb.icc", "Velquor");
        f.save(ProfileFolder::printer(cmsSigCmykData, 4), "Cmyk.icm", "Velquor");
        f.save(ProfileFolder::printer(cmsSig6colorData, 6), "Cmyk2.icc", "Velquor");
        f.save(ProfileFolder::printer(cmsSigCmykData, 4), "Other.icc", "Other");
        f.save(ProfileFolder::printer(cmsSigCmykData, 4), "Obc.icc", "Velquor", "OBCPrinter");
        f.save(ProfileFolder::deviceLink(), "Link.icc", nullptr);
        f.save(ProfileFolder::printer(cmsSigCmykData, 4), "Upper.ICC", "Velquor");
        // This file has a profile extension, so it can only be turned down by its content.
        ASSERT_TRUE(writeFile(folder + "/broken.icc", "acsp, but not a profile"));
        ASSERT_TRUE(writeFile(folder + "/notes.txt", "not a profile"));
        ProfileFolder(folder + "/sub").save(ProfileFolder::printer(cmsSigCmykData, 4), "Deep.icc", "Velquor");
    }

    // QMap keeps its keys sorted, so the comparisons do not depend on the order in which files are
    // found.
    static QStringList keys(const QMap<QString, QFileInfo>& found) { return found.keys(); }

    QString folder;
};

TEST_F(WorkspaceProfilesTest, OwnProfilesAreListedByMaskUnderLowerCaseNames)
{
    QMap<QString, QFileInfo> found;
    // The fourth argument limits the list to own profiles and the fifth adds subfolders. Mask 8
    // takes cmyk, obc and upper, and 32 takes cmyk2, which makes 4. Other.icc has a different
    // creator and Deep.icc lies in a subfolder.
    EXPECT_EQ(WorkspaceUtilities::getProfileFiles(folder, QList<int> { 8, 32 }, found, true, false), 4);
    // The extra parentheses are needed because braces do not shield commas from the macro.
    EXPECT_EQ(keys(found), (QStringList { "cmyk", "cmyk2", "obc", "upper" }));
    // Only the key is lowered; the value keeps the real spelling. The extension .ICC is accepted
    // in capitals too.
    EXPECT_EQ(found.value("upper").filePath(),
        QDir::toNativeSeparators(QFileInfo(folder + "/Upper.ICC").canonicalFilePath()));

    found.clear();
    EXPECT_EQ(WorkspaceUtilities::getProfileFiles(folder, QList<int> { 8, 32 }, found, true, true), 5);
    EXPECT_EQ(keys(found), (QStringList { "cmyk", "cmyk2", "deep", "obc", "upper" }));

    found.clear();
    EXPECT_EQ(WorkspaceUtilities::getProfileFiles(folder, 8, found, false, false), 4);
    EXPECT_EQ(keys(found), (QStringList { "cmyk", "obc", "other", "upper" }));

    found.clear();
    // Link.icc has no creator entry and is still listed with the own-profiles flag set.
    EXPECT_EQ(WorkspaceUtilities::getProfileFiles(folder, 256, found, true, false), 1);
    EXPECT_EQ(keys(found), QStringList { "link" });

    found.clear();
    // Bits may also be joined in one number: 1 | 4 is 5 and matches both display and RGB printer
    // profiles.
    EXPECT_EQ(WorkspaceUtilities::getProfileFiles(folder, 1 | 4, found, true, false), 2);
    EXPECT_EQ(keys(found), (QStringList { "display", "rgb" }));

    // The listing reads the workflow type from the shared model. Under OBC, only the profile whose
    // CreatorType is OBCPrinter remains, even with subfolders included.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, TestChartColorSpaceCMYK);
    found.clear();
    EXPECT_EQ(WorkspaceUtilities::getProfileFiles(folder, 8, found, true, true), 1);
    EXPECT_EQ(keys(found), QStringList { "obc" });

    // A second scan into the same map replaces an entry of the same key and counts the whole map.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYK);
    found = { { "cmyk", QFileInfo("/elsewhere/Cmyk.icc") }, { "kept", QFileInfo("/elsewhere/Kept.icc") } };
    EXPECT_EQ(WorkspaceUtilities::getProfileFiles(folder, 8, found, true, false), 4);
    EXPECT_EQ(keys(found), (QStringList { "cmyk", "kept", "obc", "upper" }));
    EXPECT_EQ(found.value("cmyk").fileName(), QString("Cmyk.icm"));
    EXPECT_FALSE(found.contains("broken"));
}

TEST_F(WorkspaceProfilesTest, ProfilesByColorSpaceAndALinkToAParentFolder)
{
    auto names = [](const QMultiMap<int, QFileInfo>& found) {
        QStringList list;
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            list << QString("%1:%2").arg(it.key()).arg(it.value().completeBaseName());
        return list;
    };
    QMultiMap<int, QFileInfo> found;
    // Here 1 asks for printer profiles, 0 for display profiles and 2 for both. The key is the
    // colour space index: 0 for RGB, 1 for CMYK and 3 for six channels. Other.icc and Link.icc
    // appear in none of the lists.
    WorkspaceUtilities::getProfileFilesByColorSpace(folder, found, 1, false);
    // A later file comes before the earlier ones of its index.
    EXPECT_EQ(names(found), (QStringList { "0:Rgb", "1:Upper", "1:Obc", "1:Cmyk", "3:Cmyk2" }));

    found.clear();
    WorkspaceUtilities::getProfileFilesByColorSpace(folder, found, 0, false);
    EXPECT_EQ(names(found), QStringList { "0:Display" });

    found.clear();
    WorkspaceUtilities::getProfileFilesByColorSpace(folder, found, 2, false);
    EXPECT_EQ(names(found), (QStringList { "0:Rgb", "0:Display", "1:Upper", "1:Obc", "1:Cmyk", "3:Cmyk2" }));

    // The link closes a loop, as folder/sub/up leads back to folder. The scan must still end and
    // list each profile once. Deep stands between Upper and Obc because sub is walked in its place
    // by name, after Obc.icc and before Upper.ICC.
    ASSERT_TRUE(QFile::link(folder, folder + "/sub/up"));
    found.clear();
    WorkspaceUtilities::getProfileFilesByColorSpace(folder, found, 2, true);
    EXPECT_EQ(names(found), (QStringList { "0:Rgb", "0:Display", "1:Upper", "1:Deep", "1:Obc", "1:Cmyk", "3:Cmyk2" }));
    // Started below the link, the parent is reached once through it.
    QMap<QString, QFileInfo> byName;
    EXPECT_EQ(WorkspaceUtilities::getProfileFiles(folder + "/sub", 8, byName, true, true), 4);
    EXPECT_EQ(keys(byName), (QStringList { "cmyk", "deep", "obc", "upper" }));
}

TEST_F(WorkspaceLayoutTest, FileNamesAndCanonicalPaths)
{
    QString message;
    EXPECT_FALSE(WorkspaceUtilities::checkFileName("a:b", message));
    EXPECT_EQ(message, QString("Filename contains one or more of the following illegal characters: <>:|\"/\\?*"));
    // Cleared to show that the message is filled in on success too, so a caller must go by the
    // return value and not by the text.
    message.clear();
    EXPECT_TRUE(WorkspaceUtilities::checkFileName("abc", message));
    EXPECT_EQ(message, QString("Filename contains one or more of the following illegal characters: <>:|\"/\\?*"));
    for (const char* bad : { "<", ">", ":", "\"", "/", "|", "?", "*", "\\" })
        EXPECT_FALSE(WorkspaceUtilities::checkFileName(QString("x") + bad, message)) << bad;
    EXPECT_EQ(WorkspaceUtilities::removeIllegalCharacters("a<b>c:d|e\"f/g\\h?i*j"), QString("abcdefghij"));

    // A canonical path exists only for a file that is present, so a missing file gives an empty
    // string; for a present one, "/./" is resolved.
    EXPECT_EQ(WorkspaceUtilities::getCanonicalNativePath(QFileInfo(home.root() + "/missing.txt")), QString());
    ASSERT_TRUE(writeFile(home.root() + "/there.txt", "x"));
    EXPECT_EQ(WorkspaceUtilities::getCanonicalNativePath(QFileInfo(home.root() + "/./there.txt")),
        QFileInfo(home.root() + "/there.txt").canonicalFilePath());
}

TEST_F(WorkspaceLayoutTest, ProgramResourceFolders)
{
    const QString program = home.root() + "/program";
    ASSERT_TRUE(QDir().mkpath(program));
    home.setEnv("VELQUOR_APP_DIR", program);
    // Unlike the workspace getters that make folders, these give an empty result while the folder
    // is missing.
    EXPECT_EQ(WorkspaceUtilities::getPreviewImagesFolder(), QString());
    EXPECT_EQ(WorkspaceUtilities::getPreviewImageFiles(), QStringList());
    EXPECT_EQ(WorkspaceUtilities::getEdrFilesFolder(), QString());

    ASSERT_TRUE(QDir().mkpath(program + "/preview-images/folder"));
    ASSERT_TRUE(QDir().mkpath(program + "/EDRFiles"));
    // The image folder holds nothing but a subfolder at this point, and subfolders are not listed
    // as images.
    EXPECT_EQ(WorkspaceUtilities::getPreviewImageFiles(), QStringList());
    for (const char* name : { "b.png", "A.png", "c.jpg" })
        ASSERT_TRUE(writeFile(program + "/preview-images/" + name, "image"));
    EXPECT_EQ(WorkspaceUtilities::getPreviewImagesFolder(), program + "/preview-images");
    // The files were written as b, A, c, so the expected order comes from sorting by name.
    EXPECT_EQ(WorkspaceUtilities::getPreviewImageFiles(), (QStringList { "A.png", "b.png", "c.jpg" }));
    EXPECT_EQ(WorkspaceUtilities::getEdrFilesFolder(), program + "/EDRFiles");
    // VELQUOR_APP_DIR is still set here but does not change this result.
    EXPECT_EQ(WorkspaceUtilities::getApplicationFolder(), QCoreApplication::applicationDirPath());

    EXPECT_EQ(WorkspaceUtilities::getUserProfilesFolder(), colorSyncProfilesFolder(true));
    EXPECT_EQ(WorkspaceUtilities::getLocalProfilesFolder(), colorSyncProfilesFolder(false));
    EXPECT_TRUE(WorkspaceUtilities::getColorSyncProfilesFolder(true).endsWith("/icc/"));
}

} // namespace
