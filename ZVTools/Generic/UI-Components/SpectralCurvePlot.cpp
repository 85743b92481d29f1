/*
 * Draws spectra of 36 samples as Qwt curves. initPlot() comes first, because the kind it stores
 * decides how addSpectralCurve() draws and which axes setMaximumValue() scales; it also reads the
 * gradient flag, which has to be set before. Curves are attached to the hidden right axis, while
 * the labels stand on the left one.
 */
#include "SpectralCurvePlot.h"

#include <qwt_color_map.h>
#include <qwt_curve_fitter.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

namespace {

const int kSamples = 36;

QColor paletteColor(int index)
{
    static const Qt::GlobalColor palette[16]
        = { Qt::white, Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::lightGray, Qt::darkRed,
              Qt::darkGreen, Qt::darkBlue, Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow, Qt::darkGray, Qt::gray };
    // Wraps round after 16 colours: index 17 gives red again.
    return palette[index % 16];
}

} // namespace

SpectralCurvePlot::SpectralCurvePlot(QWidget* parent)
    : QwtPlot(parent)
{
}

SpectralCurvePlot::~SpectralCurvePlot()
{
    // Runs while the plot is still whole. The grid stays attached and goes with QwtPlot's own item
    // cleanup.
    clearCurves();
    setUvIndicatorShown(false);
}

void SpectralCurvePlot::initPlot(int kind, bool showLeftAxis)
{
    // A second call starts afresh: the earlier curves and grid would stay out of clearCurves' reach.
    clearCurves();
    if (m_grid) {
        m_grid->detach();
        delete m_grid;
        m_grid = nullptr;
    }
    m_kind = kind;
    // Held off until the end of the setup, so that the steps between do not trigger replots of a
    // half-built plot.
    setAutoReplot(false);
    setCanvasBackground(Qt::black);
    canvas()->setCursor(Qt::ArrowCursor);
    if (gradient)
        canvas()->setStyleSheet(
            QStringLiteral("background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 black, stop: 0.3 blue, "
                           "stop: 0.4 green, stop: 0.6 yellow, stop: 0.75 red, stop: 1.0 black);"));

    m_grid = new QwtPlotGrid;
    m_grid->enableXMin(true);
    m_grid->setMajorPen(QPen(Qt::darkGray, 0, Qt::DotLine));
    m_grid->setMinorPen(QPen(Qt::lightGray, 0, Qt::DotLine));
    m_grid->attach(this);

    enableAxis(QwtPlot::yLeft, showLeftAxis);
    enableAxis(QwtPlot::yRight, false);
    setAxisLabelRotation(QwtPlot::yLeft, -90.0);
    setAxisLabelAlignment(QwtPlot::yLeft, Qt::AlignHCenter | Qt::AlignVCenter);
    if (kind == 1 || kind == 2) {
        setAxisScaleEngine(QwtPlot::xBottom, new QwtLinearScaleEngine(10));
        setAxisScale(QwtPlot::xBottom, 380, 730, 100);
    } else {
        setAxisScale(QwtPlot::yLeft, 0, 1.2, 0.2);
        // Same range as the left axis: curves are scaled by this hidden axis but read off the left
        // one's labels.
        setAxisScale(QwtPlot::yRight, 0, 1.2, 0.2);
        setAxisScale(QwtPlot::xBottom, 380, 730, 100);
        if (gradient)
            setColorBar(1.2);
    }
    setContextMenuPolicy(Qt::NoContextMenu);
    setAutoReplot(true);
}

void SpectralCurvePlot::setColorBar(double maximum)
{
    QwtScaleWidget* axis = axisWidget(QwtPlot::yLeft);
    axis->setColorBarEnabled(true);
    axis->setColorMap(QwtInterval(0, maximum), new QwtLinearColorMap(Qt::black, Qt::white));
}

