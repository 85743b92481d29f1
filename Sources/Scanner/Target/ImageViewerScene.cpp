#include "ImageViewerScene.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLocale>
#include <QMutexLocker>
#include <QPainter>
#include <QThread>

#include "PathHandler.h"
#include "ScannerLog.h"

namespace {
QCursor* loadCursor(const QString& name)
{
    const QPixmap pixmap(PathHandler::path("IMAGES") + QDir::separator() + name);
    // A missing picture gives a cursor without one.
    if (pixmap.isNull())
        return new QCursor();
    return new QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

QPen greenPen(int width)
{
    return QPen(QBrush(Qt::green, Qt::SolidPattern), width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
}
} // namespace

// ---- CropMarkItem

CropMarkItem::CropMarkItem(ImageViewerScene* scene, int kind)
    : m_scene(scene)
    , m_kind(kind)
{
    setFlag(QGraphicsItem::ItemIsMovable, true);
}

QRectF CropMarkItem::boundingRect() const
{
    switch (m_kind) {
    case 1:
        return QRectF(0, -8, 10, 10);
    case 2:
        return QRectF(-8, 0, 10, 10);
    case 3:
        return QRectF(0, 0, 10, 10);
    default:
        return QRectF(-8, -8, 10, 10);
    }
}

void CropMarkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(greenPen(2));
    painter->setBrush(QBrush(Qt::green, Qt::SolidPattern));
    const bool right = m_kind == 1 || m_kind == 3;
    const bool bottom = m_kind == 2 || m_kind == 3;
    painter->drawLine(right ? -1 : 1, 0, right ? 8 : -8, 0);
    painter->drawLine(0, 0, 0, bottom ? 8 : -8);
}

void CropMarkItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem::mouseMoveEvent(event);
    if (m_scene && m_scene->imageContains(event->scenePos())) {
        setPos(event->scenePos());
        update(m_scene->sceneRect());
    }
}

// ---- RectangleItem

RectangleItem::RectangleItem(ImageViewerScene* scene, int x, int y)
    : m_scene(scene)
    , m_x(x)
    , m_y(y)
{
    setFlag(QGraphicsItem::ItemIsMovable, true);
}

QRectF RectangleItem::boundingRect() const
{
    return QRectF(0, 0, 300, 100);
}

void RectangleItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QBrush(Qt::yellow, Qt::SolidPattern), 4, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter->setBrush(Qt::transparent);
    painter->drawRect(0, 0, 300, 100);
}

void RectangleItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem::mouseMoveEvent(event);
    if (m_scene && m_scene->imageContains(event->scenePos()))
        update(QRectF(pos().x(), pos().y(), 600, 200));
}

// ---- CropMarkCreator

CropMarkCreator::CropMarkCreator(QObject* parent)
    : QObject(parent)
{
}

CropMarkItem* CropMarkCreator::create(ImageViewerScene* scene, int z, const QPointF& position, const QCursor& cursor)
{
    const QRectF rect = scene->sceneRect();
    const int w3 = int(rect.width()) / 3;
    const int h3 = int(rect.height()) / 3;
    const double x = position.x(), y = position.y();
    int kind = 0;
    if (x > 2 * w3 && y < h3)
        kind = 1;
    else if (x < w3 && y > 2 * h3)
        kind = 2;
    else if (x > 2 * w3 && y > 2 * h3)
        kind = 3;
    auto* mark = new CropMarkItem(scene, kind);
    m_last = mark;
    mark->setZValue(z);
    mark->setPos(position);
    mark->setCursor(cursor);
    scene->addItem(mark);
    return mark;
}

CropMarkItem* CropMarkCreator::createCropMark(
    ImageViewerScene* scene, int z, const QPointF& position, const QCursor& cursor)
{
    if (!scene)
        return nullptr;
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        return create(scene, z, position, cursor);
    QMutexLocker lock(&m_mutex);
    m_pendingScene = scene;
    m_last = nullptr;
    m_done = false;
    QCoreApplication::postEvent(this, new AddCropMarkEvent(scene, z, &position, &cursor));
    while (!m_done)
        m_created.wait(&m_mutex);
    return m_last;
}

