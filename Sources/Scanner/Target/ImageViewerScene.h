// The scene the scanner pages share: the scan at the origin at scale 1 (z 0), the crop marks and
// the patch grids above it (z 1) and the reference page's focus rectangle (z 2).
#ifndef VELQUOR_IMAGEVIEWERSCENE_H
#define VELQUOR_IMAGEVIEWERSCENE_H

#include <QCursor>
#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QWaitCondition>

class ImageViewerScene;
class QGraphicsPixmapItem;

// A crop mark: an L whose corner lies on the crop point, its arms pointing away from the centre.
class CropMarkItem : public QGraphicsItem {
public:
    enum { Type = UserType + 31 };
    // kind: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    CropMarkItem(ImageViewerScene* scene, int kind);

    int type() const override { return Type; }
    int kind() const { return m_kind; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    ImageViewerScene* m_scene;
    int m_kind;
};

// The reference page's focus rectangle, 300 x 100.
class RectangleItem : public QGraphicsItem {
public:
    RectangleItem(ImageViewerScene* scene, int x, int y);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    ImageViewerScene* m_scene;
    int m_x;
    int m_y;
};

// A request to create a crop mark on the GUI thread.
class AddCropMarkEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 5);
    AddCropMarkEvent(ImageViewerScene* scene, int z, const QPointF* position, const QCursor* cursor)
        : QEvent(kType)
        , scene(scene)
        , z(z)
        , position(position)
        , cursor(cursor)
    {
    }
    ImageViewerScene* scene;
    int z;
    const QPointF* position;
    const QCursor* cursor;
};

// Creates crop marks; from another thread through an AddCropMarkEvent, waiting until it exists.
class CropMarkCreator : public QObject {
public:
    explicit CropMarkCreator(QObject* parent = nullptr);

    CropMarkItem* createCropMark(ImageViewerScene* scene, int z, const QPointF& position, const QCursor& cursor);
    bool event(QEvent* event) override;

private:
    CropMarkItem* create(ImageViewerScene* scene, int z, const QPointF& position, const QCursor& cursor);

    QMutex m_mutex;
    QWaitCondition m_created;
    ImageViewerScene* m_pendingScene = nullptr;
    CropMarkItem* m_last = nullptr;
    bool m_done = false;
};

class ImageViewerScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit ImageViewerScene(QObject* parent = nullptr);
    ~ImageViewerScene() override;

    void setImage(const QPixmap& pixmap);
    QRect imageRect() const;
    QPixmap imagePixmap() const;
    bool imageContains(const QPointF& position) const;
    void addCropPoint(const QPointF& position, bool notify);
    bool hasFourCropMarks() const;
    // The marks' positions, most recent first, truncated; true with exactly four.
    bool cropPoints(QList<QPoint>& points) const;
    void rebuildCropMarks();
    void removeOverlays();
    void clearScene();
    void removeImage();
    void removeRectangle();
    void deleteImageItem();
    void showRectangle(const QPoint& position);
    // 2 shows the crop marks (z 1), 1 the rectangle (z 2), any other mode only the image.
    void setMode(int mode);
    int mode() const { return m_mode; }
    void setCropMarkCursor(const QCursor& cursor);
    void setArrowCursors();
    void showMoveCursor();
    void showZoomInCursor();
    void showZoomOutCursor();
    void showCrossCursor();
    double imageWidth() const;
    double imageHeight() const;
    double imageArea() const;
    void rotateImage(double angle);
    double rotationAngle() const { return m_rotationAngle; }

    const QCursor* zoomInCursor() const { return m_zoomInCursor; }
    const QCursor* zoomOutCursor() const { return m_zoomOutCursor; }
    const QCursor* moveCursor() const { return m_moveCursor; }

signals:
    void sgCropPointAdded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    int cropMarkCount() const;
    void setLayerOneCursor(const QCursor& cursor);

    QGraphicsPixmapItem* m_imageItem = nullptr;
    QCursor* m_zoomInCursor = nullptr;
    QCursor* m_zoomOutCursor = nullptr;
    QCursor* m_moveCursor = nullptr;
    CropMarkCreator* m_creator = nullptr;
    RectangleItem* m_rectangle = nullptr;
    int m_mode = -1;
    double m_rotationAngle = 0;
};

#endif
