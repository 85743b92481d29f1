#include "TargetImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPixmap>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <new>

#include "Host/HostRaster.h"
#include "ImagePatchesColorExtractor.h"
#include "ImageProcessor.h"
#include "ImageViewerScene.h"
#include "Kaleon/KLString.h"
#include "KaleonDigitalCamera/KLCameraTarget.h"
#include "MainLog.h"
#include "OutsidePicture.h"
#include "OverrideCursor.h"
#include "PatchVec.h"
#include "PictureFormat/PictureFormat.h"
#include "PictureFormat/ScaledPicture.h"
#include "ScannerLog.h"
#include "ScannerProfileWorkflow.h"
#include "TargetKinds.h"
#include "Utilities.h"
#include "WorkFlow.h"

namespace {

// Points offered while sorting; emptied before every operation that fills it returns.
QList<QPoint>& trackingList()
{
    static QList<QPoint> list;
    return list;
}

bool track(const QPoint& p, const QSize& size)
{
    QList<QPoint>& list = trackingList();
    if (list.size() >= 4 || p.x() < 0 || p.y() < 0 || p.x() > size.width() || p.y() > size.height() || list.contains(p))
        return false;
    list.append(p);
    return true;
}

// Top-left, top-right, bottom-left, bottom-right of four tracked points; empty otherwise.
QList<QPoint> cornerOrder(const QList<QPoint>& points)
{
    if (points.size() != 4)
        return {};
    const long inf = std::numeric_limits<long>::max();
    QPoint l1, l2;
    long lowX = inf, nextX = inf;
    bool hasL1 = false;
    for (const QPoint& p : points) {
        if (p.x() < lowX) {
            if (lowX < nextX) {
                l2 = l1;
                nextX = lowX;
            }
            l1 = p;
            hasL1 = true;
            lowX = p.x();
        }
        if (p.x() < nextX && !(hasL1 && p == l1)) {
            l2 = p;
            nextX = p.x();
        }
    }
    if (l2.y() < l1.y())
        std::swap(l1, l2);
    QPoint r1, r2;
    long lowY = inf, nextY = inf;
    bool hasR1 = false;
    for (const QPoint& p : points) {
        if (p.y() < lowY && p != l1 && p != l2) {
            if (lowY < nextY) {
                r2 = r1;
                nextY = lowY;
            }
            r1 = p;
            hasR1 = true;
            lowY = p.y();
        }
        if (p.y() < nextY && p != l1 && p != l2 && !(hasR1 && p == r1)) {
            r2 = p;
            nextY = p.y();
        }
    }
    if (r2.y() < r1.y())
        std::swap(r1, r2);
    return { l1, r1, l2, r2 };
}

// Within t of the reference by the mean absolute difference, and neutral.
bool near(const QColor& c, int reference, int t)
{
    const int r = c.red(), g = c.green(), b = c.blue();
    const double mean = (std::abs(r - reference) + std::abs(g - reference) + std::abs(b - reference)) / 3.0;
    return mean <= t && std::abs(r - g) <= 50 && std::abs(r - b) <= 50 && std::abs(g - b) <= 50;
}

} // namespace

TargetImage::TargetImage(const QString& path)
    : filePath(path)
    , workingPath(path)
    , transmissiveSuffix(tr(" (transmissive)"))
    , reflectiveSuffix(tr(" (reflective)"))
{
    // The kinds' prototypes have no image: an empty path is not a scan that failed to load.
    if (!path.isEmpty())
        pixmap = new QPixmap(readScan(path));
    // A refused scan is not read again as the raster; one that is not there says so there too.
    const bool refused = !refusal.isEmpty() && QFileInfo::exists(path);
    processor = path.isEmpty() || refused ? new ImageProcessor : new ImageProcessor(workingPath);
}

