// The crop scene offscreen: marks by click and by call, their kinds and order, modes, overlays,
// clearing and the cursors of a missing image folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include "ImagePatchesColorExtractor.h"
#include "ImageViewerScene.h"
#include "LogFileWatch.h"
#include "PathHandler.h"
#include "QtTestApplication.h"

namespace {
const auto* const environment = addQtApplication<QApplication>("ScannerWorkflows_tests");

class ImageViewerSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PathHandler::setPath("IMAGES", images.path()); // empty: no cursor pictures
        scene = std::make_unique<ImageViewerScene>();
        QPixmap pixmap(900, 600);
        pixmap.fill(Qt::darkGray);
        scene->setImage(pixmap);
        scene->setSceneRect(0, 0, 900, 600);
        scene->setMode(2);
    }
    void click(const QPointF& p)
    {
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos(p);
        press.setButton(Qt::LeftButton);
        press.setButtons(Qt::LeftButton);
        QApplication::sendEvent(scene.get(), &press);
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setScenePos(p);
        release.setButton(Qt::LeftButton);
        QApplication::sendEvent(scene.get(), &release);
    }
    QList<int> kinds() const
    {
        QList<int> out;
        for (QGraphicsItem* item : scene->items(Qt::AscendingOrder))
            if (auto* mark = dynamic_cast<CropMarkItem*>(item))
                out << mark->kind();
        return out;
    }
    QTemporaryDir images;
    std::unique_ptr<ImageViewerScene> scene;
};
} // namespace

TEST_F(ImageViewerSceneTest, MarksTakeTheKindOfTheirThirdAndListMostRecentFirst)
{
    EXPECT_TRUE(scene->zoomInCursor()->pixmap().isNull());
    EXPECT_TRUE(scene->moveCursor()->pixmap().isNull());
    const QPointF points[] = { { 800, 100 }, { 100, 500 }, { 800, 500 }, { 450.9, 300.7 } };
    QSignalSpy added(scene.get(), &ImageViewerScene::sgCropPointAdded);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(scene->hasFourCropMarks());
        scene->addCropPoint(points[i], false);
    }
    EXPECT_TRUE(scene->hasFourCropMarks());
    EXPECT_EQ(added.count(), 0) << "added by call without notice";
    EXPECT_EQ(kinds(), QList<int>({ 1, 2, 3, 0 }));
    QList<QPoint> crop;
    ASSERT_TRUE(scene->cropPoints(crop));
    EXPECT_EQ(crop, QList<QPoint>({ QPoint(450, 300), QPoint(800, 500), QPoint(100, 500), QPoint(800, 100) }));

    // Modes: 1 shows the rectangle, 2 the marks; the image always.
    scene->showRectangle(QPoint(10, 10));
    scene->setMode(1);
    for (QGraphicsItem* item : scene->items())
        EXPECT_EQ(item->isVisible(), item->zValue() != 1) << item->zValue();
    scene->setMode(2);
    for (QGraphicsItem* item : scene->items())
        EXPECT_EQ(item->isVisible(), item->zValue() != 2) << item->zValue();

    auto* grid = new GridItem;
    grid->setPoints({ QPoint(1, 1), QPoint(5, 1), QPoint(1, 5), QPoint(5, 5) });
    scene->addItem(grid);
    scene->removeOverlays();
    ASSERT_EQ(scene->items().size(), 1);
    EXPECT_EQ(scene->items().first()->zValue(), 0);
    EXPECT_FALSE(scene->hasFourCropMarks());
    scene->showRectangle(QPoint(5, 5));
    scene->clearScene();
    EXPECT_TRUE(scene->items().isEmpty());
    EXPECT_EQ(scene->imageRect(), QRect());
    EXPECT_EQ(scene->imageWidth(), 0);
    EXPECT_FALSE(scene->imageContains(QPointF(1, 1)));
}

TEST_F(ImageViewerSceneTest, ClicksAddMarksAndTheFourthNotifiesTwice)
{
    LogFileWatch log(QStringLiteral("ScannerLogger.txt"));
    QSignalSpy added(scene.get(), &ImageViewerScene::sgCropPointAdded);
    click({ 100, 100 });
    click({ 800, 100 });
    click({ 100, 500 });
    EXPECT_EQ(added.count(), 0);
    click({ 100, 100 }); // on a mark: grabbed, not added
    EXPECT_TRUE(log.contains(QStringLiteral("Point (100, 100) not added.")));
    click({ 950, 100 }); // outside the image
    EXPECT_TRUE(log.contains(QStringLiteral("Point (950, 100) not added.")));
    EXPECT_EQ(added.count(), 0);
    click({ 800.5, 500.25 });
    EXPECT_EQ(added.count(), 2) << "the press and the release after the rebuild";
    QList<QPoint> crop;
    ASSERT_TRUE(scene->cropPoints(crop));
    EXPECT_TRUE(crop.contains(QPoint(800, 500))) << "snapped to whole pixels";

    // Mode -1 ignores clicks.
    scene->removeOverlays();
    scene->setMode(-1);
    click({ 300, 300 });
    EXPECT_EQ(scene->items().size(), 1);
}

TEST_F(ImageViewerSceneTest, AnotherThreadCreatesMarksThroughTheGuiThread)
{
    CropMarkItem* made = nullptr;
    const QCursor cursor;
    QThread* worker = QThread::create([&] {
        CropMarkCreator creator;
        creator.moveToThread(QCoreApplication::instance()->thread());
        made = creator.createCropMark(scene.get(), 1, QPointF(800, 100), cursor);
    });
    worker->start();
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker->wait();
    delete worker;
    ASSERT_TRUE(made);
    EXPECT_EQ(made->kind(), 1);
    EXPECT_EQ(made->scene(), scene.get());
}
