// One patch of a measured chart page: the target in the upper-left triangle and the measurement
// in the lower-right one, or one colour for the whole square.
#ifndef VELQUOR_PATCHCONTROLITEM_H
#define VELQUOR_PATCHCONTROLITEM_H

#include <QColor>
#include <QGraphicsItem>
#include <QImage>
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

    // A measured patch shows its measured colour whole; call update() after changing it.
    bool showMeasured = false;

    // Whether the item would now paint other than it did last on that screen (true before its
    // first paint), so that a page whose rows are measured one by one paints only those again.
    bool looksChanged(int screen) const;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // Everything a paint depends on besides the item's size.
    struct Look {
        bool measured = false;
        bool whole = false;
        QColor target;
        QColor measuredColour;
        bool operator==(const Look& other) const
        {
            return measured == other.measured && whole == other.whole && target == other.target
                && measuredColour == other.measuredColour;
        }
    };
    Look lookOn(int screen) const;
    void paintPatch(QPainter* painter);
    void drawLook(QPainter* painter, const Look& look) const;
    void drawPicture(const QSize& size, const Look& look);

    bool m_painted = false;
    Look m_paintedLook;
    ZVCT::Patch* m_patch;
    int m_width;
    int m_height;
    QPolygonF m_lowerRight;
    // The patch as it shows at its last size on screen, one colour a pixel.
    QImage m_picture;
    Look m_pictureLook;
};

#endif