QPixmap TargetImage::readScan(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // By its content, as the raster reads it: the dialog lets any name through, and only the TIFF
    // reader is asked, so no other plug-in guesses at a scan.
    // Opened once: the look at its first bytes, its size and its read share the open file.
    pictureformat::PictureFile picture;
    QString unopened;
    if (!picture.open(path, &unopened)) {
        refusal = unopened;
    } else {
        QFile file;
        const QByteArray head = picture.reopen(file) ? file.read(16) : QByteArray();
        file.close();
        if (pictureformat::isBigTiff(head))
            refusal = tr("%1 is a BigTIFF image; only classic TIFF images are read.").arg(name);
        else if (pictureformat::formatOfContent(head) != "tiff")
            refusal = tr("%1 is not a TIFF image.").arg(name);
    }
    // Read as every picture from outside is read: quietly (libtiff's words go into the reason), a
    // scan cut short refused as such.
    QSize size;
    if (refusal.isEmpty())
        pictureformat::declaredTiffSize(picture, &size, &refusal);
    // The scan is read whole, and again as the raster: only at a size the raster takes, checked
    // from the header before a pixel is decoded.
    if (refusal.isEmpty()
        && (quint64(size.width()) > Host::Raster::kMaxSide || quint64(size.height()) > Host::Raster::kMaxSide
            || quint64(size.width()) * quint64(size.height()) * 3 > Host::Raster::kMaxSamples)) {
        refusal = tr("The scan %1 is %2 x %3 pixels; scans of at most %4 pixels a side and %5 million pixels are "
                     "read.")
                      .arg(name)
                      .arg(size.width())
                      .arg(size.height())
                      .arg(Host::Raster::kMaxSide)
                      .arg(Host::Raster::kMaxSamples / 3 / 1000000);
    }
    QImage image;
    if (refusal.isEmpty())
        image = OutsidePicture::readTiffWhole(picture, &refusal);
    if (image.isNull() && refusal.isEmpty())
        refusal = tr("%1 cannot be read as a TIFF image.").arg(name);
    if (!refusal.isEmpty()) {
        scannerLog()->error(VELQUOR_LOCATION, refusal);
        return QPixmap();
    }
    return QPixmap::fromImage(image);
}

TargetImage::~TargetImage()
{
    delete pixmap;
    delete processor;
}

TargetImage* TargetImage::create(const QString& path, int type)
{
    switch (type) {
    case 0:
        return new ZevrinMosaix24Image(path);
    case 1:
        return new ZevrinMosaixSGImage(path);
    case 2:
        return new ZevrinReflectiveImage(path);
    case 3:
        return new ZevrinTransmissiveImage(path);
    case 4:
        return new KodakReflectiveImage(path);
    case 5:
        return new KodakTransmissiveImage(path);
    case 6:
        return new Kodak35mmTransmissiveImage(path);
    case 7:
        return new VestrandReflectiveImage(path);
    case 8:
        return new Vestrand4x5TransmissiveImage(path);
    case 9:
        return new Vestrand35mmTransmissiveImage(path);
    case 10:
        return new LaserSoftReflectiveImage(path);
    case 11:
        return new LaserSoft4x5TransmissiveImage(path);
    case 12:
        return new LaserSoft35mmTransmissiveImage(path);
    case 13:
        return new HutchColorHCTReflectiveImage(path);
    case 14:
        return new HutchColorHCTTransmissiveImage(path);
    case 15:
        return new HutchColorHCT35mmTransmissiveImage(path);
    default:
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unsupported target type: %1.").arg(type));
        return nullptr;
    }
}

const QList<TargetImage*>& TargetImage::targetPrototypes()
{
    static const QList<TargetImage*> prototypes = [] {
        QList<TargetImage*> list;
        for (int type : { 0, 1, 2, 3, 4, 5, 6, 13, 14, 15, 7, 9, 8, 10, 12, 11 })
            list.append(create(QString(), type));
        return list;
    }();
    return prototypes;
}

QString TargetImage::targetNameForType(int type)
{
    for (TargetImage* image : targetPrototypes())
        if (image->targetType() == type)
            return image->targetName();
    return QString();
}

QString TargetImage::targetDescriptionForType(int type)
{
    for (TargetImage* image : targetPrototypes())
        if (image->targetType() == type)
            return image->targetDescription();
    return QString();
}

