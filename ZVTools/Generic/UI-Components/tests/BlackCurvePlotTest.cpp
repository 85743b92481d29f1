// The black curve plot and its picker offscreen on a 300 x 300 plot: picking by distance, adding,
// and the drag rules of the first, second, last and middle points, in whole percent.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <algorithm>
#include <vector>

#include "BlackCurvePicker.h"
#include "BlackCurvePlot.h"
#include "UiTestSupport.h"

namespace {

class BlackCurvePlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiTest::ensureApplication();
        plot = new BlackCurvePlot;
        picker = new BlackCurvePicker(plot);
        plot->setupPlot();
        plot->resize(300, 300);
        plot->show();
        QCoreApplication::processEvents();
        plot->replot();
        setPoints({ 0, 20, 40, 60, 80, 100 }, { 0, 0, 20, 40, 60, 90 }, true);
    }
    void TearDown() override { delete plot; }

    // Snapped points lie on whole pixels, so that distances in pixels are exact.
    void setPoints(const std::vector<double>& tones, const std::vector<double>& amounts, bool snap)
    {
        std::vector<double> x, y;
        for (size_t i = 0; i < tones.size(); ++i) {
            x.push_back(snap ? plot->invTransform(QwtPlot::xBottom, qRound(plot->transform(QwtPlot::xBottom, tones[i])))
                             : tones[i]);
            y.push_back(snap ? plot->invTransform(QwtPlot::yRight, qRound(plot->transform(QwtPlot::yRight, amounts[i])))
                             : amounts[i]);
        }
        plot->setPointSamples(x.data(), y.data(), int(x.size()));
    }
    QPoint pixelOf(int index) const
    {
        const QPointF p = plot->_pointCurve->sample(size_t(index));
        return QPoint(
            qRound(plot->transform(QwtPlot::xBottom, p.x())), qRound(plot->transform(QwtPlot::yRight, p.y())));
    }
    QPoint pixelAt(double tone, double amount) const
    {
        return QPoint(
            qRound(plot->transform(QwtPlot::xBottom, tone)), qRound(plot->transform(QwtPlot::yRight, amount)));
    }
    void press(const QPoint& pos)
    {
        QMouseEvent e(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plot->canvas(), &e);
        QMouseEvent r(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plot->canvas(), &r);
    }
    void drag(const QPoint& pos)
    {
        QMouseEvent e(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plot->canvas(), &e);
    }
    // The changes of one drag as "index:x,y".
    QStringList changes(QSignalSpy& spy) const
    {
        QStringList out;
        for (const QList<QVariant>& args : spy)
            out << QStringLiteral("%1:%2,%3").arg(args.at(0).toInt()).arg(args.at(1).toInt()).arg(args.at(2).toInt());
        return out;
    }

    BlackCurvePlot* plot = nullptr;
    BlackCurvePicker* picker = nullptr;
};

} // namespace

TEST_F(BlackCurvePlotTest, APressPicksWithinTenPixelsAndAsksForAPointBeyond)
{
    QSignalSpy added(picker, &BlackCurvePicker::sgAddPoint);
    QSignalSpy custom(picker, &BlackCurvePicker::sgSwitch2CustomMode);
    press(pixelOf(3) + QPoint(0, 9));
    EXPECT_EQ(picker->selectedPoint(), 3);
    EXPECT_EQ(plot->_selectedPoint, 3);
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(custom.count(), 1);

    const QPoint away = pixelOf(3) + QPoint(0, 10);
    press(away);
    EXPECT_EQ(picker->selectedPoint(), -1);
    EXPECT_EQ(plot->_selectedPoint, -1);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toInt(), int(plot->invTransform(QwtPlot::xBottom, away.x())));
    EXPECT_EQ(added.at(0).at(1).toInt(), int(plot->invTransform(QwtPlot::yRight, away.y())));

    // The second and the last point are picked without switching to the custom curve.
    struct Row {
        int index;
        int switches;
    };
    for (const Row& r : { Row { 1, 0 }, Row { 5, 0 }, Row { 2, 1 } }) {
        SCOPED_TRACE(r.index);
        custom.clear();
        press(pixelOf(r.index));
        EXPECT_EQ(picker->selectedPoint(), r.index);
        EXPECT_EQ(custom.count(), r.switches);
    }

    // Twelve points leave no room for another.
    std::vector<double> tones, amounts;
    for (int i = 0; i < 12; ++i) {
        tones.push_back(i * 9.0);
        amounts.push_back(i * 8.0);
    }
    setPoints(tones, amounts, true);
    added.clear();
    press(pixelAt(95, 5));
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(picker->selectedPoint(), -1);

    // Delete with nothing picked still asks, for index -1.
    QSignalSpy removed(plot, &BlackCurvePlot::sgRemovePoint);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &del);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), -1);
}