void SpectralCurvePlot::setMaximumValue(double maximum)
{
    // The step grows with the range to keep the ticks few: 1.2 gives 0.2, 30 gives 5 and 120 gives
    // 20, six steps in each case. A limit itself still takes the smaller step, so 100 gives 10.
    double step = 0.2;
    if (maximum > 100)
        step = 20;
    else if (maximum > 50)
        step = 10;
    else if (maximum > 25)
        step = 5;
    else if (maximum > 10)
        step = 2;
    else if (maximum > 5)
        step = 1;
    else if (maximum > 2)
        step = 0.5;
    setAxisScale(QwtPlot::yLeft, 0, maximum, step);
    if (m_kind != 1 && m_kind != 2) {
        setAxisScale(QwtPlot::yRight, 0, maximum, step);
        // Keeps the colour bar in line with the new range; it shows where setColorBar() has
        // enabled it.
        axisWidget(QwtPlot::yLeft)->setColorMap(QwtInterval(0, maximum), new QwtLinearColorMap(Qt::black, Qt::white));
    }
}

SpectralCurve* SpectralCurvePlot::addSpectralCurve(const QVector<double>& values, const QString& name)
{
    QColor color;
    // The first match wins, so a name with both M0 and M1 is red. Other names take the colour at
    // the current number of curves: a third curve is green.
    if (name.contains(QStringLiteral("M0")))
        color = Qt::red;
    else if (name.contains(QStringLiteral("M1")))
        color = Qt::magenta;
    else if (name.contains(QStringLiteral("M2")))
        color = Qt::green;
    else
        color = paletteColor(m_curves.size());
    auto* curve = new SpectralCurve(name);
    curve->setPen(QPen(color, 2));
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    curve->setYAxis(QwtPlot::yRight);
    if (m_kind == 1 || m_kind == 2) {
        curve->setStyle(QwtPlotCurve::Steps);
    } else {
        curve->setStyle(QwtPlotCurve::Lines);
        curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
        auto* fitter = new QwtSplineCurveFitter;
        fitter->setFitMode(QwtSplineCurveFitter::Auto);
        curve->setCurveFitter(fitter);
    }
    QVector<double> x(kSamples);
    for (int i = 0; i < kSamples; ++i)
        x[i] = 380 + 10 * i;
    QVector<double> y = values;
    // x runs from 380 to 730 in 36 points. y is brought to the same length, short input filled up
    // with zeros and long input cut.
    y.resize(kSamples);
    curve->attach(this);
    curve->setSamples(x, y);
    curve->setVisible(true);
    m_curves.append(curve);
    replot();
    // Still owned by the plot: the pointer is dead after clearCurves() or a further initPlot().
    return curve;
}

void SpectralCurvePlot::clearCurves()
{
    if (m_curves.isEmpty())
        return;
    for (SpectralCurve* curve : m_curves) {
        curve->detach();
        delete curve;
    }
    m_curves.clear();
    replot();
}

void SpectralCurvePlot::setUvIndicatorShown(bool shown)
{
    // Marker and curve are created and deleted as a pair, so testing the marker stands for both,
    // and repeating a call with the same value does nothing. clearCurves() leaves them alone.
    if (shown && !m_uvMarker) {
        m_uvMarker = new QwtPlotMarker;
        m_uvMarker->setLineStyle(QwtPlotMarker::HLine);
        m_uvMarker->setLinePen(QPen(Qt::magenta, 0, Qt::DashDotLine));
        m_uvMarker->setSymbol(new QwtSymbol(QwtSymbol::Diamond, QBrush(Qt::magenta), QPen(Qt::magenta), QSize(10, 10)));
        m_uvMarker->attach(this);
        m_uvCurve = new QwtPlotCurve(QStringLiteral("UV ON"));
        m_uvCurve->setSymbol(new QwtSymbol(QwtSymbol::Diamond, QBrush(Qt::magenta), QPen(Qt::magenta), QSize(5, 5)));
        m_uvCurve->attach(this);
        replot();
    } else if (!shown && m_uvMarker) {
        m_uvMarker->detach();
        delete m_uvMarker;
        m_uvMarker = nullptr;
        m_uvCurve->detach();
        delete m_uvCurve;
        m_uvCurve = nullptr;
        replot();
    }
}