void TargetImage::removeMissingPatches(QList<ZVCT::Patch>& patches, int groupSize)
{
    removeMissingEntries(patches, groupSize);
}

QSize TargetImage::scanSize() const
{
    if (processor && processor->hasImage())
        return QSize(processor->width(), processor->height());
    return pixmap ? pixmap->size() : QSize();
}

bool TargetImage::isCompressed()
{
    if (!pixmap || !processor)
        return false;
    return processor->isCompressed();
}

bool TargetImage::resolution(double& x, double& y)
{
    if (!pixmap || !processor)
        return false;
    return processor->resolution(x, y);
}

bool TargetImage::rotate(double degrees)
{
    ImageProcessor turned(workingPath);
    if (!turned.rotate(degrees))
        return false;
    if (!m_rotationFolder) {
        m_rotationFolder = Utilities::newRunSubfolder(QStringLiteral("velquor-scan-"));
        if (!m_rotationFolder->isValid()) {
            scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not create a folder for the rotated scan."));
            m_rotationFolder.reset();
            return false;
        }
    }
    const QString target
        = m_rotationFolder->path() + QDir::separator() + QStringLiteral("Rotated_") + QFileInfo(workingPath).fileName();
    if (!turned.save(target) || !QFileInfo::exists(target))
        return false;
    auto* next = new ImageProcessor(target);
    next->fixedInset = processor->fixedInset;
    delete processor;
    processor = next;
    delete pixmap;
    pixmap = new QPixmap(target);
    workingPath = target;
    return true;
}

bool TargetImage::sortCropPoints(const QList<QPoint>& points, QList<QPoint>& sorted)
{
    if (!pixmap)
        return false;
    if (points.isEmpty()) {
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not sort crop points: no input points."));
        return false;
    }
    const QSize size = scanSize();
    for (const QPoint& p : points) {
        if (!track(p, size)) {
            scannerLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error adding track points. point x [%1] y [%2]").arg(p.x()).arg(p.y()));
            trackingList().clear();
            return false;
        }
    }
    sorted = cornerOrder(trackingList());
    trackingList().clear();
    return true;
}

void TargetImage::clearCropPoints()
{
    cropPoints.clear();
    grayRampCorners.clear();
    if (ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow())
        workflow->clearTargets();
}

bool TargetImage::cropPointsAreValid() const
{
    const QList<QPoint> p = cropPoints;
    if (!pixmap || p.size() < 4)
        return false;
    auto length
        = [](const QPoint& a, const QPoint& b) { return std::hypot(double(a.x() - b.x()), double(a.y() - b.y())); };
    const double top = length(p[0], p[1]), left = length(p[0], p[2]), right = length(p[1], p[3]),
                 bottom = length(p[2], p[3]), d = length(p[1], p[2]);
    const double first = std::fabs(90 - (std::asin(left / d) + std::asin(top / d)) * 180 / M_PI);
    const double second = std::fabs(90 - (std::asin(right / d) + std::asin(bottom / d)) * 180 / M_PI);
    return first < 2.0 && second < 2.0;
}

bool TargetImage::autoCrop()
{
    if (!pixmap)
        return false;
    clearCropPoints();
    QList<QPoint> found;
    const bool ok = processor->findCropMarks(found, autoCropThreshold());
    if (ok) {
        clearCropPoints();
        sortCropPoints(found, cropPoints);
    } else {
        scannerLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Autocrop failed on image. Target=%1, File=%2.").arg(targetName(), filePath));
    }
    emit sgAutoCropComplete();
    return ok;
}

bool TargetImage::colorPatchGrid(QList<QPoint>& corners)
{
    if (!pixmap || cropPoints.size() != 4)
        return false;
    try {
        corners = ImagePatchesColorExtractor::instance().patchCorners(
            12, 22, cropPoints[0], cropPoints[1], cropPoints[2], cropPoints[3], false);
    } catch (const std::bad_alloc& e) {
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("Out of memory: %1").arg(QLatin1String(e.what())));
        return false;
    }
    return true;
}

