/*
 * Draws patches as selectable squares in a graphics scene. Each sample asks its patch for the
 * target and measured colours at every paint, so a new colorMode or dimmed state shows with the
 * next repaint. A mouse press goes through the scene, which emits a copy of the patch, while a
 * double click opens the patch's own viewer. The view emits sgRedraw on each resize.
 */
#include "ColorChart.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ColorValue.h"
#include "FirstMeasuredValue.h"
#include "MeasuredColorValue.h"

ColorSample::ColorSample(ZVCT::Patch& patch, int size)
    : m_patch(patch)
    , m_size(size)
    , m_pen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
{
    m_patch.createAllRGB();
    setFlags(ItemIsSelectable | ItemIsFocusable);
    setCursor(Qt::ArrowCursor);
}

// The margin of 5 on each side holds half the outline, which is centred on the edge: size 40 gives
// -5 to 45. A pen wider than 10 would paint outside this rectangle and could leave traces.
QRectF ColorSample::boundingRect() const
{
    return QRectF(-5, -5, m_size + 10, m_size + 10);
}

// Neither pen setter asks for a repaint; the caller has to update the sample.
void ColorSample::setPenWidth(double width)
{
    m_penWidth = width;
    m_pen.setWidth(int(width));
}

void ColorSample::setPenColor(const QColor& color)
{
    m_pen.setColor(color);
}

void ColorSample::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setOpacity(dimmed && !present ? 0.1 : 1.0);
    QColor a = Qt::white;
    QColor b = Qt::white;
    bool split = false;
    ZVCT::ColorValue* target = nullptr;
    const bool hasTarget = m_patch.targetColor(target) && target;
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* first = nullptr;
    // The order of the tests matters: measured is used only once it is known to be set, and a true
    // result guarantees that first can be used below.
    const bool hasMeasured
        = ZVCT::firstColorValueInSpaces(m_patch, ZVCT::ColorValue::printAndDisplayMeasurementColorSpaces(), &measured)
        && measured && measured->colorValueByIndex(0, first) && first;
    // Mode 0 splits the square only when there is a measurement. A colour that is missing, or an
    // unknown mode, leaves white.
    switch (colorMode) {
    case 0:
        if (hasTarget)
            a = target->displayRGB(-1);
        if (hasMeasured) {
            b = first->displayRGB(-1);
            split = true;
        }
        break;
    case 1:
        if (hasTarget)
            a = target->displayRGB(-1);
        break;
    case 2:
        if (hasMeasured)
            a = first->displayRGB(-1);
        else if (hasTarget)
            a = target->displayRGB(-1);
        break;
    default:
        break;
    }
    painter->setPen(m_pen);
    const qreal s = m_size;
    if (split) {
        painter->setBrush(a);
        // Upper left triangle for the target; the one below takes the lower right for the
        // measurement.
        painter->drawPolygon(QPolygonF({ QPointF(0, 0), QPointF(0, s), QPointF(s, 0) }), Qt::OddEvenFill);
        painter->setBrush(b);
        painter->drawPolygon(QPolygonF({ QPointF(0, s), QPointF(s, 0), QPointF(s, s) }), Qt::OddEvenFill);
    } else {
        painter->setBrush(a);
        // With Qt::RelativeSize the 10 is a percentage of half the side, so the corners grow with
        // the sample: size 40 gives a radius of 2.
        if (m_rounded)
            painter->drawRoundedRect(QRectF(0, 0, s, s), 10, 10, Qt::RelativeSize);
        else
            painter->drawRect(QRectF(0, 0, s, s));
    }
}

void ColorSample::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    m_patch.triggerPatchViewerDialog();
    event->accept();
}

// A focused sample accepts each key, so ColorChartView::keyPressEvent() starts no rubber band from
// it.
void ColorSample::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

void ColorChart::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (auto* sample = dynamic_cast<ColorSample*>(itemAt(event->scenePos(), QTransform()))) {
        ZVCT::Patch copy(sample->patch());
        emit sgShowPatch(copy);
    }
    // The base class still has to see the press, as it does the selecting and focusing.
    QGraphicsScene::mousePressEvent(event);
}

ColorChartView::ColorChartView(QWidget* parent)
    : QGraphicsView(parent)
{
    // A sample is selected only when the band encloses its whole bounding rectangle, margin
    // included.
    setRubberBandSelectionMode(Qt::ContainsItemBoundingRect);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
}

void ColorChartView::resizeEvent(QResizeEvent*)
{
    emit sgRedraw();
}

void ColorChartView::keyPressEvent(QKeyEvent* event)
{
    QGraphicsView::keyPressEvent(event);
    if (!event->isAccepted() && (event->modifiers() & Qt::ShiftModifier)) {
        setDragMode(QGraphicsView::RubberBandDrag);
        viewport()->setCursor(Qt::CrossCursor);
    }
}

// Empty on purpose of effect: neither the view's nor the scene's background brush is painted.
void ColorChartView::drawBackground(QPainter*, const QRectF&) { }
