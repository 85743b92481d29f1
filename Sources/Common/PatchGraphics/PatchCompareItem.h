// One row of the data-analysis comparison: the patch of data set A as the lower-right triangle and
// that of data set B as the upper-left one, with a frame while hovered and one when annotated.
#ifndef VELQUOR_PATCHCOMPAREITEM_H
#define VELQUOR_PATCHCOMPAREITEM_H

#include <QColor>
#include <QGraphicsItem>
#include <QPolygonF>

class DataAnalysisModel;
class MeasurementDetailModel;

class PatchCompareItem : public QGraphicsItem {
public:
    PatchCompareItem(int width, int height);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Neither model is owned. Also item data 2 (the model) and 3 (the row), which the scene's
    // hover signal reads.
    void setModelRow(MeasurementDetailModel* model, DataAnalysisModel* dataModel, int row);
    MeasurementDetailModel* model() const { return m_model; }
    DataAnalysisModel* dataModel() const { return m_dataModel; }
    int row() const { return m_row; }

    bool isAnnotated() const { return m_annotated; }
    void setAnnotated(bool on) { m_annotated = on; }
    QColor annotationColor() const { return m_annotationColor; }
    void setAnnotationColor(const QColor& colour) { m_annotationColor = colour; }
    bool isHovered() const { return m_hovered; }

    // The corners of the last paint, and the two frames (centred squares of 0.81 and 0.93 of the width).
    const QPolygonF& triangleA() const { return m_triangleA; }
    const QPolygonF& triangleB() const { return m_triangleB; }
    QRectF hoverFrame() const;
    QRectF annotationFrame() const;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QColor dataSetColour(int column, int set, const QVector<int>& spaces) const;

    int m_row = 0;
    int m_width;
    int m_height;
    QPolygonF m_triangleA;
    QPolygonF m_triangleB;
    bool m_annotated = false;
    bool m_hovered = false;
    QColor m_annotationColor;
    MeasurementDetailModel* m_model = nullptr;
    DataAnalysisModel* m_dataModel = nullptr;
};

#endif
