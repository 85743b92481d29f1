#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QResizeEvent>
#include <QStandardItemModel>

#include "AssetWorkspaceFixture.h"
#include "AssetsModel.h"
#include "InfoView.h"
#include "WorkspaceUtilities.h"

namespace {

using WU = WorkspaceUtilities;
using InfoViewTest = AssetWorkspaceFixture;

const TestChartColorSpace cmyk = TestChartColorSpace(1);

} // namespace

TEST_F(InfoViewTest, ShowsTheDatesOfTheClickedFileFromItsKindsFolder)
{
    touch(WU::getControlPatchesFolder(cmyk) + "wedge.pxf");
    QStandardItemModel items;
    items.appendRow(new QStandardItem(QStringLiteral("wedge.pxf")));
    items.appendRow(new QStandardItem(QStringLiteral("Patch Sets")));
    items.appendRow(new QStandardItem(QStringLiteral("gone.ICM")));
    AssetsModel model(nullptr);
    InfoView view;
    view.assetsModel = &model;
    const Ui::InfoViewForm& ui = view.form();
    EXPECT_EQ(view.objectName(), QStringLiteral("_infoView"));

    // In printer QA a patch set is a control wedge; elsewhere it is looked for among the patch sets.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
    view.onFileSelected(items.index(0, 0));
    EXPECT_EQ(ui._filenameLabel->text(), QStringLiteral("wedge.pxf"));
    EXPECT_FALSE(ui._modificationTimeLabel->text().isEmpty());
    view.resize(271, 171);
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    EXPECT_TRUE(view.grab().save(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/asset-info-panel.png")));
    EXPECT_TRUE(ui._versionLabel->isHidden());
    EXPECT_TRUE(ui._colorSpaceTitle->isHidden());
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    view.onFileSelected(items.index(0, 0));
    EXPECT_TRUE(ui._modificationTimeLabel->text().isEmpty());

    // A profile the asset model has not listed is read from nowhere: no dates, unknown colour space.
    view.onFileSelected(items.index(2, 0));
    EXPECT_FALSE(ui._colorSpaceTitle->isHidden());
    EXPECT_EQ(ui._colorSpaceLabel->text(), QStringLiteral("-Unknown-"));
    EXPECT_TRUE(ui._creationTimeLabel->text().isEmpty());

    // A group: its text, no dates, the profile rows hidden again.
    view.onFileSelected(items.index(1, 0));
    EXPECT_EQ(ui._filenameLabel->text(), QStringLiteral("Patch Sets"));
    EXPECT_TRUE(ui._creationTimeLabel->text().isEmpty());
    EXPECT_TRUE(ui._modificationTimeLabel->text().isEmpty());
    EXPECT_TRUE(ui._colorSpaceLabel->isHidden());

    // Wider stretches the form's widget; taller alone changes nothing inside.
    view.resize(400, 300);
    QResizeEvent wider(QSize(400, 300), QSize(363, 300));
    QCoreApplication::sendEvent(&view, &wider);
    EXPECT_EQ(ui.widget->geometry(), QRect(0, 0, 400, 171));
    QResizeEvent taller(QSize(400, 600), QSize(400, 300));
    QCoreApplication::sendEvent(&view, &taller);
    EXPECT_EQ(ui.widget->geometry(), QRect(0, 0, 400, 171));
}
