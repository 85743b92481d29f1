/*
 * Draws a red, a green and a blue curve over axes from 0 to 256 in a plot that keeps itself
 * square. setupPlot has to run before the curve setters, because it creates the curves they fill.
 * The setters all go through setCurve, which replaces the points and redraws once.
 */
#include "LutsPlot.h"

#include <QPen>
#include <QResizeEvent>
#include <QVector>

#include <qwt_color_map.h>
#include <qwt_curve_fitter.h>
#include <qwt_interval.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

namespace {

// The curve is returned unattached, and the caller attaches it. Qwt uses the fitter only when the
// Fitted attribute is set, so the other curves join their points with straight lines.
QwtPlotCurve* makeCurve(const char* name, const QColor& color, bool fitted)
{
    auto* curve = new QwtPlotCurve(QString::fromLatin1(name));
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    curve->setPen(QPen(color));
    curve->setYAxis(QwtPlot::yRight);
    auto* fitter = new QwtSplineCurveFitter();
    fitter->setFitMode(QwtSplineCurveFitter::ParametricSpline);
    curve->setCurveFitter(fitter);
    if (fitted) {
        curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    } else {
        // An invisible marker per point: the curve runs through its points unsmoothed.
        curve->setSymbol(new QwtSymbol(QwtSymbol::Rect, QBrush(Qt::transparent), QPen(Qt::transparent), QSize(8, 8)));
    }
    return curve;
}

} // namespace

LutsPlot::LutsPlot(QWidget* parent)
    : QwtPlot(parent)
{
    setEnabled(true);
    setObjectName(QStringLiteral("_LutsPlot"));
}

LutsPlot::~LutsPlot()
{
    // Detached first, so the base's deletion of its items does not run into them twice.
    for (QwtPlotCurve* curve : { m_red, m_green, m_blue }) {
        if (curve) {
            curve->detach();
            delete curve;
        }
    }
}

void LutsPlot::setupPlot()
{
    setAutoReplot(false);
    canvas()->setStyleSheet(QStringLiteral("background-color: black;"));
    canvas()->setCursor(Qt::ArrowCursor);

    auto* grid = new QwtPlotGrid();
    grid->enableXMin(true);
    grid->setMajorPen(QPen(QBrush(Qt::lightGray), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    grid->attach(this);

    enableAxis(QwtPlot::yLeft);
    // The curves are tied to the right axis, so the left one needs the same range for its ticks to
    // fit them. A step of 32 divides 0 to 256 into eight parts.
    for (int axis : { QwtPlot::yRight, QwtPlot::yLeft, QwtPlot::xBottom })
        setAxisScale(axis, 0, 256, 32);
    setAxisScaleEngine(QwtPlot::xBottom, new QwtLinearScaleEngine(10));

    m_red = makeCurve("CurveR", Qt::red, true);
    m_red->attach(this);
    m_green = makeCurve("CurveG", Qt::green, false);
    m_green->attach(this);
    m_blue = makeCurve("CurveB", Qt::blue, false);
    m_blue->attach(this);

    setColorBars(Qt::black);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAutoReplot(true);
}

// The bars run from black at 0 to the given colour at 256; black, as setupPlot passes, gives plain
// black bars. Each axis gets its own map because the scale widget owns and deletes it.
void LutsPlot::setColorBars(const QColor& color)
{
    for (int axis : { QwtPlot::yLeft, QwtPlot::xBottom }) {
        QwtScaleWidget* scale = axisWidget(axis);
        scale->setColorBarEnabled(true);
        scale->setColorMap(QwtInterval(0, 256, QwtInterval::IncludeBorders),
            new QwtLinearColorMap(Qt::black, color, QwtColorMap::RGB));
    }
}

// The points are copied, so the arrays need to last only for the call, but each must hold count
// values. A null array or a count of zero or less empties the curve. Automatic redrawing is
// suspended and then restored as found, and the closing replot draws even if it was off.
void LutsPlot::setCurve(QwtPlotCurve* curve, const double* x, const double* y, int count)
{
    if (!curve)
        return;
    const bool autoReplotWasOn = autoReplot();
    setAutoReplot(false);
    QVector<QPointF> points;
    if (count > 0 && x && y) {
        points.reserve(count);
        for (int i = 0; i < count; ++i)
            points.append(QPointF(x[i], y[i]));
    }
    curve->setSamples(points);
    setAutoReplot(autoReplotWasOn);
    replot();
}

void LutsPlot::setRedCurve(const double* x, const double* y, int count)
{
    setCurve(m_red, x, y, count);
}

void LutsPlot::setGreenCurve(const double* x, const double* y, int count)
{
    setCurve(m_green, x, y, count);
}

void LutsPlot::setBlueCurve(const double* x, const double* y, int count)
{
    setCurve(m_blue, x, y, count);
}

// The shorter side sets the square: 400 x 300 becomes 300 x 300 with ticks every 32, while 240 x
// 300 becomes 240 x 240 with ticks at 0, 64, 128, 192 and 256. The resize here can raise a further
// event, which already has equal sides and so asks for no new size.
void LutsPlot::resizeEvent(QResizeEvent* event)
{
    const int side = qMin(event->size().width(), event->size().height());
    setAxisScale(QwtPlot::xBottom, 0, 256, side < 250 ? 64 : 32);
    resize(side, side);
    QwtPlot::resizeEvent(event);
}
