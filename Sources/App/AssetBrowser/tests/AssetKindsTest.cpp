/*
 * Checks the rules that map a file name to the asset type a drag announces and to its drag icon,
 * and the data that tree items carry. The type depends on the ending, but for some endings also on
 * the current workflow, on the profile class or on files in the workspace, so each of these has
 * its own cases. The last test builds items of all three forms in a plain item model and reads
 * their flags and roles back.
 */
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include <optional>

#include "AssetKinds.h"
#include "AssetTabWidget.h"
#include "AssetWorkspaceFixture.h"
#include "WorkspaceUtilities.h"
#include "ZevrinStandardItem.h"

namespace {

using AssetKindsTest = AssetWorkspaceFixture;

// Lies outside the expected types in the tables, which start at 0.
constexpr int noType = -1;

// Flattens the optional result to a number, so that one integer column can hold both types and the
// "not draggable" outcome.
int announced(const QString& name, int workflowType, int profileClass = 0)
{
    const std::optional<AssetType> type = AssetKinds::dragAssetType(name, workflowType, profileClass);
    return type ? int(*type) : noType;
}

TEST_F(AssetKindsTest, ADragAnnouncesTheKindOfItsFileWhateverTheCaseOfItsEnding)
{
    // The expected types are plain numbers, so reordering the AssetType values makes this table
    // fail even when the mapping by ending is unchanged.
    const struct {
        const char* name;
        int type;
    } cases[] = {
        { "a.pxf", 5 },
        { "A.PXF", 5 },
        { "a.txf", 6 },
        { "a.mxf", 7 },
        { "a.CMXF", 7 },
        { "a.rmxf", 7 },
        { "a.oxf", 10 },
        { "a.lxf", 11 },
        { "a.sxf", 12 },
        { "a.lsxf", 13 },
        { "a.dpxf", 14 },
        { "a.ppxf", 14 },
        { "a.dpsf", 15 },
        { "a.ppsf", 15 },
        { "a.dptf", 16 },
        { "a.dmxf", 17 },
        { "a.pmxf", 17 },
        { "a.pwxf", 3 },
        { "a.dwxf", 3 },
        { "a.pjxf", 3 },
        { "a.cwxf", 3 },
        { "a.rwxf", 3 },
        { "a.icc", 3 },
        { "a.ICM", 3 },
        // Not draggable: uniformity measurements, device-link workflows, reports and the rest.
        { "a.duxf", noType },
        { "a.lwxf", noType },
        { "report.pdf", noType },
        { "a.rxf", noType },
        { "pxf", noType },
    };
    for (const auto& c : cases)
        EXPECT_EQ(announced(QString::fromLatin1(c.name), eWorkflowPrinterProfilePro), c.type) << c.name;
    // The same ending has no type under eWorkflowPrinterProfilePro in the table above, so here the
    // workflow decides, not the ending alone.
    EXPECT_EQ(announced(QStringLiteral("r.RXF"), eWorkflowPrinterProfileLinearization), 9);
}

TEST_F(AssetKindsTest, AProfileInTheDeviceLinkWorkflowAnnouncesItsDeviceClass)
{
    // Classes 1 to 3 give type 0, the single bits from 4 to 128 give type 1, and 256 gives type 2.
    // No class at all, or the next bit up, gives no type.
    const struct {
        int profileClass;
        int type;
    } cases[] = {
        { 1, 0 },
        { 2, 0 },
        { 3, 0 },
        { 4, 1 },
        { 8, 1 },
        { 16, 1 },
        { 32, 1 },
        { 64, 1 },
        { 128, 1 },
        { 256, 2 },
        { 0, noType },
        { 512, noType },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(announced(QStringLiteral("p.icc"), eWorkflowDeviceLinkProfile, c.profileClass), c.type)
            << c.profileClass;
    }
    // Elsewhere the class does not matter.
    EXPECT_EQ(announced(QStringLiteral("p.icc"), eWorkflowPrinterProfilePro, 256), 3);
}

TEST_F(AssetKindsTest, OnlyAListedReferenceMeasurementOfPrinterQaIsAnnouncedAsReference)
{
    // The file has to be in the reference folder before the lookup: with it ref.mxf yields 8 in
    // printer QA, while other.mxf stays an ordinary 7.
    touch(WorkspaceUtilities::getReferenceMeasurementsFolder(TestChartColorSpace(1)) + "ref.mxf");
    EXPECT_EQ(announced(QStringLiteral("ref.mxf"), eWorkflowPrinterQA), 8);
    // The listed name is compared with case.
    EXPECT_EQ(announced(QStringLiteral("REF.mxf"), eWorkflowPrinterQA), 7);
    EXPECT_EQ(announced(QStringLiteral("other.mxf"), eWorkflowPrinterQA), 7);
    // Outside printer QA the same listed file is an ordinary measurement again.
    EXPECT_EQ(announced(QStringLiteral("ref.mxf"), eWorkflowPrinterProfilePro), 7);
}

// Related endings share one icon, as dptf does with pxf. An ending without an icon gives an empty
// path rather than a fallback image.
TEST_F(AssetKindsTest, DragIconsFollowTheKind)
{
    EXPECT_EQ(AssetKinds::dragIconPath(QStringLiteral("a.PXF")), QStringLiteral(":/DragIcons/PXF-Icon-32x32.png"));
    EXPECT_EQ(AssetKinds::dragIconPath(QStringLiteral("a.dptf")), QStringLiteral(":/DragIcons/PXF-Icon-32x32.png"));
    EXPECT_EQ(
        AssetKinds::dragIconPath(QStringLiteral("a.icm")), QStringLiteral(":/DragIcons/ICC_Profile-Icon-32x32.png"));
    EXPECT_EQ(AssetKinds::dragIconPath(QStringLiteral("a.cmxf")), QStringLiteral(":/DragIcons/MXF-Icon-32x32.png"));
    EXPECT_TRUE(AssetKinds::dragIconPath(QStringLiteral("a.duxf")).isEmpty());
}

TEST_F(AssetKindsTest, ItemsAreReadOnlyAndCarryTheirWorkflowInUserRoles)
{
    QStandardItemModel model;
    // The workflow constructor takes both numbers by non-const reference, so literals would not
    // compile.
    int type = eWorkflowPrinterProfilePro;
    int colorSpace = 1;
    auto* workflow = new ZevrinStandardItem(QIcon(), type, colorSpace, QStringLiteral("w.pwxf"), QStringLiteral("tip"));
    auto* file = new ZevrinStandardItem(QIcon(), QStringLiteral("a.pxf"), QStringLiteral("drag a.pxf"));
    auto* heading = new ZevrinStandardItem(QStringLiteral("Patch Sets"), false);
    // The model takes ownership of the three items, so nothing deletes them here. They also need
    // to be in a model for index() to be valid.
    model.invisibleRootItem()->appendRows({ workflow, file, heading });

    EXPECT_EQ(Qt::UserRole + 3, ZevrinStandardItem::WorkflowTypeRole);
    EXPECT_EQ(Qt::UserRole + 2, ZevrinStandardItem::ColorSpaceRole);
    EXPECT_EQ(workflow->data(ZevrinStandardItem::WorkflowTypeRole).toInt(), 6);
    EXPECT_EQ(workflow->data(ZevrinStandardItem::ColorSpaceRole).toInt(), 1);
    EXPECT_EQ(file->toolTip(), QStringLiteral("drag a.pxf"));
    for (QStandardItem* item : { static_cast<QStandardItem*>(workflow), static_cast<QStandardItem*>(file),
             static_cast<QStandardItem*>(heading) })
        EXPECT_FALSE(item->isEditable()) << item->text().toStdString();
    EXPECT_FALSE(heading->isEnabled());
    EXPECT_TRUE(file->isEnabled());
    EXPECT_TRUE(heading->data(Qt::ToolTipRole).isValid());
    EXPECT_TRUE(heading->toolTip().isEmpty());
    // The role was never set on the heading, and an invalid QVariant converts to 0. Reading 0
    // therefore does not prove that a type was stored.
    EXPECT_EQ(heading->data(ZevrinStandardItem::WorkflowTypeRole).toInt(), 0);
    EXPECT_FALSE(model.flags(heading->index()) & Qt::ItemIsEnabled);

    AssetTabWidget tabs;
    EXPECT_EQ(tabs.parentWidget(), nullptr);
    // Holds only while AssetTabWidget has no meta-object of its own; adding Q_OBJECT to it would
    // break this check.
    EXPECT_EQ(tabs.metaObject(), &QTabWidget::staticMetaObject);
}

} // namespace
