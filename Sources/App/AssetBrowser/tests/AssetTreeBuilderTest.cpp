/*
 * Rebuilds the asset panel for one workflow type after another and compares its rows with the
 * files placed in the workspace. The rebuild helper sets the static current workflow type and then
 * emits the model's signal, which the view answers by refilling its item model; shape turns the
 * outcome into strings. Files have to be created before the rebuild that should list them. The
 * view is reused within a test, so leftovers of an earlier type would show up as wrong rows.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTreeView>

#include <memory>

#include "AssetView.h"
#include "AssetWorkspaceFixture.h"
#include "AssetsModel.h"
#include "StringsFactory.h"
#include "WorkspaceUtilities.h"
#include "ZevrinStandardItem.h"

namespace {

using WU = WorkspaceUtilities;
const TestChartColorSpace cmyk = TestChartColorSpace(1);

class AssetTreeBuilderTest : public AssetWorkspaceFixture {
protected:
    void SetUp() override
    {
        AssetWorkspaceFixture::SetUp();
        // Done before the view exists, so that the heading texts compared below are available from
        // the first rebuild.
        StringsFactory::getInstance()->initStrings();
        m_view = std::make_unique<AssetView>();
        // Ties the view to the model's rebuild signal; without it the signal emitted by rebuild
        // would reach no view.
        m_view->setAssetsModel(&model);
    }
    // "Group: leaf, leaf" for each group row below the spacer.
    QStringList shape()
    {
        QStringList rows;
        QStandardItemModel* items = m_view->itemModel();
        // Row 0 is the spacer. A group without files still gives an entry, "Name: " with the
        // trailing space, so empty groups are compared too.
        for (int r = 1; r < items->rowCount(); ++r) {
            QStandardItem* group = items->item(r);
            QStringList leaves;
            for (int c = 0; c < group->rowCount(); ++c)
                leaves << group->child(c)->text();
            rows << group->text() + ": " + leaves.join(", ");
        }
        return rows;
    }
    void rebuild(int type)
    {
        // The type has to be set first, because the folders follow the current workflow type and
        // not only the signal's argument.
        WorkflowModel::setCurrentWorkflowType(type, 1);
        emit model.sgRebuildAssetView(eWorkflowType(type));
    }

    // Declared before the view, so it is destroyed after it.
    AssetsModel model { nullptr };
    // Made once the application exists.
    std::unique_ptr<AssetView> m_view;
};

// Covers headings, order, tooltips and enabled state for one printer type, then the difference the
// OBC type makes.
TEST_F(AssetTreeBuilderTest, APrinterTreeListsEachKindUnderItsHeadingBelowASpacer)
{
    // Created as b then A, while the tree is expected to list A.pxf first: the order ignores case.
    touch(WU::getPatchSetsFolder(cmyk) + "b.pxf");
    touch(WU::getPatchSetsFolder(cmyk) + "A.pxf");
    touch(WU::getTestChartsFolder(cmyk) + "chart.txf");
    touch(WU::getMeasurementsFolder(cmyk) + "m.mxf");
    touch(WU::getLightingParametersFolder() + "light.lxf");
    touch(WU::getOBCParametersFolder(cmyk) + "uv.oxf");
    // The same kind of file in the folders of two workflow types; each rebuild may list only its
    // own.
    touch(WU::getPrinterWorkflowsFolder(eWorkflowPrinterProfilePro, cmyk) + "w.pwxf");
    touch(WU::getPrinterWorkflowsFolder(eWorkflowPrinterProfileOBC, cmyk) + "obc.pwxf");

    rebuild(eWorkflowPrinterProfilePro);
    QStandardItem* spacer = m_view->itemModel()->item(0);
    ASSERT_NE(spacer, nullptr);
    EXPECT_TRUE(spacer->text().isEmpty());
    EXPECT_FALSE(spacer->isEnabled());
    EXPECT_EQ(shape(),
        (QStringList { "Patch Sets: A.pxf, b.pxf", "Test Charts: chart.txf", "Measurement Data: m.mxf",
            "Measure Reference: ", "Lighting Settings: light.lxf",
            "Profile Settings: ", "ICC Profiles: ", "Saved Workflows: w.pwxf" }));
    QStandardItem* group = m_view->itemModel()->item(1);
    // Headings cannot be selected; only the files below them can be used.
    EXPECT_FALSE(group->isEnabled());
    EXPECT_TRUE(m_view->treeView()->rootIsDecorated());
    EXPECT_EQ(group->child(0)->toolTip(),
        QStringLiteral("Drag the file A.pxf to the desired workflow button below or double click on it to load the "
                       "data "));
    // Row 8 is the eighth group, "Saved Workflows", since the spacer takes row 0. Its hint speaks
    // of a workflow instead of data.
    EXPECT_EQ(m_view->itemModel()->item(8)->child(0)->toolTip(),
        QStringLiteral(
            "Drag the file w.pwxf to any workflow button below or double click on it to load the workflow "));

    // Only the OBC workflow has its OBC group, which moves the later groups down one row.
    rebuild(eWorkflowPrinterProfileOBC);
    const QStringList obc = shape();
    ASSERT_EQ(obc.size(), 9);
    // Indexes here count without the spacer, so entry 4 is row 5 of the item model.
    EXPECT_EQ(obc[4], QStringLiteral("OBC Data: uv.oxf"));
    EXPECT_EQ(obc[5], QStringLiteral("Lighting Settings: light.lxf"));
    EXPECT_EQ(obc[8], QStringLiteral("Saved Workflows: obc.pwxf"));

    // A picture of the tree as the user sees it.
    m_view->treeView()->resize(260, 440);
    m_view->treeView()->expandAll();
    // Saving an image does not create missing folders, so the directory is made first.
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    const QImage picture = m_view->treeView()->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/asset-tree-printer-obc.png")));
}

// Only some groups get a file, so a file listed under the wrong heading or an extra group changes
// the compared strings.
TEST_F(AssetTreeBuilderTest, EachWorkflowTypeGetsItsOwnGroups)
{
    // Shared by the display and projector trees, types 1 and 2, and expected in both.
    touch(WU::getDisplayPatchSetsFolder() + "d.dptf");
    touch(WU::getLinearizationResultsFolder(cmyk) + "r.rxf");
    touch(WU::getQAMeasurementsFolder(cmyk) + "qa.mxf");
    touch(WU::getQAReportsFolder(cmyk) + "report.pdf");
    touch(WU::getDeviceLinkProfileSettingsFolder() + "s.lsxf");
    touch(WU::getMeasureChartWorkflowsFolder(cmyk) + "c.cwxf");
    // The groups are compared in full, so their order and the empty ones count as well.
    const struct {
        int type;
        QStringList groups;
    } cases[] = {
        { 1,
            { "Display Settings: ", "Profile Settings: ", "Patch Sets: d.dptf",
                "Measurements: ", "ICC Profiles: ", "Saved Workflows: " } },
        { 2,
            { "Projector Settings: ", "Profile Settings: ", "Patch Sets: d.dptf",
                "Measurements: ", "ICC Profiles: ", "Saved Workflows: " } },
        { 7, { "Patch Sets: ", "Test Charts: ", "Measurement Data: ", "ICC Profiles: ", "Saved Workflows: " } },
        { 9,
            { "Linearization Patch Sets: ", "Linearization Test Charts: ", "Linearization Measurements: ",
                "Linearization Results: r.rxf", "Saved Workflows: " } },
        { 10, { "Reference Patch Sets: " } },
        { 13,
            { "Wedge Layout: ", "QA Measurement Data: qa.mxf", "Reference measurements: ", "QA Reports: report.pdf",
                "Saved Workflows: " } },
        { 14, { "ICC Profiles: " } },
        { 15, { "Measurement Data: ", "Measure Chart: ", "Measure Reference: ", "ICC Profiles: " } },
        { 18, { "Measure Chart: ", "Saved Workflows: c.cwxf" } },
        { 20,
            { "RGB Printer Profiles: ", "CMYK Printer Profiles: ", "5 Color Printer Profiles: ",
                "6 Color Printer Profiles: ", "7 Color Printer Profiles: ", "8 Color Printer Profiles: ",
                "Profile Settings: s.lsxf", "Device Link Profiles: ", "Saved Workflows: " } },
        { 26, { "Patch Sets: ", "Test Charts: ", "Measurement Data: ", "ICC Profiles: " } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        rebuild(c.type);
        EXPECT_EQ(shape(), c.groups);
    }
    // The measure-chart workflow files carry the data hint.
    rebuild(18);
    // Row 2 is "Saved Workflows" with c.cwxf, yet its hint ends like that of a data file.
    EXPECT_TRUE(m_view->itemModel()->item(2)->child(0)->toolTip().endsWith(QLatin1String("load the data ")));
}

TEST_F(AssetTreeBuilderTest, TypesWithoutATreeKeepOrEmptyTheRows)
{
    // Before the model is set nothing is built.
    AssetView unset;
    // The unset view is not connected and ignores the signal, so the slot is also called directly.
    // The fixture's own view does react to the signal.
    emit model.sgRebuildAssetView(eWorkflowPrinterProfilePro);
    unset.onRebuildAssetView(eWorkflowPrinterProfilePro);
    EXPECT_EQ(unset.itemModel()->rowCount(), 0);

    rebuild(eWorkflowMosaixProof);
    // The spacer and one group, which gives the following types something to keep.
    ASSERT_EQ(m_view->itemModel()->rowCount(), 2);
    // These types leave the two rows in place and only switch off the root decoration.
    for (int type : { 3, 4, 5, 16, 17, 21, 25, 29 }) {
        SCOPED_TRACE(type);
        rebuild(type);
        EXPECT_EQ(m_view->itemModel()->rowCount(), 2);
        EXPECT_FALSE(m_view->treeView()->rootIsDecorated());
    }
    // Shows that the decoration comes back with the next type that has a tree.
    rebuild(eWorkflowMosaixProof);
    EXPECT_TRUE(m_view->treeView()->rootIsDecorated());
    for (int type : { 11, 27, 28 }) {
        SCOPED_TRACE(type);
        // Fills the tree again before each type, so that zero rows can only come from that type
        // clearing them.
        rebuild(eWorkflowMosaixProof);
        rebuild(type);
        EXPECT_EQ(m_view->itemModel()->rowCount(), 0);
    }
}

TEST_F(AssetTreeBuilderTest, AProfileFillReplacesTheProfileCacheWhole)
{
    // A stale entry that matches no file in the workspace, so its fate shows whether a rebuild
    // touched the cache.
    model.profileCache.insert(QStringLiteral("old"), QFileInfo(QStringLiteral("/gone/Old.icc")));
    // No profile group: the cache stays.
    rebuild(eWorkflowPrinterQA);
    EXPECT_EQ(model.profileCache.size(), 1);
    // This tree has an "ICC Profiles" group. No profile was created, so the fill replaces the old
    // entry with nothing instead of adding to it.
    rebuild(eWorkflowPrinterProfilePro);
    EXPECT_TRUE(model.profileCache.isEmpty());
    // With the entry gone, looking up its file name yields an empty folder.
    EXPECT_EQ(model.getProfileFolder(QStringLiteral("Old.icc")), QString());
}

} // namespace
