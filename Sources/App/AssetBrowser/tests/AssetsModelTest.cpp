/*
 * Checks the listing functions of AssetsModel against real files in the temporary workspace of the
 * fixture. A test creates files with touch() in folders whose paths come from WorkspaceUtilities,
 * calls a listing and compares the names it returns. The fixture makes colour space 1 the current
 * one before each test, so a listing called without a colour space is expected to answer for the
 * cmyk constant. A test that switches the current colour space has to set it back before it relies
 * on that again.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "AssetWorkspaceFixture.h"
#include "AssetsModel.h"
#include "LogFileWatch.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"

namespace {

using AssetsModelTest = AssetWorkspaceFixture;

using WU = WorkspaceUtilities;

// The enum values are made from plain indices. The 1 of cmyk has to stay equal to the 1 that the
// fixture passes to setCurrentWorkflowType(), or the listings without an argument would look in
// another folder than the one filled here.
const TestChartColorSpace rgb = TestChartColorSpace(0);
const TestChartColorSpace cmyk = TestChartColorSpace(1);

// Of the five files only b.pxf and A.PXF qualify: the extension matches in either case, c.txt and
// c.pxf.bak end differently, and .old.pxf is left out although its extension fits, because its
// name starts with a dot.
TEST_F(AssetsModelTest, AListingHoldsThePlainFilesOfItsKindSortedWithoutCase)
{
    // File names are appended directly to this path, so it has to end with a separator.
    const QString folder = WU::getPatchSetsFolder(cmyk);
    // Stops the test before it creates anything if the folder is not inside the temporary
    // directory.
    ASSERT_TRUE(folder.startsWith(m_dir.path()));
    for (const char* name : { "b.pxf", "A.PXF", "c.txt", ".old.pxf", "c.pxf.bak" })
        touch(folder + name);
    // A directory with a matching name must not be taken for a file.
    ASSERT_TRUE(QDir().mkpath(folder + "x.pxf"));
    // Another colour space's folder is not the current one's.
    touch(WU::getPatchSetsFolder(rgb) + "rgb.pxf");

    EXPECT_EQ(AssetsModel::getPatchSets(), (QStringList { "A.PXF", "b.pxf" }));
    // Naming a colour space overrides the current one, which is still cmyk here.
    EXPECT_EQ(AssetsModel::getPatchSets(rgb), QStringList { "rgb.pxf" });
    // No cache: a file added later is listed at the next call.
    touch(folder + "0.pxf");
    EXPECT_EQ(AssetsModel::getPatchSets(), (QStringList { "0.pxf", "A.PXF", "b.pxf" }));
}

// Table-driven: each row gets one matching and one foreign file, and its listing has to return
// exactly the expected names. Rows with the same extension therefore need different folders,
// otherwise the file of an earlier row would turn up in a later one.
TEST_F(AssetsModelTest, EachListingReadsItsOwnFolderWithItsOwnExtension)
{
    const TestChartColorSpace cmykPlus1 = TestChartColorSpace(2);
    // The listing is wrapped in a std::function because the calls differ in their arguments; what
    // only names the row in a failure message.
    struct Row {
        const char* what;
        QString folder;
        const char* extension; // empty: every file
        std::function<QStringList()> list;
    };
    // Rows on fixed CMYK folders are listed while the current colour space is another one.
    const Row rows[] = {
        { "optimisation patch sets", WU::getOptimizationPatchSetsFolder(cmyk), ".pxf",
            [] { return AssetsModel::getOptimizationPatchSets(); } },
        { "control patches", WU::getControlPatchesFolder(cmyk), ".pxf",
            [] { return AssetsModel::getControlPatches(); } },
        { "linearization patch sets", WU::getLinearizationPatchSetsFolder(cmyk), ".pxf",
            [] { return AssetsModel::getLinearizationPatchSets(); } },
        { "test charts", WU::getTestChartsFolder(cmyk), ".txf", [] { return AssetsModel::getTestCharts(); } },
        { "wedge layouts", WU::getWedgeLayoutsFolder(cmyk), ".txf", [] { return AssetsModel::getWedgeLayouts(); } },
        { "measurements", WU::getMeasurementsFolder(cmyk), ".mxf", [] { return AssetsModel::getMeasurements(); } },
        { "QA measurements", WU::getQAMeasurementsFolder(cmykPlus1), ".mxf",
            [=] { return AssetsModel::getQAMeasurements(cmykPlus1); } },
        { "OBC", WU::getOBCParametersFolder(cmyk), ".oxf", [] { return AssetsModel::getOBCParameters(); } },
        { "profile settings", WU::getProfileSettingsFolder(cmyk), ".sxf",
            [] { return AssetsModel::getProfileSettings(); } },
        { "QA reports", WU::getQAReportsFolder(cmyk), "", [] { return AssetsModel::getQAReports(); } },
        { "lighting", WU::getLightingParametersFolder(), ".lxf", [] { return AssetsModel::getLightingParameters(); } },
        { "chart measurements", WU::getMeasureChartMeasurementsFolder(rgb), ".cmxf",
            [] { return AssetsModel::getMeasureChartMeasurements(rgb); } },
        { "reference workflows", WU::getMeasureReferenceWorkflowsFolder(rgb), ".rwxf",
            [] { return AssetsModel::getMeasureReferenceWorkflows(rgb); } },
        { "printer workflows", WU::getPrinterWorkflowsFolder(eWorkflowPrinterProfilePro, rgb), ".pwxf",
            [] { return AssetsModel::getPrinterWorkflows(eWorkflowPrinterProfilePro, rgb); } },
        { "device-link settings", WU::getDeviceLinkProfileSettingsFolder(), ".lsxf",
            [] { return AssetsModel::getDeviceLinkSettings(); } },
        { "device-link workflows", WU::getDeviceLinkProfilingWorkflowsFolder(), ".lwxf",
            [] { return AssetsModel::getDeviceLinkWorkflows(); } },
        { "display options", WU::getDisplayProfileOptionsFolder(), ".dpxf",
            [] { return AssetsModel::getDisplayProfileOptions(); } },
        { "display QA references", WU::getDisplayQAReferenceMeasurementsFolder(), ".mxf",
            [] { return AssetsModel::getDisplayQAReferenceMeasurements(); } },
        { "display QA workflows", WU::getDisplayQAWorkflowsFolder(), "",
            [] { return AssetsModel::getDisplayQAWorkflows(); } },
        { "projector workflows", WU::getProjectorWorkflowsFolder(), ".pjxf",
            [] { return AssetsModel::getProjectorWorkflows(); } },
        { "uniformity", WU::getDisplayUniformityMeasurementsFolder(), ".duxf",
            [] { return AssetsModel::getUniformityMeasurements(); } },
        { "grid uniformity", WU::getUniformityMeasurementFilePath(5), ".duxf",
            [] { return AssetsModel::getGridUniformityMeasurements(5); } },
    };
    // These listings are called without a colour space, yet must read the CMYK folder whatever the
    // current one is. Their extensions stand in a separate array below, in the same order as the
    // rows.
    const struct {
        const char* what;
        QString folder;
        std::function<QStringList()> list;
    } cmykRows[] = {
        { "reference", WU::getReferenceMeasurementsFolder(cmyk),
            [] { return AssetsModel::getReferenceMeasurements(); } },
        { "linearization measurements", WU::getLinearizationMeasurementsFolder(cmyk),
            [] { return AssetsModel::getLinearizationMeasurements(); } },
        { "linearization results", WU::getLinearizationResultsFolder(cmyk),
            [] { return AssetsModel::getLinearizationResults(); } },
        { "printer QA workflows", WU::getPrinterQAWorkflowsFolder(cmyk),
            [] { return AssetsModel::getPrinterQAWorkflows(); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString extension = QString::fromLatin1(row.extension);
        // The extension is written in capitals to show that case does not matter: ".pxf" gives
        // "kept.PXF". A row without an extension gets "kept.any" instead.
        touch(row.folder + "kept" + (extension.isEmpty() ? QStringLiteral(".any") : extension.toUpper()));
        touch(row.folder + "other.qqq");
        // With an extension, other.qqq has to be filtered out; without one, both files are
        // expected.
        const QStringList expected = extension.isEmpty() ? QStringList { "kept.any", "other.qqq" }
                                                         : QStringList { "kept" + extension.toUpper() };
        EXPECT_EQ(row.list(), expected);
    }
    const QString extensions[] = { ".mxf", ".mxf", ".rxf", ".pwxf" };
    int i = 0;
    for (const auto& row : cmykRows) {
        SCOPED_TRACE(row.what);
        // The index moves on here, so the check below uses i - 1. For the first row the file gets
        // extensions[0], i becomes 1, and the comparison reads extensions[0] again.
        touch(row.folder + "cmyk" + extensions[i++]);
        // Neither 0 nor 2 is the CMYK index, so a listing that followed the current colour space
        // would miss the file.
        for (int current : { 0, 2 }) {
            WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, current);
            EXPECT_EQ(row.list(), QStringList { "cmyk" + extensions[i - 1] });
        }
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    }
}

TEST_F(AssetsModelTest, CmykPrinterWorkflowsJoinTheFourInkFoldersButNotRgb)
{
    const eWorkflowType type = eWorkflowPrinterProfilePro;
    touch(WU::getPrinterWorkflowsFolder(type, cmyk) + "p.pwxf");
    touch(WU::getPrinterWorkflowsFolder(type, TestChartColorSpace(3)) + "p.pwxf");
    touch(WU::getPrinterWorkflowsFolder(type, TestChartColorSpace(5)) + "z.pwxf");
    touch(WU::getPrinterWorkflowsFolder(type, rgb) + "rgb.pwxf");
    // The two files named p.pwxf come from different folders and both stay in the list; equal
    // names are not merged. The file in the rgb folder must not appear.
    EXPECT_EQ(AssetsModel::getCmykPrinterWorkflows(type), (QStringList { "p.pwxf", "p.pwxf", "z.pwxf" }));
}

TEST_F(AssetsModelTest, AWorkflowTypeWithoutPrinterWorkflowsListsNothingAndSaysSo)
{
    // Created before the call, so that the error logged by the call falls within what it watches.
    LogFileWatch log;
    EXPECT_TRUE(AssetsModel::getPrinterWorkflows(eWorkflowUnknown, cmyk).isEmpty());
    EXPECT_EQ(log.errors().size(), 1);
}

} // namespace
