// A scanner workflow with a synthetic scan loaded, cropped and extracted as the load page does it.
#ifndef VELQUOR_SCANNERWORKFLOWSUPPORT_H
#define VELQUOR_SCANNERWORKFLOWSUPPORT_H

#include <QTemporaryDir>

#include "ImageViewerScene.h"
#include "ScannerTestSupport.h"
#include "SyntheticScan.h"
#include "TargetImage.h"

namespace ScannerTest {

class ExtractedScanFixture : public ScannerWorkflowFixture {
protected:
    // Makes the scan of the kind, loads it into the workflow and extracts its patches.
    bool extract(SyntheticScan::Options options, SyntheticScan::Scan& scan, const QString& name = QStringLiteral("scan.tif"))
    {
        if (!SyntheticScan::make(dir.filePath(name), options, scan))
            return false;
        TargetImage* image = TargetImage::create(scan.path, options.type);
        if (!image || !image->pixmap)
            return false;
        delete workflow->targetImage;
        workflow->targetImage = image;
        scene.setImage(*image->pixmap);
        scene.setSceneRect(QRectF(image->pixmap->rect()));
        scene.setMode(2);
        if (!image->autoCrop() || image->cropPoints.size() != 4)
            return false;
        QList<QPoint> sorted;
        image->sortCropPoints(image->cropPoints, sorted);
        image->cropPoints = sorted;
        scene.removeOverlays();
        for (const QPoint& p : qAsConst(image->cropPoints))
            scene.addCropPoint(p, false);
        return image->extractPatches(&scene);
    }

    QTemporaryDir dir;
    ImageViewerScene scene;
};

} // namespace ScannerTest

#endif