bool TargetImage::computeGrayRampCorners()
{
    if (!pixmap || cropPoints.size() != 4)
        return false;
    const QPoint bl = cropPoints[2], br = cropPoints[3];
    const int m = grayRampSideMargin(), h = grayRampHeight();
    grayRampCorners = { QPoint(bl.x() - m, bl.y()), QPoint(br.x() + m, br.y()), QPoint(bl.x() - m, bl.y() + h),
        QPoint(br.x() + m, br.y() + h) };
    return true;
}

bool TargetImage::grayRampGrid(QList<QPoint>& corners)
{
    if (!pixmap)
        return false;
    if (grayRampCorners.isEmpty() && !computeGrayRampCorners())
        return false;
    try {
        corners = ImagePatchesColorExtractor::instance().patchCorners(
            1, 24, grayRampCorners[0], grayRampCorners[1], grayRampCorners[2], grayRampCorners[3], false);
    } catch (const std::bad_alloc& e) {
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("Out of memory: %1").arg(QLatin1String(e.what())));
        return false;
    }
    return true;
}

QList<QColor> TargetImage::extractColors(QList<QPoint>& cropCorners, int columns, int rows)
{
    if (!pixmap)
        return {};
    if (filePath.isEmpty()) {
        scannerLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Image Color Extraction failed because the could not find TIFF file path"));
        return {};
    }
    if (cropCorners.size() != 4) {
        scannerLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error [imageColorExtraction] crop points number incorrect. Expected %1 but Got %2")
                .arg(QStringLiteral("4"))
                .arg(cropCorners.size()));
        return {};
    }
    for (const QPoint& p : cropCorners)
        scannerLog()->debug(
            VELQUOR_LOCATION, QStringLiteral("Crop mark before extraction x: %1 y: %2").arg(p.x()).arg(p.y()));
    QList<QColor> colours;
    try {
        colours = ImagePatchesColorExtractor::instance().extractColors(
            rows, columns, cropCorners[0], cropCorners[1], cropCorners[2], cropCorners[3], processor);
    } catch (const std::bad_alloc& e) {
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("Out of memory: %1").arg(QLatin1String(e.what())));
        return {};
    }
    Logger* log = scannerLog();
    log->info(QStringLiteral("*************************COLORS EXTRACTED (R, G, B)*************************"));
    for (int i = 0; i < colours.size(); ++i)
        log->info(QStringLiteral("(%1) %2 %3 %4")
                      .arg(i)
                      .arg(colours[i].red())
                      .arg(colours[i].green())
                      .arg(colours[i].blue()));
    log->info(QStringLiteral("***************************************************************************"));
    return colours;
}

QList<QColor> TargetImage::extractChartColors(const QList<QGraphicsItem*>& sceneItems)
{
    if (!pixmap || sceneItems.size() < 4)
        return {};
    const QSize size = scanSize();
    bool refused = false;
    for (QGraphicsItem* item : sceneItems)
        if (item->type() == CropMarkItem::Type)
            refused = !track(QPoint(int(item->pos().x()), int(item->pos().y())), size) || refused;
    if (refused) {
        trackingList().clear();
        return {};
    }
    QList<QPoint> corners = cornerOrder(trackingList());
    trackingList().clear();
    const QList<QColor> colours = extractColors(corners, 22, 12);
    if (colours.isEmpty())
        scannerLog()->error(
            VELQUOR_LOCATION, QStringLiteral("There was an Error extracting color patches from image."));
    return colours;
}

bool TargetImage::checkGrayRamp(const QList<QColor>& rampColors)
{
    if (!WorkFlow::getScannerProfileWorkflow() || rampColors.size() != 24)
        return false;
    const QColor& first = rampColors.first();
    const QColor& last = rampColors.last();
    const int tolerance = grayRampWhiteTolerance();
    if (near(first, 255, tolerance) && near(last, 0, 50))
        return true;
    if (near(first, 0, tolerance) && near(last, 255, 50)) {
        grayRampStatus = 1;
        return false;
    }
    const double mean = (std::abs(first.red() - last.red()) + std::abs(first.green() - last.green())
                            + std::abs(first.blue() - last.blue()))
        / 3.0;
    grayRampStatus = mean >= 25 && mean <= 190 ? 3 : 0;
    return false;
}

