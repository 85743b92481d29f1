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
    const qreal w = width, h = height;
    m_upperLeft << QPointF(0, 0) << QPointF(0, h) << QPointF(w, 0);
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

void PatchControlItem::paintPatch(QPainter* painter)
{
    painter->setPen(outlinePen());
    const QRectF square(0, 0, m_width, m_height);
    if (!m_patch) {
        painter->setBrush(Qt::white);
        painter->drawRect(square);
        return;
    }
    ZVCT::MeasuredColorValue* measured = nullptr;
    const bool isMeasured
        = ZVCT::firstColorValueInSpaces(*m_patch, ZVCT::ColorValue::printMeasurementColorSpaces(), &measured)
        && measured;
    ZVCT::ColorValue* measuredFirst = nullptr;
    if (isMeasured)
        measured->colorValueByIndex(0, measuredFirst);

    if (isMeasured && showMeasured) {
        painter->setBrush(measuredFirst ? measuredFirst->displayRGB(-1) : QColor(Qt::white));
        painter->drawRect(square);
        return;
    }
    ZVCT::ColorValue* target = nullptr;
    const QColor targetColor = m_patch->targetColor(target) && target ? target->displayRGB(-1) : QColor(Qt::white);
    if (!isMeasured) {
        painter->setBrush(targetColor);
        painter->drawRect(square);
        return;
    }
    painter->setBrush(targetColor);
    painter->drawPolygon(m_upperLeft, Qt::OddEvenFill);
    painter->setBrush(measuredFirst ? measuredFirst->displayRGB(-1) : QColor(Qt::white));
    painter->drawPolygon(m_lowerRight, Qt::OddEvenFill);
}

void PatchControlItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_patch)
        m_patch->triggerPatchViewerDialog();
    event->accept();
}
