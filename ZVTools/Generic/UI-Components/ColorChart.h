// The colour chart of the chart-measuring and patch-set pages: a scene of ColorSamples, each a
// patch drawn whole or split into its target and measured colour, and its view.
#ifndef VELQUOR_COLORCHART_H
#define VELQUOR_COLORCHART_H

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPen>

#include "Patch.h"

class ColorSample : public QGraphicsItem {
public:
    // Keeps a deep copy of the patch, its display colours filled.
    ColorSample(ZVCT::Patch& patch, int size);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The pen takes the integer part of the width.
    void setPenWidth(double width);
    double penWidth() const { return m_penWidth; }
    void setPenColor(const QColor& color);
    void setRounded(bool rounded) { m_rounded = rounded; }
    const QPen& pen() const { return m_pen; }
    ZVCT::Patch& patch() { return m_patch; }

    // 0 target and measured split, 1 the target only, 2 the measured colour (else the target).
    int colorMode = 0;
    // A dimmed sample is painted faint unless it is marked present.
    bool dimmed = false;
    bool present = false;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ZVCT::Patch m_patch;
    int m_size;
    QPen m_pen;
    double m_penWidth = 5;
    bool m_rounded = true;
};

class ColorChart : public QGraphicsScene {
    Q_OBJECT
public:
    using QGraphicsScene::QGraphicsScene;

signals:
    // The patch is a temporary copy, valid during the call.
    void sgShowPatch(ZVCT::Patch& patch);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
};

class ColorChartView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ColorChartView(QWidget* parent = nullptr);

signals:
    void sgRedraw();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
};

#endif
