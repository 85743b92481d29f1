// One patch of a measured chart page: the target in the upper-left triangle and the measurement
// in the lower-right one, or one colour for the whole square.
#ifndef VELQUOR_PATCHCONTROLITEM_H
#define VELQUOR_PATCHCONTROLITEM_H

#include <QGraphicsItem>
#include <QPolygonF>

namespace ZVCT {
class Patch;
}

class PatchControlItem : public QGraphicsItem {
public:
    // The patch is not owned and must outlive the item.
    PatchControlItem(ZVCT::Patch* patch, int width, int height);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    ZVCT::Patch* patch() const { return m_patch; }

    // A measured patch shows its measured colour whole.
    bool showMeasured = false;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void paintPatch(QPainter* painter);

    ZVCT::Patch* m_patch;
    int m_width;
    int m_height;
    QPolygonF m_upperLeft;
    QPolygonF m_lowerRight;
};

#endif
