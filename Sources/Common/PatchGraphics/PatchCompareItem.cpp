/*
 * Draws one row of the detail model as a square split along its diagonal, with one data set's
 * colour in each half. setModelRow supplies the models and the row, and paint looks the colours up
 * afresh each time, so nothing is cached that could go stale. Hover and annotation state add
 * frames around the halves.
 */
#include "PatchCompareItem.h"

#include <QPainter>

#include "ColorValue.h"
#include "DataAnalysisModel.h"
#include "FirstMeasuredValue.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailModel.h"
#include "Patch.h"

namespace {
// The same inset serves both axes: a width of 100 and a side of 81 give 9.5, so the square runs
// from 9.5 to 90.5.
QRectF centredSquare(int width, double side)
{
    const double inset = (width - side) / 2.0;
    return QRectF(inset, inset, side, side);
}
} // namespace

PatchCompareItem::PatchCompareItem(int width, int height)
    : m_width(width)
    , m_height(height)
{
    // Graphics items get no hover events by default; without this the two handlers at the end
    // would not run.
    setAcceptHoverEvents(true);
}

QRectF PatchCompareItem::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height);
}

void PatchCompareItem::setModelRow(MeasurementDetailModel* model, DataAnalysisModel* dataModel, int row)
{
    m_model = model;
    m_dataModel = dataModel;
    m_row = row;
    MeasurementDetailModel::registerMetaTypes();
    // Model and row are also stored as item data under keys 2 and 3, where code that holds a plain
    // QGraphicsItem can read them.
    setData(2, QVariant::fromValue(model));
    setData(3, row);
}

QRectF PatchCompareItem::hoverFrame() const
{
    return centredSquare(m_width, 0.81 * m_width);
}

QRectF PatchCompareItem::annotationFrame() const
{
    return centredSquare(m_width, 0.93 * m_width);
}

// The patch of the column shown in the first value of a listed space of its measured value under
// the set's condition (an emissive one by its Lab); white when there is none.
QColor PatchCompareItem::dataSetColour(int column, int set, const QVector<int>& spaces) const
{
    if (!m_model || !m_dataModel)
        return Qt::white;
    ZVCT::Patch* patch = m_model->patchFromIndex(m_model->index(m_row, column));
    if (!patch)
        return Qt::white;
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!patch->measuredColor(m_dataModel->getLabConverter(set).illuminationMode(), measured) || !measured)
        return Qt::white;
    // An emissive reading's spectrum and XYZ are absolute (radiance, cd/m²), no colour to show:
    // its Lab, relative to the display's white, is.
    const QVector<int> wanted = measured->measurementCondition() == eIlluminationEmissive
        ? QVector<int> { kZVColorSpaceLab }
        : spaces;
    ZVCT::ColorValue* value = nullptr;
    if (!ZVCT::firstMeasuredValueInSpaces(*measured, wanted, &value) || !value)
        return Qt::white;
    return value->displayRGB(-1);
}

void PatchCompareItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    // For a width of 100, s is 87 and l is 7.5. Triangle A has its right angle at the upper left
    // (7.5, 7.5), B at the lower right (87, 87), and they share the diagonal.
    const double w = m_width;
    const double s = 0.87 * w;
    const double l = ((w + 2) - s) * 0.5;
    m_triangleA = QPolygonF({ QPointF(l, l), QPointF(l, s), QPointF(s, l) });
    m_triangleB = QPolygonF({ QPointF(l, s), QPointF(s, l), QPointF(s, s) });

    painter->setPen(QPen(Qt::black, 1));
    // Column 0 is read with converter 1 and column 1 with converter 2, so column and set number
    // must change together.
    painter->setBrush(dataSetColour(0, 1, { kZVColorSpaceSpectral, kZVColorSpaceLab }));
    painter->drawPolygon(m_triangleB, Qt::OddEvenFill);
    painter->setBrush(dataSetColour(1, 2, { kZVColorSpaceSpectral, kZVColorSpaceXYZ, kZVColorSpaceLab }));
    painter->drawPolygon(m_triangleA, Qt::OddEvenFill);

    if (m_hovered) {
        painter->setBrush(Qt::NoBrush);
        // For a width of 100 this line covers 7.5 to 9.5 + 2 on the left, while the annotation
        // line covers 2.5 to 4.5, so both stay visible together.
        QPen pen(m_annotated ? m_annotationColor : QColor(Qt::white), 4.0);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->drawRect(hoverFrame());
    }
    if (m_annotated) {
        painter->setBrush(Qt::NoBrush);
        QPen pen(m_annotationColor, 2.0);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->drawRect(annotationFrame());
    }
}

void PatchCompareItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    m_hovered = true;
    // The base handler schedules the repaint, so the flag has to be set and the call kept for the
    // frame to appear.
    QGraphicsItem::hoverEnterEvent(event);
}

void PatchCompareItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    m_hovered = false;
    QGraphicsItem::hoverLeaveEvent(event);
}