bool CropMarkCreator::event(QEvent* event)
{
    if (event->type() != AddCropMarkEvent::kType)
        return QObject::event(event);
    auto* request = static_cast<AddCropMarkEvent*>(event);
    QMutexLocker lock(&m_mutex);
    create(request->scene, request->z, *request->position, *request->cursor);
    m_pendingScene = nullptr;
    m_done = true;
    m_created.wakeAll();
    return true;
}

// ---- ImageViewerScene

ImageViewerScene::ImageViewerScene(QObject* parent)
    : QGraphicsScene(parent)
{
    m_zoomInCursor = loadCursor(QStringLiteral("ZoomInCursor.png"));
    m_zoomOutCursor = loadCursor(QStringLiteral("ZoomOutCursor.png"));
    m_moveCursor = loadCursor(QStringLiteral("MoveCrossHairCursor.png"));
    m_creator = new CropMarkCreator(this);
}

ImageViewerScene::~ImageViewerScene()
{
    deleteImageItem();
    delete m_zoomInCursor;
    delete m_zoomOutCursor;
    delete m_moveCursor;
    delete m_creator;
}

void ImageViewerScene::setImage(const QPixmap& pixmap)
{
    removeImage();
    m_imageItem = new QGraphicsPixmapItem(pixmap);
    m_imageItem->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    m_imageItem->setTransformationMode(Qt::SmoothTransformation);
    m_imageItem->setAcceptDrops(true);
    m_imageItem->setCursor(Qt::CrossCursor);
    m_imageItem->setZValue(0);
    addItem(m_imageItem);
}

QRect ImageViewerScene::imageRect() const
{
    return m_imageItem ? m_imageItem->pixmap().rect() : QRect();
}

QPixmap ImageViewerScene::imagePixmap() const
{
    return m_imageItem ? m_imageItem->pixmap() : QPixmap();
}

bool ImageViewerScene::imageContains(const QPointF& position) const
{
    return m_imageItem && m_imageItem->contains(position);
}

int ImageViewerScene::cropMarkCount() const
{
    int count = 0;
    for (QGraphicsItem* item : items())
        if (item->type() == CropMarkItem::Type)
            ++count;
    return count;
}

void ImageViewerScene::addCropPoint(const QPointF& position, bool notify)
{
    if (items().size() <= 5) {
        CropMarkItem* mark = m_creator->createCropMark(this, 1, position, *m_moveCursor);
        const QList<QGraphicsView*> viewList = views();
        if (mark && !viewList.isEmpty()) {
            mark->setScale(viewList.first()->transform().inverted().m11());
            mark->update();
        }
    }
    if (hasFourCropMarks()) {
        setArrowCursors();
        if (notify)
            emit sgCropPointAdded();
    }
}

bool ImageViewerScene::hasFourCropMarks() const
{
    return cropMarkCount() == 4;
}

bool ImageViewerScene::cropPoints(QList<QPoint>& points) const
{
    for (QGraphicsItem* item : items(Qt::DescendingOrder))
        if (item->type() == CropMarkItem::Type)
            points.append(QPoint(int(item->pos().x()), int(item->pos().y())));
    return points.size() == 4;
}

void ImageViewerScene::rebuildCropMarks()
{
    QList<QPoint> points;
    if (!cropPoints(points))
        return;
    removeOverlays();
    for (const QPoint& p : points)
        addCropPoint(p, false);
}

void ImageViewerScene::removeOverlays()
{
    for (QGraphicsItem* item : items()) {
        if (item->zValue() <= 0)
            continue;
        if (item == m_rectangle)
            m_rectangle = nullptr;
        removeItem(item);
        delete item;
    }
    if (m_imageItem)
        m_imageItem->setCursor(Qt::CrossCursor);
}

void ImageViewerScene::clearScene()
{
    removeImage();
    removeOverlays();
    removeRectangle();
    clear();
}

