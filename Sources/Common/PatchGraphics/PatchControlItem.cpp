#include "PatchControlItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "ColorValue.h"
#include "Exception.h"
#include "FirstMeasuredValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "Patch.h"

namespace {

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
    // Highlight frames and row updates repaint patches that did not change: a patch is drawn once
    // per look and scale, so every change of look goes through update() (see the scene).
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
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
    // Squares and their halves on the pixel grid: the chart view's antialiasing would blend every
    // edge and the one-pixel outline over two pixels, at several times the cost of each patch.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, false);
    drawLook(painter, look);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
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
