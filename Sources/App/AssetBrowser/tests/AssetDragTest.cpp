/*
 * Simulates mouse drags in the asset tree and checks which files they carry, which image they show
 * and which kind they announce. A panel is filled with hand-made rows, and the drag runner is
 * replaced by one that records the drag instead of starting it. The tests send a press and a move
 * to the viewport, then compare the recorded URLs and signals with the folders of the current
 * workflow. The last test skips the mouse and asks planDrag directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QUrl>

#include <optional>

#include "AssetView.h"
#include "AssetWorkspaceFixture.h"
#include "AssetsModel.h"
#include "VelquorImages.h"
#include "WorkspaceUtilities.h"
#include "ZevrinStandardItem.h"

namespace {

using WU = WorkspaceUtilities;
using AssetDragTest = AssetWorkspaceFixture;

const TestChartColorSpace cmyk = TestChartColorSpace(1);

// The asset panel with the names as rows under one heading; the drags are caught, not run.
struct DragPanel {
    AssetsModel model { nullptr };
    AssetView view;
    QStringList urls;
    QSize image;
    int drags = 0;

    explicit DragPanel(const QStringList& names)
    {
        ensureVelquorImages();
        view.setAssetsModel(&model);
        // With the model's signals cut off from the view, none of them can reach it and disturb
        // the rows appended below.
        QObject::disconnect(&model, nullptr, &view, nullptr);
        auto* heading = new ZevrinStandardItem(QStringLiteral("Files"), false);
        for (const QString& name : names)
            heading->appendRow(new ZevrinStandardItem(QIcon(), name, QString()));
        view.itemModel()->invisibleRootItem()->appendRow(heading);
        // The rows sit under a heading, and visualRect is empty for a row whose parent is
        // collapsed. drag() takes its press position from that rectangle.
        tree()->expandAll();
        tree()->resize(300, 300);
        tree()->show();
        // The runner is shared by the whole class and captures this panel, so the destructor must
        // clear it, and only one DragPanel may be alive at a time.
        BaseAssetTreeView::setDragRunner([this](QDrag& drag) {
            ++drags;
            for (const QUrl& url : drag.mimeData()->urls())
                urls << url.toString();
            image = drag.pixmap().size();
            return Qt::CopyAction;
        });
    }
    ~DragPanel() { BaseAssetTreeView::setDragRunner(nullptr); }
    BaseAssetTreeView* tree() { return view.treeView(); }
    QModelIndex row(int i) { return view.itemModel()->index(i, 0, view.itemModel()->index(0, 0)); }
    // Selects the rows (the first is pressed), then moves by distance with the buttons held.
    void drag(const QList<int>& rows, int distance, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // The press must come first, since the length of the move is measured from it. The further
        // rows are selected only after that, so the press cannot reduce the selection again.
        const QPoint at = tree()->visualRect(row(rows.first())).center();
        QMouseEvent down(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &down);
        tree()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int i : rows)
            tree()->selectionModel()->select(row(i), QItemSelectionModel::Select);
        tree()->onFileSelected(row(rows.first()));
        QMouseEvent move(QEvent::MouseMove, at + QPoint(distance, 0), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &move);
    }
};

} // namespace

TEST_F(AssetDragTest, DragsCarryAbsolutePathsAndAnnounceTheirKind)
{
    // Just past the platform's threshold: with a start distance of 10 the pointer moves 12 pixels.
    const int far = QApplication::startDragDistance() + 2;
    const QString measurements = WU::getMeasurementsFolder(cmyk);
    {
        DragPanel panel({ "a.mxf", "b.mxf", "c.mxf" });
        QSignalSpy dragged(panel.tree(), &BaseAssetTreeView::sgAssetDragged);
        QSignalSpy released(panel.tree(), &BaseAssetTreeView::sgAssetReleased);
        panel.drag({ 0 }, 1);
        panel.drag({ 0 }, far, Qt::RightButton);
        EXPECT_EQ(panel.drags, 0) << "too short, or not the left button";
        panel.drag({ 1, 0, 2 }, far);
        ASSERT_EQ(panel.drags, 1);
        // The pressed file leads and the selection order is kept: rows 1, 0, 2 give b, a, c.
        EXPECT_EQ(panel.urls, QStringList({ measurements + "b.mxf", measurements + "a.mxf", measurements + "c.mxf" }));
        EXPECT_TRUE(QDir::isAbsolutePath(panel.urls.first()));
        EXPECT_EQ(panel.image, QSize(48, 48)) << "the badge image";
        ASSERT_EQ(dragged.size(), 1);
        EXPECT_EQ(dragged.first().first().value<AssetType>(), eAssetMeasurement);
        EXPECT_EQ(released.size(), 1);
        // A finished drag empties the selected files and returns the tree to single selection,
        // although drag() had switched it to extended.
        EXPECT_TRUE(panel.tree()->selectedFiles.isEmpty());
        EXPECT_EQ(panel.tree()->selectionMode(), QAbstractItemView::SingleSelection);

        // In printer QA only the pressed measurement goes, with the plain icon.
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
        // The URLs pile up over all drags of one panel, so they are cleared before the next
        // comparison.
        panel.urls.clear();
        panel.drag({ 1, 0 }, far);
        EXPECT_EQ(panel.urls, QStringList({ WU::getQAMeasurementsFolder(cmyk) + "b.mxf" }));
        EXPECT_EQ(panel.image, QSize(32, 32));
    }

    // The block above leaves printer QA as the current workflow, and the folders expected below
    // depend on the workflow.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    // The profile and the rxf file travel as bare names, the others with their folder. The rxf
    // file is dragged without an announcement, so its type is empty and no signal is expected.
    const struct {
        const char* name;
        QString url;
        std::optional<AssetType> type;
    } cases[] = {
        { "x.cmxf", WU::getMeasureChartMeasurementsFolder(cmyk) + "x.cmxf", eAssetMeasurement },
        { "NAME.ICC", "NAME.ICC", eAssetWorkflowOrProfile },
        { "p.PXF", WU::getPatchSetsFolder(cmyk) + "p.PXF", eAssetPatchSet },
        { "r.rxf", "r.rxf", std::nullopt },
        { "l.lxf", WU::getLightingParametersFolder() + "l.lxf", eAssetLighting },
        { "d.dmxf", WU::getDisplayMeasurementsFolder() + "d.dmxf", eAssetDisplayMeasurement },
    };
    for (const auto& c : cases) {
        DragPanel panel({ c.name });
        QSignalSpy dragged(panel.tree(), &BaseAssetTreeView::sgAssetDragged);
        panel.drag({ 0 }, far);
        EXPECT_EQ(panel.urls, QStringList({ c.url })) << c.name;
        ASSERT_EQ(dragged.size(), c.type ? 1 : 0) << c.name;
        if (c.type) {
            EXPECT_EQ(dragged.first().first().value<AssetType>(), *c.type) << c.name;
        }
    }

    // A file of no kind, and empty space, start nothing.
    DragPanel panel({ "notes.zip" });
    panel.drag({ 0 }, far);
    EXPECT_EQ(panel.drags, 0);
    EXPECT_FALSE(panel.tree()->planDrag(QStringLiteral("notes.zip")));
}

TEST_F(AssetDragTest, TenMeasurementsUseTheWideBadgeAndProfilesNeedTheModel)
{
    QStringList names;
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("m%1.mxf").arg(i);
    DragPanel panel(names);
    ensureVelquorImages();
    // planDrag reads the selected files from the tree, so they are set by hand here. The name
    // passed in is one of the ten, and all ten are in the plan.
    panel.tree()->selectedFiles = names;
    const auto plan = panel.tree()->planDrag(QStringLiteral("m3.mxf"));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->names.size(), 10);
    EXPECT_EQ(plan->image.size(), QSize(48, 48));

    // This tree is never given a model. A profile then gets no plan, while a workflow file still
    // does.
    AssetTreeView orphan;
    EXPECT_FALSE(orphan.planDrag(QStringLiteral("p.icc"))) << "no asset model";
    EXPECT_TRUE(orphan.planDrag(QStringLiteral("w.pwxf")));
}
