// The patch grid of the scanning table's positioning: a half-transparent mask over the page and
// a callout on the corner patch the user aims the table's arm at.
#ifndef VELQUOR_RAILVOPATCHGRIDSCENE_H
#define VELQUOR_RAILVOPATCHGRIDSCENE_H

#include <QFont>
#include <QGraphicsItem>
#include <QPixmap>
#include <QString>

#include "PatchGridScene.h"

class QGraphicsRectItem;

class RailvoIndicatorItem : public QGraphicsItem {
public:
    // kind 0 top left, 1 bottom right, 2 bottom left.
    RailvoIndicatorItem(const QPixmap& picture, const QString& text, int kind);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    int kind() const { return m_kind; }
    QString text() const { return m_text; }
    // Where the text is drawn, in item coordinates, and with what: all of it fits there.
    QRectF textRect() const;
    QFont textFont() const;
    int textFlags() const;

private:
    QPixmap m_picture;
    QString m_text;
    int m_kind;
};

class RailvoPatchGridScene : public PatchGridScene {
    Q_OBJECT
public:
    RailvoPatchGridScene();

    void drawPage(MeasurementModel* model, int page) override;
    // Not while the positioning helpers show, which a new drawing hides.
    bool showsPage(MeasurementModel* model, int page) const override;

    void showTopLeftHelper();
    void showBottomLeftHelper();
    void showBottomRightHelper();
    void hidePositioningHelpers();
    // 1-based row and column of the corner patch.
    void placeHelpers(int row, int column, int kind);

    // Null until a page is drawn and again once the scene is cleared.
    QGraphicsRectItem* mask() const;
    RailvoIndicatorItem* callout(int kind) const;

private:
    void show(int kind);

    // Items of the scene: valid while the highlight drawn with them lives.
    QGraphicsRectItem* m_mask = nullptr;
    // The callouts' pictures, read once: they are too large for the pixmap cache, and a page is
    // drawn again after every row.
    QPixmap m_calloutPictures[3];
    RailvoIndicatorItem* m_topLeft = nullptr;
    RailvoIndicatorItem* m_bottomLeft = nullptr;
    RailvoIndicatorItem* m_bottomRight = nullptr;
    QPointer<PixmapItem> m_helpersOwner;
};

#endif
