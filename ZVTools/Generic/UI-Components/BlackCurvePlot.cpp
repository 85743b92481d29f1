/*
 * Draws the black curve as a smooth line over a grid, with a second, invisible curve that holds
 * the control points. The constructor creates neither curve; setupPlot() does, and samples set
 * before it are dropped. BlackCurvePicker works on the point curve and keeps _selectedPoint
 * current, which the key handler sends out with sgRemovePoint.
 */
#include "BlackCurvePlot.h"

#include <QKeyEvent>

#include <qwt_color_map.h>
#include <qwt_curve_fitter.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

BlackCurvePlot::BlackCurvePlot(QWidget* parent)
    : QwtPlot(parent)
{
    setEnabled(true);
    setObjectName(QStringLiteral("_blackCurvePlot"));
}

BlackCurvePlot::~BlackCurvePlot() = default;

void BlackCurvePlot::setupPlot()
{
    // Switched off while items are attached, so that the half-built plot is not redrawn at each
    // step.
    setAutoReplot(false);
    canvas()->setStyleSheet(QStringLiteral("background-color: black;"));
    canvas()->setCursor(Qt::ArrowCursor);

    auto* grid = new QwtPlotGrid;
    grid->enableXMin(true);
    QPen gridPen(Qt::lightGray, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    grid->setMajorPen(gridPen);
    grid->attach(this);

    enableAxis(QwtPlot::yLeft, true);
    // The curves are attached to the right axis but the labels stand on the left one, so both need
    // the same scale. The step of 25 puts major ticks at 0, 25, 50, 75 and 100.
    for (int axis : { int(QwtPlot::yRight), int(QwtPlot::yLeft), int(QwtPlot::xBottom) })
        setAxisScale(axis, 0, 100, 25);
    setAxisScaleEngine(QwtPlot::xBottom, new QwtLinearScaleEngine(10));
    setYAxisTitle(tr("K%"));

    _splineCurve = new QwtPlotCurve(QStringLiteral("Spline"));
    _splineCurve->setRenderHint(QwtPlotItem::RenderAntialiased);
    _splineCurve->setPen(QPen(Qt::white, 3));
    _splineCurve->setYAxis(QwtPlot::yRight);
    _splineCurve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    auto* fitter = new QwtSplineCurveFitter;
    fitter->setSplineSize(200);
    fitter->setFitMode(QwtSplineCurveFitter::ParametricSpline);
    _splineCurve->setCurveFitter(fitter);
    _splineCurve->attach(this);

    _pointCurve = new QwtPlotCurve(QStringLiteral("KL-Values"));
    _pointCurve->setRenderHint(QwtPlotItem::RenderAntialiased);
    _pointCurve->setPen(QPen(Qt::transparent));
    _pointCurve->setYAxis(QwtPlot::yRight);
    // Transparent pens hide the points, yet the picker can still find them, since it measures the
    // distance to the samples and not to what is drawn.
    _pointCurve->setSymbol(new QwtSymbol(QwtSymbol::Rect, QBrush(Qt::transparent), QPen(Qt::transparent), QSize(8, 8)));
    _pointCurve->attach(this);

    setCurveColors(Qt::black, Qt::white);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAutoReplot(true);
}

void BlackCurvePlot::setYAxisTitle(const QString& title)
{
    setAxisTitle(QwtPlot::yLeft, title);
}

void BlackCurvePlot::setCurveColors(const QColor& barColor, const QColor& curveColor)
{
    for (int axis : { int(QwtPlot::yLeft), int(QwtPlot::xBottom) }) {
        QwtScaleWidget* widget = axisWidget(axis);
        widget->setColorBarEnabled(true);
        // Each axis gets a map of its own, because the scale widget takes ownership of it and
        // deletes it.
        widget->setColorMap(QwtInterval(0, 100), new QwtLinearColorMap(Qt::white, barColor, QwtColorMap::RGB));
    }
    if (_splineCurve)
        _splineCurve->setPen(QPen(curveColor, 3));
}

// Holds back automatic redrawing so that new samples cause one replot, then restores the caller's
// setting. A count of zero or below empties the curve.
void BlackCurvePlot::setSamples(QwtPlot* plot, QwtPlotCurve* curve, const double* x, const double* y, int count)
{
    if (!curve)
        return;
    const bool autoReplot = plot->autoReplot();
    plot->setAutoReplot(false);
    curve->setSamples(x, y, count > 0 ? count : 0);
    plot->setAutoReplot(autoReplot);
    plot->replot();
}

void BlackCurvePlot::setCurveSamples(const double* x, const double* y, int count)
{
    setSamples(this, _splineCurve, x, y, count);
}

void BlackCurvePlot::setPointSamples(const double* x, const double* y, int count)
{
    setSamples(this, _pointCurve, x, y, count);
}

void BlackCurvePlot::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // The index is -1 if the last press hit no point; the plot removes nothing itself.
        emit sgRemovePoint(_selectedPoint);
        return;
    }
    QWidget::keyPressEvent(event);
}

void BlackCurvePlot::resizeEvent(QResizeEvent* event)
{
    QwtPlot::resizeEvent(event);
}