void TargetImage::refuseCrop(QGraphicsScene* scene, const QString& text)
{
    WorkFlow::showWarningMessage(text);
    if (auto* viewer = qobject_cast<ImageViewerScene*>(scene))
        viewer->removeOverlays();
}

bool TargetImage::extractPatches(QGraphicsScene* scene)
{
    if (!pixmap)
        return false;
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow) {
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("No scanner workflow to receive the patches."));
        return false;
    }
    OverrideCursor wait(Qt::WaitCursor);
    const QString notValid = tr("The crop points are not valid. Please try again.");
    if (!cropPointsAreValid()) {
        refuseCrop(scene, notValid);
        return false;
    }
    QList<QPoint> chartGrid;
    if (!colorPatchGrid(chartGrid)) {
        refuseCrop(scene, notValid);
        return false;
    }
    const int type = targetType();
    const bool missing = type == 0 || type == 1 || type == 4 || type == 5 || type == 6;
    if (missing)
        removeMissingEntries(chartGrid, 4);
    QList<QColor> colours = scene ? extractChartColors(scene->items(Qt::DescendingOrder)) : QList<QColor>();
    if (missing)
        removeMissingEntries(colours, 1);
    // Without chart colours the ramp alone would reach the workflow.
    if (colours.isEmpty()) {
        refuseCrop(scene, notValid);
        return false;
    }
    QList<QPoint> rampGrid;
    if (!grayRampGrid(rampGrid)) {
        WorkFlow::showWarningMessage(tr("Could not find the gray ramp."));
        return false;
    }
    const QList<QColor> ramp = extractColors(grayRampCorners, 24, 1);
    if (!checkGrayRamp(ramp))
        return false;
    auto* chartItem = new GridItem;
    chartItem->setPoints(chartGrid);
    scene->addItem(chartItem);
    if (!rampGrid.isEmpty()) {
        auto* rampItem = new GridItem;
        rampItem->setPoints(rampGrid);
        scene->addItem(rampItem);
    }
    QList<ZVCT::Patch> patches;
    ZVCT::PatchVec list(patches);
    if (!list.addTargets(colours + ramp, ZVCT::DevDependentRGB))
        return false;
    workflow->patches = patches;
    workflow->loadReferenceForTargetType(type);
    return true;
}

int TargetImage::cropMarkError(int libraryError)
{
    switch (libraryError) {
    case 0:
        return 0;
    case 14:
        return 11;
    case 79:
        return 9;
    case 80:
        return 10;
    default:
        return -1;
    }
}

QList<QPoint> TargetImage::detectCropMarks(const QString& path, double width, double height, int& error)
{
    KLStatus status = 0;
    ZVCoordinatesRef frame = ZVCoordinatesCreate(
        ZVPoint2D { width, height }, ZVPoint2D { 0, height }, ZVPoint2D { width, 0 }, ZVPoint2D { 0, 0 }, &status);
    ZVUniStringRef name = ZVUniStringCreate(path.toUtf8().constData());
    int libraryError = status;
    ZVCoordinatesRef found = frame ? ZVTargetRecognitionAutoCropping(name, frame, &libraryError) : nullptr;
    QList<QPoint> points;
    if (found && libraryError == 0) {
        const ZVPoint2D corners[4]
            = { ZVCoordinatesGetTopLeft(found, &libraryError), ZVCoordinatesGetTopRight(found, &libraryError),
                  ZVCoordinatesGetBottomRight(found, &libraryError), ZVCoordinatesGetBottomLeft(found, &libraryError) };
        for (const ZVPoint2D& c : corners)
            points << QPoint(int(std::trunc(c.x)), int(std::trunc(c.y)));
    } else {
        scannerLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to get Crop Mark Coordinates Reference. Error code: %1").arg(libraryError));
    }
    ZVCoordinatesRelease(found);
    ZVUniStringRelease(name);
    ZVCoordinatesRelease(frame);
    error = cropMarkError(libraryError);
    return points;
}
