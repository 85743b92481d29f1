/*
 * Checks LutsPlot through its public methods and synthetic resize events: its state before and
 * after setupPlot, the square shape with its tick spacing, and the samples and style of the three
 * curves. The environment below creates the QApplication that widgets need before the first test
 * runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QResizeEvent>
#include <QtMath>

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include "LutsPlot.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps referring to argc and argv after its constructor returns, so they are
        // static.
        static int argc = 1;
        static char name[] = "DisplayLutsPlot_tests";
        static char* argv[] = { name, nullptr };
        if (!QCoreApplication::instance())
            new QApplication(argc, argv); // kept for the rest of the run
    }
};
::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

QList<double> majorTicks(const LutsPlot& plot)
{
    return plot.axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick);
}

TEST(LutsPlotTest, ConstructionNamesThePlotAndLeavesItUnconfigured)
{
    LutsPlot plot;
    EXPECT_EQ(plot.objectName(), QStringLiteral("_LutsPlot"));
    EXPECT_TRUE(plot.isEnabled());
    EXPECT_EQ(plot.redCurve(), nullptr);
    // A curve before the set-up finds nothing to change.
    const double x[] = { 0, 255 };
    plot.setRedCurve(x, x, 2);
}

TEST(LutsPlotTest, StaysSquareAndCoarsensTheInputAxisWhenSmall)
{
    LutsPlot plot;
    plot.setupPlot();
    plot.resize(400, 300);
    // A hidden widget puts off its resize event until it is shown, so the test sends one itself.
    QResizeEvent big(QSize(400, 300), QSize(0, 0));
    QApplication::sendEvent(&plot, &big);
    EXPECT_EQ(plot.size(), QSize(300, 300));
    EXPECT_EQ(majorTicks(plot), (QList<double> { 0, 32, 64, 96, 128, 160, 192, 224, 256 }));

    QResizeEvent small(QSize(249, 400), QSize(300, 300));
    QApplication::sendEvent(&plot, &small);
    EXPECT_EQ(plot.size(), QSize(249, 249));
    EXPECT_EQ(majorTicks(plot), (QList<double> { 0, 64, 128, 192, 256 }));
    // 250 is the smallest side with the fine step: nine ticks, against five at 249.
    QResizeEvent edge(QSize(250, 250), QSize(249, 249));
    QApplication::sendEvent(&plot, &edge);
    EXPECT_EQ(majorTicks(plot).size(), 9);
}

TEST(LutsPlotTest, CurvesTakeTheirSamplesAndOnlyRedIsSmoothed)
{
    LutsPlot plot;
    plot.setupPlot();
    ASSERT_NE(plot.redCurve(), nullptr);
    EXPECT_EQ(plot.redCurve()->title().text(), QStringLiteral("CurveR"));
    EXPECT_EQ(plot.greenCurve()->title().text(), QStringLiteral("CurveG"));
    EXPECT_EQ(plot.blueCurve()->title().text(), QStringLiteral("CurveB"));
    EXPECT_TRUE(plot.redCurve()->testCurveAttribute(QwtPlotCurve::Fitted));
    EXPECT_FALSE(plot.greenCurve()->testCurveAttribute(QwtPlotCurve::Fitted));
    EXPECT_FALSE(plot.blueCurve()->testCurveAttribute(QwtPlotCurve::Fitted));
    // Each curve deletes its own symbol, so the two must not share one.
    EXPECT_NE(plot.greenCurve()->symbol(), plot.blueCurve()->symbol());
    EXPECT_EQ(plot.greenCurve()->symbol()->pen().color().alpha(), 0);

    double x[256], r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i) {
        x[i] = i;
        // Red bends above the diagonal and blue below it, so the saved picture shows three
        // separate lines: at input 128 red is 136, green 128 and blue 119.
        r[i] = qRound(255 * qPow(i / 255.0, 1 / 1.1));
        g[i] = i;
        b[i] = qRound(255 * qPow(i / 255.0, 1.1));
    }
    plot.setRedCurve(x, r, 256);
    plot.setGreenCurve(x, g, 256);
    plot.setBlueCurve(x, b, 256);
    EXPECT_EQ(plot.redCurve()->dataSize(), 256u);
    EXPECT_EQ(plot.blueCurve()->sample(128).y(), b[128]);
    EXPECT_TRUE(plot.autoReplot());

    plot.resize(320, 320);
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    plot.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/luts-plot.png"));

    // A count of zero empties the curve, although the pointers are valid.
    plot.setGreenCurve(x, g, 0);
    EXPECT_EQ(plot.greenCurve()->dataSize(), 0u);
}

} // namespace
