/*
 * Checks SpectralCurvePlot through what Qwt reports about it: attached items, axis scale
 * divisions, pens and curve styles. Each test makes the one shared application first, since a
 * widget cannot exist without it, then builds its own plot and calls initPlot() before anything
 * else is asked of it. The last test also saves a picture for a person to judge.
 */
#include <gtest/gtest.h>

#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <cmath>

#include "SpectralCurvePlot.h"
#include "UiTestSupport.h"

namespace {

// Brings the axes up to date first, because the scale division still holds the old ticks after a
// changed maximum. Fewer than two major ticks give 0, so the caller's comparison fails instead of
// reading past the list.
double majorStep(SpectralCurvePlot& plot, int axis)
{
    plot.updateAxes();
    const QList<double> ticks = plot.axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick);
    return ticks.size() > 1 ? ticks[1] - ticks[0] : 0;
}

// One smooth wave of 36 values: the angle ends at 35 / 6 = 5.83, just short of a full turn.
// spectrum(0.5, 0.2) therefore stays between 0.3 and 0.7.
QVector<double> spectrum(double base, double slope)
{
    QVector<double> v(36);
    for (int i = 0; i < 36; ++i)
        v[i] = base + slope * std::sin(i / 6.0);
    return v;
}

// Counts what is attached to the plot itself, so an item the class has forgotten but left attached
// still shows up.
int plotItems(SpectralCurvePlot& plot, int rtti)
{
    return plot.itemList(rtti).size();
}

TEST(SpectralCurvePlotTest, CurveColoursFollowTheirNamesOrThePalette)
{
    UiTest::ensureApplication();
    SpectralCurvePlot plot;
    plot.initPlot(0, true);
    const QVector<double> v = spectrum(0.5, 0.2);
    EXPECT_EQ(plot.addSpectralCurve(v, QStringLiteral("patch M2"))->pen().color(), QColor(Qt::green));
    EXPECT_EQ(plot.addSpectralCurve(v, QStringLiteral("M0"))->pen().color(), QColor(Qt::red));
    EXPECT_EQ(plot.addSpectralCurve(v, QStringLiteral("M1 a"))->pen().color(), QColor(Qt::magenta));
    // The first curve without a name is blue, not white, because the three named curves before it
    // have used up palette places.
    EXPECT_EQ(plot.addSpectralCurve(v, QString())->pen().color(), QColor(Qt::blue));
    for (int i = 4; i < 16; ++i)
        plot.addSpectralCurve(v, QString());
    // Sixteen curves are on the plot by now; the seventeenth starts the palette again at white.
    EXPECT_EQ(plot.addSpectralCurve(v, QString())->pen().color(), QColor(Qt::white));
    EXPECT_EQ(plot.curves().size(), 17);
    EXPECT_EQ(plot.curves().first()->pen().width(), 2);

    plot.clearCurves();
    EXPECT_TRUE(plot.curves().isEmpty());
    EXPECT_EQ(plotItems(plot, QwtPlotItem::Rtti_PlotCurve), 0);
    // Clearing an empty plot must do no harm, and the palette must begin again at its first
    // colour.
    plot.clearCurves();
    EXPECT_EQ(plot.addSpectralCurve(v, QString())->pen().color(), QColor(Qt::white));
}

TEST(SpectralCurvePlotTest, AxesStepsAndCurveStylesPerKind)
{
    UiTest::ensureApplication();
    SpectralCurvePlot plot;
    plot.initPlot(0, true);
    EXPECT_TRUE(plot.axisEnabled(QwtPlot::yLeft));
    EXPECT_FALSE(plot.axisEnabled(QwtPlot::yRight));
    plot.updateAxes();
    EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 1.2);
    EXPECT_NEAR(majorStep(plot, QwtPlot::yLeft), 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 380);
    EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), 730);
    EXPECT_NEAR(majorStep(plot, QwtPlot::xBottom), 100, 1e-9);
    EXPECT_DOUBLE_EQ(plot.axisWidget(QwtPlot::yLeft)->scaleDraw()->labelRotation(), -90.0);
    EXPECT_EQ(plot.addSpectralCurve(spectrum(0.5, 0.1), QString())->style(), QwtPlotCurve::Lines);
    EXPECT_TRUE(plot.curves().first()->testCurveAttribute(QwtPlotCurve::Fitted));

    // Each pair is a maximum and the major step expected for it. The step moves to the next
    // coarser value just past a limit: 100 gives 10, while 100.5 gives 20. The axis must still end
    // exactly at the maximum, even where that is no multiple of the step.
    const struct {
        double maximum, step;
    } steps[] = { { 100, 10 }, { 100.5, 20 }, { 2, 0.2 }, { 2.5, 0.5 }, { 30, 5 }, { 12, 2 }, { 6, 1 } };
    for (const auto& s : steps) {
        plot.setMaximumValue(s.maximum);
        EXPECT_NEAR(majorStep(plot, QwtPlot::yLeft), s.step, 1e-9) << s.maximum;
        EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), s.maximum);
    }

    for (int kind : { 1, 2 }) {
        plot.initPlot(kind, false);
        EXPECT_FALSE(plot.axisEnabled(QwtPlot::yLeft));
        EXPECT_TRUE(plot.curves().isEmpty());
        EXPECT_EQ(plot.addSpectralCurve(spectrum(50, 20), QString())->style(), QwtPlotCurve::Steps);
        // A repeated initPlot leaves one grid and only the new curve.
        EXPECT_EQ(plotItems(plot, QwtPlotItem::Rtti_PlotGrid), 1);
        EXPECT_EQ(plotItems(plot, QwtPlotItem::Rtti_PlotCurve), 1);
    }
}

TEST(SpectralCurvePlotTest, UltravioletIndicatorIsMadeOnceAndRemovedOnce)
{
    UiTest::ensureApplication();
    SpectralCurvePlot plot;
    plot.initPlot(0, true);
    for (int i = 0; i < 3; ++i)
        plot.setUvIndicatorShown(true);
    EXPECT_EQ(plotItems(plot, QwtPlotItem::Rtti_PlotMarker), 1);
    // No spectrum was added, so this one curve belongs to the indicator, which is made of a marker
    // and a curve.
    EXPECT_EQ(plotItems(plot, QwtPlotItem::Rtti_PlotCurve), 1);
    EXPECT_TRUE(plot.uvIndicatorShown());
    plot.setUvIndicatorShown(false);
    plot.setUvIndicatorShown(false);
    EXPECT_EQ(plotItems(plot, QwtPlotItem::Rtti_PlotMarker), 0);
    EXPECT_EQ(plotItems(plot, QwtPlotItem::Rtti_PlotCurve), 0);
}

TEST(SpectralCurvePlotTest, ThreeMeasuredSpectraAreSavedForAPerson)
{
    UiTest::ensureApplication();
    SpectralCurvePlot plot;
    plot.gradient = true;
    plot.initPlot(0, true);
    plot.resize(640, 400);
    plot.addSpectralCurve(spectrum(0.2, 0.1), QStringLiteral("M0"));
    plot.addSpectralCurve(spectrum(0.5, 0.2), QStringLiteral("M1"));
    plot.addSpectralCurve(spectrum(0.8, 0.15), QStringLiteral("M2"));
    plot.replot();
    const QImage image = plot.grab().toImage();
    // grab() gives device pixels, so this size expects a pixel ratio of 1.
    EXPECT_EQ(image.size(), QSize(640, 400));
    EXPECT_TRUE(UiTest::saveArtifact(image, QStringLiteral("SpectralCurvePlot-three-spectra.png")));
}

} // namespace