TEST_F(BlackCurvePlotTest, DraggingKeepsEachPointInItsPlace)
{
    struct Row {
        const char* what;
        int index;
        double tone;
        double amount;
        QStringList expected;
    };
    // Points: (0,0) (20,0) (40,20) (60,40) (80,60) (100,90). "Px" and "Py" stand for the
    // pointer's own tone and amount in whole percent.
    const Row rows[] = {
        { "first point", 0, 50, 50, {} },
        { "second point across, K 0", 1, 30, 50, { "1:Px,0" } },
        { "last point up and down, tone 100", 5, 50, 70, { "5:100,Py" } },
        { "middle point stops on its left neighbour", 3, 10, 30, { "3:40,Py" } },
        { "middle point stops 1 before its right one", 3, 95, 50, { "3:79,Py" } },
        { "middle point 1 below its right neighbour", 3, 70, 75, { "3:Px,59" } },
        { "down below its left points", 4, 70, 10, { "3:60,Py", "2:40,Py", "4:Px,Py" } },
        { "below the canvas", 3, 50, -40, { "2:40,0", "3:Px,0" } },
        { "above the canvas", 5, 100, 160, { "5:100,100" } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        setPoints({ 0, 20, 40, 60, 80, 100 }, { 0, 0, 20, 40, 60, 90 }, false);
        press(pixelOf(r.index));
        ASSERT_EQ(picker->selectedPoint(), r.index);
        QSignalSpy changed(picker, &BlackCurvePicker::sgPointChanged);
        QPoint target = pixelAt(r.tone, std::min(100.0, std::max(0.0, r.amount)));
        if (r.amount < 0)
            target.setY(plot->canvas()->height() + 40);
        if (r.amount > 100)
            target.setY(-40);
        drag(target);
        const int px = int(plot->invTransform(QwtPlot::xBottom, target.x()));
        const int py = int(plot->invTransform(QwtPlot::yRight, target.y()));
        QStringList expected;
        for (QString e : r.expected)
            expected << e.replace(QLatin1String("Px"), QString::number(px))
                            .replace(QLatin1String("Py"), QString::number(py));
        EXPECT_EQ(changes(changed), expected);
        for (const QList<QVariant>& args : changed) {
            EXPECT_GE(args.at(2).toInt(), 0);
            EXPECT_LE(args.at(2).toInt(), 100);
        }
    }
}

TEST_F(BlackCurvePlotTest, CurvesTakeTheirSamplesAndThePlotIsPictured)
{
    std::vector<double> x(200), y(200);
    for (int k = 0; k < 200; ++k) {
        y[size_t(k)] = k / 2;
        x[size_t(k)] = std::max(0.0, (k / 2 - 30) * 100.0 / 70.0);
    }
    plot->setCurveSamples(y.data(), x.data(), 200);
    EXPECT_EQ(plot->_splineCurve->dataSize(), 200u);
    plot->setCurveColors(Qt::black, Qt::white);
    plot->setYAxisTitle(QStringLiteral("K%"));
    plot->replot();
    EXPECT_TRUE(UiTest::saveArtifact(plot->grab().toImage(), QStringLiteral("black-curve-plot.png")));
    plot->setCurveSamples(nullptr, nullptr, 0);
    EXPECT_EQ(plot->_splineCurve->dataSize(), 0u);
}
