#include <gtest/gtest.h>

#include "AssetView.h"
#include "AssetWorkspaceFixture.h"
#include "AssetsModel.h"
#include "StringsFactory.h"
#include "VelquorSettings.h"

namespace {

class AssetTreeExpansionTest : public AssetWorkspaceFixture {
protected:
    void SetUp() override
    {
        AssetWorkspaceFixture::SetUp();
        StringsFactory::getInstance()->initStrings();
    }
};

// The root-level rows of the panel's tree that are open.
QList<int> openRows(AssetView& view)
{
    QList<int> rows;
    for (int row = 0; row < view.itemModel()->rowCount(); ++row)
        if (view.treeView()->isExpanded(view.itemModel()->index(row, 0)))
            rows << row;
    return rows;
}

// Starts every stored state of the workflow type closed.
void forget(int type, int colorSpace)
{
    WorkflowModel::setCurrentWorkflowType(type, colorSpace);
    for (int id = 0; id < 60; ++id)
        VelquorSettings::setNodeExpanded(id, false);
}

} // namespace

TEST_F(AssetTreeExpansionTest, OpenGroupsAreStoredPerWorkflowAndOpenAgainAfterARebuild)
{
    for (const auto& [type, colorSpace] : { std::pair { 1, -1 }, { 6, 1 }, { 6, 0 }, { 8, 1 }, { 13, 1 }, { 20, -1 } })
        forget(type, colorSpace);
    AssetsModel model(nullptr);
    AssetView view;
    view.setAssetsModel(&model);

    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    view.onRebuildAssetView(eWorkflowPrinterProfilePro);
    EXPECT_EQ(openRows(view), QList<int>());
    ASSERT_EQ(view.itemModel()->index(7, 0).data().toString(), QStringLiteral("ICC Profiles"));
    view.treeView()->expand(view.itemModel()->index(7, 0));
    view.treeView()->expand(view.itemModel()->index(2, 0));
    view.treeView()->collapse(view.itemModel()->index(2, 0));
    view.onRebuildAssetView(eWorkflowPrinterProfilePro);
    EXPECT_EQ(openRows(view), QList<int>({ 7 }));

    // Another colour space and another workflow type keep states of their own.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 0);
    view.onRebuildAssetView(eWorkflowPrinterProfilePro);
    EXPECT_EQ(openRows(view), QList<int>());
    WorkflowModel::setCurrentWorkflowType(eWorkflowDisplayProfile, -1);
    view.onRebuildAssetView(eWorkflowDisplayProfile);
    EXPECT_EQ(openRows(view), QList<int>());

    // OBC: "OBC Data" sits on row 5 and "Lighting Settings" on row 6.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, 1);
    view.onRebuildAssetView(eWorkflowPrinterProfileOBC);
    ASSERT_EQ(view.itemModel()->index(5, 0).data().toString(), QStringLiteral("OBC Data"));
    view.treeView()->expand(view.itemModel()->index(5, 0));
    view.onRebuildAssetView(eWorkflowPrinterProfileOBC);
    EXPECT_EQ(openRows(view), QList<int>({ 5 }));

    // Printer QA stores "QA Reports" but does not open it again.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
    view.onRebuildAssetView(eWorkflowPrinterQA);
    ASSERT_EQ(view.itemModel()->index(4, 0).data().toString(), QStringLiteral("QA Reports"));
    view.treeView()->expand(view.itemModel()->index(4, 0));
    EXPECT_TRUE(VelquorSettings::nodeExpanded(15));
    view.onRebuildAssetView(eWorkflowPrinterQA);
    EXPECT_EQ(openRows(view), QList<int>());

    // The device-link tree: "Profile Settings" on row 7, "Device Link Profiles" on row 8.
    WorkflowModel::setCurrentWorkflowType(eWorkflowDeviceLinkProfile, -1);
    view.onRebuildAssetView(eWorkflowDeviceLinkProfile);
    view.treeView()->expand(view.itemModel()->index(8, 0));
    view.treeView()->expand(view.itemModel()->index(7, 0));
    view.onRebuildAssetView(eWorkflowDeviceLinkProfile);
    EXPECT_EQ(openRows(view), QList<int>({ 7, 8 }));
}

TEST_F(AssetTreeExpansionTest, FixedOpenGroupsStepsAndWorkflowsThatStoreNothing)
{
    AssetsModel model(nullptr);
    AssetView view;
    view.setAssetsModel(&model);

    // The measure chart trees open both groups; the patch-set editor its patch sets.
    WorkflowModel::setCurrentWorkflowType(eWorkflowMeasureChart, 1);
    view.onRebuildAssetView(eWorkflowMeasureChart);
    EXPECT_EQ(openRows(view), QList<int>({ 1, 2 }));
    WorkflowModel::setCurrentWorkflowType(eWorkflowPatchSetEditor, 1);
    forget(eWorkflowPatchSetEditor, 1);
    view.onRebuildAssetView(eWorkflowPatchSetEditor);
    EXPECT_EQ(openRows(view), QList<int>({ 1 }));

    // A step refresh opens only its group; display QA has no row for step 15.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    view.onRebuildAssetView(eWorkflowPrinterProfilePro);
    view.onRefreshAssetView(eWorkflowPrinterProfilePro, eWorkflowStep(12));
    EXPECT_EQ(openRows(view), QList<int>({ 5 }));
    WorkflowModel::setCurrentWorkflowType(eWorkflowDisplayQA, 1);
    view.onRebuildAssetView(eWorkflowDisplayQA);
    view.onRefreshAssetView(eWorkflowDisplayQA, eWorkflowStep(15));
    EXPECT_EQ(openRows(view), QList<int>());

    // No workflow: opening a group stores nothing.
    forget(eWorkflowUnknown, 1);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    view.onRebuildAssetView(eWorkflowPrinterProfilePro);
    forget(eWorkflowPrinterProfilePro, 1);
    WorkflowModel::setCurrentWorkflowType(eWorkflowUnknown, 1);
    view.treeView()->expand(view.itemModel()->index(3, 0));
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    EXPECT_FALSE(VelquorSettings::nodeExpanded(8));
    EXPECT_EQ(AssetView::rowForStep(eWorkflowDeviceLinkProfile, 51), 5);
    EXPECT_EQ(AssetView::rowForStep(eWorkflowPrinterProfilePro, 51), 1);
    EXPECT_EQ(AssetView::rowForStep(eWorkflowMosaixProof, 14), 1);
}
