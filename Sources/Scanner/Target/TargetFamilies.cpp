// The own crop and grids of the Mosaix kinds (camera-target corners, a grid over the whole area,
// no ramp) and of the HutchColor HCT family (22 x 29 cells, 98 of them empty, no ramp).
#include <QGraphicsScene>
#include <QPixmap>

#include "ImagePatchesColorExtractor.h"
#include "ImageProcessor.h"
#include "OverrideCursor.h"
#include "PatchVec.h"
#include "ScannerLog.h"
#include "ScannerProfileWorkflow.h"
#include "TargetKinds.h"
#include "WorkFlow.h"

namespace {

QString notValidText()
{
    return TargetImage::tr("The crop points are not valid. Please try again.");
}

bool mosaixAutoCrop(TargetImage& image)
{
    if (!image.pixmap)
        return false;
    image.clearCropPoints();
    int error = 0;
    const QList<QPoint> corners
        = image.detectCropMarks(image.workingPath, image.pixmap->width(), image.pixmap->height(), error);
    if (error != 0) {
        scannerLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Autocrop failed on image. Target=%1, File=%2.").arg(image.targetName(), image.filePath));
    } else {
        image.clearCropPoints();
        image.sortCropPoints(corners, image.cropPoints);
    }
    emit image.sgAutoCropComplete();
    return error == 0;
}

bool mosaixGrid(TargetImage& image, int rows, int columns, QList<QPoint>& corners)
{
    if (!image.pixmap || image.cropPoints.size() != 4)
        return false;
    try {
        const QList<QPoint>& c = image.cropPoints;
        corners = ImagePatchesColorExtractor::instance().patchCorners(rows, columns, c[0], c[1], c[2], c[3], true);
    } catch (const std::bad_alloc& e) {
        std::printf("%s\n", e.what());
        return false;
    }
    return true;
}

bool mosaixExtract(TargetImage& image, QGraphicsScene* scene)
{
    if (!image.pixmap)
        return false;
    OverrideCursor wait(Qt::WaitCursor);
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    QList<QPoint> grid;
    if (!image.cropPointsAreValid() || !image.colorPatchGrid(grid)) {
        TargetImage::refuseCrop(scene, notValidText());
        return false;
    }
    const QList<QColor> colours = scene ? image.extractChartColors(scene->items(Qt::DescendingOrder)) : QList<QColor>();
    // A chart of other than 24 or 140 colours would reach the profile step as an empty target.
    if (colours.size() != 24 && colours.size() != 140) {
        TargetImage::refuseCrop(scene, notValidText());
        return false;
    }
    auto* item = new GridItem;
    item->setPoints(grid);
    scene->addItem(item);
    if (!workflow)
        return false;
    QList<ZVCT::Patch> patches;
    ZVCT::PatchVec list(patches);
    if (!list.addTargets(colours, ZVCT::DevDependentRGB))
        return false;
    workflow->patches = patches;
    workflow->loadReferenceForTargetType(image.targetType());
    return true;
}

} // namespace

bool ZevrinMosaix24Image::autoCrop()
{
    return mosaixAutoCrop(*this);
}

bool ZevrinMosaix24Image::extractPatches(QGraphicsScene* scene)
{
    return mosaixExtract(*this, scene);
}

bool ZevrinMosaix24Image::colorPatchGrid(QList<QPoint>& corners)
{
    return mosaixGrid(*this, 4, 6, corners);
}

QList<QColor> ZevrinMosaix24Image::extractColors(QList<QPoint>& cropCorners, int, int)
{
    return TargetImage::extractColors(cropCorners, 6, 4);
}

bool ZevrinMosaixSGImage::autoCrop()
{
    return mosaixAutoCrop(*this);
}

bool ZevrinMosaixSGImage::extractPatches(QGraphicsScene* scene)
{
    return mosaixExtract(*this, scene);
}

bool ZevrinMosaixSGImage::colorPatchGrid(QList<QPoint>& corners)
{
    return mosaixGrid(*this, 10, 14, corners);
}

QList<QColor> ZevrinMosaixSGImage::extractColors(QList<QPoint>& cropCorners, int, int)
{
    return TargetImage::extractColors(cropCorners, 14, 10);
}

bool HutchColorHCTReflectiveImage::colorPatchGrid(QList<QPoint>& corners)
{
    if (!pixmap || cropPoints.size() != 4)
        return false;
    // A copy moved 13 pixels inward: the stored points stay, so a second visit draws the same grid.
    const QPoint c0 = cropPoints[0] + QPoint(13, 13);
    const QPoint c1 = cropPoints[1] + QPoint(-13, 13);
    const QPoint c2 = cropPoints[2] + QPoint(13, -13);
    const QPoint c3 = cropPoints[3] + QPoint(-13, -13);
    try {
        corners = ImagePatchesColorExtractor::instance().patchCorners(22, 29, c0, c1, c2, c3, true);
    } catch (const std::bad_alloc& e) {
        std::printf("%s\n", e.what());
        return false;
    }
    return true;
}

void HutchColorHCTReflectiveImage::removeCellRange(
    QList<QPoint>& points, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    int removed = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int index = 4 * (row * 29 + column) - 4 * removed;
            if (index < 0 || index + 4 > points.size())
                continue;
            points.erase(points.begin() + index, points.begin() + index + 4);
            ++removed;
        }
}

void HutchColorHCTReflectiveImage::removeNonPatchCells(QList<QPoint>& points)
{
    removeCellRange(points, 21, 16, 21, 23);
    removeCellRange(points, 21, 2, 21, 13);
    removeCellRange(points, 20, 1, 20, 12);
    removeCellRange(points, 19, 0, 19, 12);
    for (int row = 18; row >= 2; --row) {
        if (row == 10 || row == 11)
            continue;
        removeCellRange(points, row, 28, row, 28);
        removeCellRange(points, row, 0, row, 0);
    }
    removeCellRange(points, 0, 16, 0, 26);
    removeCellRange(points, 0, 2, 0, 13);
}

QList<QColor> HutchColorHCTReflectiveImage::extractColors(QList<QPoint>& cropCorners, int, int)
{
    if (cropCorners.size() == 4) {
        cropCorners[0] += QPoint(-13, -13);
        cropCorners[1] += QPoint(13, -13);
        cropCorners[2] += QPoint(-13, 13);
        cropCorners[3] += QPoint(13, 13);
    }
    return TargetImage::extractColors(cropCorners, 29, 22);
}

bool HutchColorHCTReflectiveImage::extractPatches(QGraphicsScene* scene)
{
    if (!pixmap)
        return false;
    OverrideCursor wait(Qt::WaitCursor);
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    QList<QPoint> grid;
    if (!cropPointsAreValid() || !colorPatchGrid(grid)) {
        refuseCrop(scene, notValidText());
        return false;
    }
    removeNonPatchCells(grid);
    auto* item = new GridItem;
    item->setPoints(grid);
    if (scene)
        scene->addItem(item);
    else
        delete item;
    const QList<QColor> colours = scene ? extractChartColors(scene->items(Qt::DescendingOrder)) : QList<QColor>();
    if (colours.size() != 638)
        return false;
    if (colours.first().lightness() <= colours[637].lightness()) {
        refuseCrop(scene, tr("Please rotate and rescan your target before you try again."));
        return false;
    }
    if (!workflow)
        return false;
    QList<ZVCT::Patch> patches;
    ZVCT::PatchVec list(patches);
    if (!list.addTargets(colours, ZVCT::DevDependentRGB))
        return false;
    workflow->patches = patches;
    workflow->loadReferenceForTargetType(targetType());
    return true;
}