void ImageViewerScene::removeImage()
{
    if (!m_imageItem)
        return;
    removeItem(m_imageItem);
    deleteImageItem();
}

void ImageViewerScene::removeRectangle()
{
    if (!m_rectangle)
        return;
    removeItem(m_rectangle);
    delete m_rectangle;
    m_rectangle = nullptr;
}

void ImageViewerScene::deleteImageItem()
{
    delete m_imageItem;
    m_imageItem = nullptr;
}

void ImageViewerScene::showRectangle(const QPoint& position)
{
    removeRectangle();
    m_rectangle = new RectangleItem(this, position.x(), position.y());
    m_rectangle->setZValue(2);
    m_rectangle->setPos(position);
    addItem(m_rectangle);
}

void ImageViewerScene::setMode(int mode)
{
    m_mode = mode;
    for (QGraphicsItem* item : items()) {
        const int z = int(item->zValue());
        const bool visible = z == 0 || (mode == 2 && z == 1) || (mode == 1 && z == 2);
        item->setVisible(visible);
    }
}

void ImageViewerScene::setCropMarkCursor(const QCursor& cursor)
{
    for (QGraphicsItem* item : items())
        if (item->zValue() == 1)
            item->setCursor(cursor);
}

void ImageViewerScene::setLayerOneCursor(const QCursor& cursor)
{
    if (!m_imageItem)
        return;
    m_imageItem->setCursor(cursor);
    setCropMarkCursor(cursor);
}

void ImageViewerScene::setArrowCursors()
{
    setLayerOneCursor(QCursor(Qt::ArrowCursor));
}

void ImageViewerScene::showMoveCursor()
{
    setLayerOneCursor(*m_moveCursor);
}

void ImageViewerScene::showZoomInCursor()
{
    setLayerOneCursor(*m_zoomInCursor);
}

void ImageViewerScene::showZoomOutCursor()
{
    setLayerOneCursor(*m_zoomOutCursor);
}

void ImageViewerScene::showCrossCursor()
{
    if (m_imageItem)
        m_imageItem->setCursor(Qt::CrossCursor);
}

double ImageViewerScene::imageWidth() const
{
    return m_imageItem ? m_imageItem->boundingRect().width() : 0;
}

double ImageViewerScene::imageHeight() const
{
    return m_imageItem ? m_imageItem->boundingRect().height() : 0;
}

double ImageViewerScene::imageArea() const
{
    return imageWidth() * imageHeight();
}

void ImageViewerScene::rotateImage(double angle)
{
    const double w = width() / 2, h = height() / 2;
    for (QGraphicsItem* item : items())
        if (item->zValue() == 0)
            item->setTransform(QTransform().translate(w, h).rotate(angle).translate(-w, -h));
    m_rotationAngle = angle;
}

void ImageViewerScene::keyPressEvent(QKeyEvent* event)
{
    QGraphicsScene::keyPressEvent(event);
}

void ImageViewerScene::keyReleaseEvent(QKeyEvent* event)
{
    if (m_imageItem) {
        if (hasFourCropMarks())
            showMoveCursor();
        else
            showCrossCursor();
    }
    QGraphicsScene::keyReleaseEvent(event);
}

void ImageViewerScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_mode == 0 || m_mode == 2) {
        const QPointF p = event->scenePos();
        QGraphicsItem* item = itemAt(p, QTransform());
        if (m_imageItem && (!item || item == m_imageItem) && imageContains(p))
            addCropPoint(p, true);
        else
            scannerLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Point (%1, %2) not added.")
                    .arg(QString::number(p.x(), 'g', QLocale::FloatingPointShortest),
                        QString::number(p.y(), 'g', QLocale::FloatingPointShortest)));
    }
    QGraphicsScene::mousePressEvent(event);
}

void ImageViewerScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_mode != 0 && m_mode != 2)
        return;
    if (QGraphicsItem* item = itemAt(event->scenePos(), QTransform()))
        item->ungrabMouse();
    if (hasFourCropMarks()) {
        rebuildCropMarks();
        emit sgCropPointAdded();
    }
}
