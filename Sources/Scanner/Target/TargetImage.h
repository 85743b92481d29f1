// One scanned scanner target: the scan, its kind, the four crop points that frame the chart, and
// the steps that turn the scan into one RGB colour per patch for the scanner workflow. The
// sixteen kinds (TargetKinds.h) supply the constants and, for some, their own crop and grids.
#ifndef VELQUOR_TARGETIMAGE_H
#define VELQUOR_TARGETIMAGE_H

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

#include "Patch.h"

class ImageProcessor;
class QGraphicsItem;
class QGraphicsScene;
class QPixmap;
class QTemporaryDir;

class TargetImage : public QObject {
    Q_OBJECT
public:
    explicit TargetImage(const QString& path);
    ~TargetImage() override;

    // A new image of the kind, or null (and a line in the main log) for another type.
    static TargetImage* create(const QString& path, int type);
    // One image of every kind, in the order of the target-type box.
    static const QList<TargetImage*>& targetPrototypes();
    static QString targetNameForType(int type);
    static QString targetDescriptionForType(int type);
    // The Kodak rule: rows 1 to 8 have no patches in columns 20 to 22.
    static void removeMissingPatches(QList<ZVCT::Patch>& patches, int groupSize);
    template <typename T> static void removeMissingEntries(QList<T>& list, int groupSize);

    virtual int targetType() const = 0;
    virtual const QString& targetName() const = 0;
    virtual const QString& targetDescription() const = 0;
    virtual int recommendedResolution() const = 0;
    virtual int engineTargetType(int patchCount) const = 0;
    virtual int autoCropThreshold() const = 0;
    virtual int grayRampSideMargin() const = 0;
    virtual int grayRampHeight() const = 0;
    virtual int grayRampWhiteTolerance() const = 0;
    virtual bool isCompressed();
    virtual bool resolution(double& x, double& y);
    virtual bool rotate(double degrees);
    virtual bool autoCrop();
    virtual bool extractPatches(QGraphicsScene* scene);
    virtual bool colorPatchGrid(QList<QPoint>& corners);
    virtual bool grayRampGrid(QList<QPoint>& corners);
    virtual QList<QColor> extractColors(QList<QPoint>& cropCorners, int columns, int rows);

    // Checks the points against the scan and sorts four of them into top-left, top-right,
    // bottom-left, bottom-right; fewer than four give an empty list and true.
    bool sortCropPoints(const QList<QPoint>& points, QList<QPoint>& sorted);
    void clearCropPoints();
    bool cropPointsAreValid() const;
    QList<QColor> extractChartColors(const QList<QGraphicsItem*>& sceneItems);
    bool computeGrayRampCorners();
    bool checkGrayRamp(const QList<QColor>& rampColors);
    // Chart corners through the camera-target recognition; error 0 on success.
    QList<QPoint> detectCropMarks(const QString& path, double width, double height, int& error);
    // The program's code of a camera-target library error: 0, 11 unreadable, 9 no chart, 10
    // implausible, -1 anything else.
    static int cropMarkError(int libraryError);
    // The scan's size as the raster reads it.
    QSize scanSize() const;
    // The warning, the overlays removed: the common refusal of the extractions.
    static void refuseCrop(QGraphicsScene* scene, const QString& text);

    QPixmap* pixmap = nullptr;
    // Why the scan cannot be used (no TIFF, too large, unreadable), empty when its pixels were read.
    QString refusal;
    const QString filePath;
    QString workingPath;
    const QString transmissiveSuffix;
    const QString reflectiveSuffix;
    QList<QPoint> cropPoints;
    ImageProcessor* processor = nullptr;
    QList<QPoint> grayRampCorners;
    // 0 no ramp recognised, 1 reversed, 2 no verdict, 3 ends not white and black.
    int grayRampStatus = 2;

signals:
    void sgAutoCropComplete();

private:
    // The scan's pixels, or an empty picture with the reason in refusal and the scanner log.
    QPixmap readScan(const QString& path);

    // Unique folder of this image's rotated copies, removed with it.
    std::unique_ptr<QTemporaryDir> m_rotationFolder;
};

template <typename T> void TargetImage::removeMissingEntries(QList<T>& list, int groupSize)
{
    const int g = groupSize;
    for (int r = 0; r < 8; ++r) {
        const int start = g * (22 * r + 19) - 3 * g * r;
        if (start < 0 || start >= list.size())
            continue;
        const int count = qMin(3 * g, list.size() - start);
        list.erase(list.begin() + start, list.begin() + start + count);
    }
}

#endif
