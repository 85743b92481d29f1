#include "PatchControlItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>

#include "ColorValue.h"
#include "Exception.h"
#include "FirstMeasuredValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "Patch.h"

namespace {

// Past this many device pixels a side a patch is drawn with the painter instead of its own picture.
constexpr int kLargestPicture = 64;

const QPen& outlinePen()
{
    static const QPen pen = [] {
        QPen p(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        p.setCosmetic(true);
        return p;
    }();
    return pen;
}

} // namespace

PatchControlItem::PatchControlItem(ZVCT::Patch* patch, int width, int height)
    : m_patch(patch)
    , m_width(width)
    , m_height(height)
{
    const qreal w = width, h = height;
    m_lowerRight << QPointF(0, h) << QPointF(w, 0) << QPointF(w, h);
}

QRectF PatchControlItem::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height);
}

void PatchControlItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    try {
        paintPatch(painter);
    } catch (const Exception& e) {
        mainLog()->error(VELQUOR_LOCATION, e.what());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown exception in PatchControlItem::paint()"));
    }
}

PatchControlItem::Look PatchControlItem::lookOn(int screen) const
{
    Look look;
    if (!m_patch) {
        look.target = Qt::white;
        return look;
    }
    ZVCT::MeasuredColorValue* measured = nullptr;
    look.measured = ZVCT::firstColorValueInSpaces(*m_patch, ZVCT::ColorValue::printMeasurementColorSpaces(), &measured)
        && measured;
    if (look.measured) {
        ZVCT::ColorValue* measuredFirst = nullptr;
        measured->colorValueByIndex(0, measuredFirst);
        look.measuredColour = measuredFirst ? measuredFirst->displayRGB(screen) : QColor(Qt::white);
    }
    look.whole = look.measured && showMeasured;
    if (!look.whole) {
        ZVCT::ColorValue* target = nullptr;
        look.target = m_patch->targetColor(target) && target ? target->displayRGB(screen) : QColor(Qt::white);
    }
    return look;
}

bool PatchControlItem::looksChanged(int screen) const
{
    return !m_painted || !(lookOn(screen) == m_paintedLook);
}

void PatchControlItem::paintPatch(QPainter* painter)
{
    const Look look = lookOn(ZVCT::ColorValue::currentDisplay());
    m_paintedLook = look;
    m_painted = true;
    // At the chart view's scales a patch is a few pixels a side, painted again whenever a row
    // next to it or the highlight over it changes: its own picture is blitted, and drawn again
    // only when its look or size on screen changes. The painter's strokes and polygons cost
    // several times that, through the clip of the exposed region.
    const QTransform placed = painter->worldTransform();
    if (placed.type() <= QTransform::TxScale && placed.m11() > 0 && placed.m22() > 0) {
        const QRectF onScreen = placed.mapRect(boundingRect());
        // The pixels a cosmetic pen takes for the outline, those the corners fall in: the right
        // and bottom sides lie on the next patch's left and top sides.
        const QRect pixels(QPoint(qFloor(onScreen.left()), qFloor(onScreen.top())),
            QPoint(qFloor(onScreen.right()), qFloor(onScreen.bottom())));
        if (pixels.width() <= kLargestPicture && pixels.height() <= kLargestPicture) {
            // A square on screen is at least a pixel: the empty picture of a new item differs.
            if (m_picture.size() != pixels.size() || !(m_pictureLook == look)) {
                drawPicture(pixels.size(), look);
                m_pictureLook = look;
            }
            painter->setWorldTransform(QTransform());
            painter->drawImage(pixels.topLeft(), m_picture);
            painter->setWorldTransform(placed);
            return;
        }
    }
    // Squares and their halves on the pixel grid: the chart view's antialiasing would blend every
    // edge and the one-pixel outline over two pixels, at several times the cost of each patch.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, false);
    drawLook(painter, look);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

void PatchControlItem::drawPicture(const QSize& size, const Look& look)
{
    if (m_picture.size() != size)
        m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    const int w = size.width(), h = size.height();
    const QRgb outline = qRgb(0, 0, 0);
    const QRgb upper = qPremultiply((look.whole ? look.measuredColour : look.target).rgba());
    const QRgb lower = qPremultiply(look.measuredColour.rgba());
    const bool halves = look.measured && !look.whole && w > 2 && h > 2;
    // The diagonal from the lower left to the upper right pixel, one pixel across its longer run:
    // in a wide square the row it takes in each column, in a tall one the column in each row.
    const bool wide = w >= h;
    int diagonal[kLargestPicture + 1];
    if (halves && wide)
        for (int x = 0; x < w; ++x)
            diagonal[x] = qRound(double(h - 1) * (w - 1 - x) / (w - 1));
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
        if (y == 0 || y == h - 1 || !halves) {
            const QRgb inside = y == 0 || y == h - 1 ? outline : upper;
            std::fill(line, line + w, inside);
            line[0] = outline;
            line[w - 1] = outline;
            continue;
        }
        const int across = wide ? 0 : qRound(double(w - 1) * (h - 1 - y) / (h - 1));
        line[0] = outline;
        for (int x = 1; x < w - 1; ++x) {
            const int offset = wide ? y - diagonal[x] : x - across;
            line[x] = offset == 0 ? outline : offset < 0 ? upper : lower;
        }
        line[w - 1] = outline;
    }
}

void PatchControlItem::drawLook(QPainter* painter, const Look& look) const
{
    // The fills first and the outlines of both halves over them: the square's sides and the
    // diagonal, each line stroked once instead of the diagonal twice.
    const QRectF square(0, 0, m_width, m_height);
    const bool halves = look.measured && !look.whole;
    painter->fillRect(square, look.whole ? look.measuredColour : look.target);
    if (halves) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(look.measuredColour);
        painter->drawPolygon(m_lowerRight, Qt::OddEvenFill);
    }
    painter->setPen(outlinePen());
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(square);
    if (halves)
        painter->drawLine(QLineF(m_lowerRight[0], m_lowerRight[1]));
}

void PatchControlItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_patch)
        m_patch->triggerPatchViewerDialog();
    event->accept();
}
