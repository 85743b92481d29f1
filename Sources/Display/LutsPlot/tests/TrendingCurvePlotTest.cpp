/*
 * Feeds TrendingCurvePlot with generated stamps and checks the reduced points, both axes, the
 * background stops, the symbols, and how a point is marked and removed. stamp and daily build the
 * input, and the PlotTest fixture gives each test an initialised plot of fixed size. Tests that
 * work with pixel positions call showLaidOut first, because the scale maps depend on the layout.
 * Answers takes the place of the question box, so removal runs without a user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtMath>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>

#include "PromptService.h"
#include "TrendingCurvePlot.h"

namespace {

// Registers itself as the prompt service for as long as it lives, gives one fixed answer and
// records each question. Two of them must not overlap, since the destructor of either resets the
// instance to nullptr.
class Answers : public PromptService {
public:
    explicit Answers(QMessageBox::StandardButton answer)
        : m_answer(answer)
    {
        PromptService::setInstance(this);
    }
    ~Answers() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts.append(text);
        return m_answer;
    }
    QStringList texts;

private:
    QMessageBox::StandardButton m_answer;
};

// Counts days from 1 March 2015, so stamp(31) falls on 1 April. The zero padding matters: the map
// sorts its keys as text, and only padded fields sort by time.
QString stamp(int day, int hour = 12)
{
    const QDate date = QDate(2015, 3, 1).addDays(day);
    return QStringLiteral("%1 %2 %3 - %4:00:00")
        .arg(date.year())
        .arg(date.month(), 2, 10, QChar('0'))
        .arg(date.day(), 2, 10, QChar('0'))
        .arg(hour, 2, 10, QChar('0'));
}

QMap<QString, double> daily(int days, double value = 0.5)
{
    QMap<QString, double> data;
    for (int d = 0; d < days; ++d)
        data.insert(stamp(d), value);
    return data;
}

class PlotTest : public ::testing::Test {
protected:
    PlotTest()
    {
        // A fixed locale keeps texts that use the default locale the same on every machine.
        QLocale::setDefault(QLocale::c());
        plot.initPlot();
        plot.resize(600, 400);
    }

    // Uses the plot's own scale maps, so the expected position follows the current layout and axis
    // range.
    QPointF canvasPoint(int i) const
    {
        return { plot.canvasMap(QwtPlot::xBottom).transform(plot.xValues().at(i)),
            plot.canvasMap(QwtPlot::yLeft).transform(plot.yValues().at(i)) };
    }

    void showLaidOut()
    {
        plot.show();
        plot.replot();
        QApplication::processEvents();
    }

    TrendingCurvePlot plot;
};

TEST_F(PlotTest, ADayGivesOnePointWithItsLastValueAndFirstStamp)
{
    // Three stamps on day 0 must shrink to the 18:00 value under the 9:00 stamp.
    QMap<QString, double> data { { stamp(0, 9), 0.3 }, { stamp(0, 12), 0.6 }, { stamp(0, 18), 0.9 }, { stamp(3), 1.5 },
        { stamp(10), 2.5 } };
    plot.setTrendData(data);
    EXPECT_EQ(plot.xValues(), QVector<double>({ 0, 3, 10 }));
    EXPECT_EQ(plot.yValues(), QVector<double>({ 0.9, 1.5, 2.5 }));
    EXPECT_EQ(plot.dates(), QStringList({ stamp(0, 9), stamp(3), stamp(10) }));
    EXPECT_EQ(plot.curve()->dataSize(), size_t(3));
}

TEST_F(PlotTest, DateAxisSpansTheDaysWithAStepOfATwentieth)
{
    // The step is a twentieth of the span in whole days, at least 1, and pads both ends: 100 days
    // give step 5 and the range -5 to 105. For lastDay 0 both stamps are the same key, so the map
    // holds one entry and the span falls back to 1.
    const struct {
        int lastDay;
        double from, to, step;
    } cases[] = { { 0, -1, 2, 1 }, { 19, -1, 20, 1 }, { 45, -2, 47, 2 }, { 100, -5, 105, 5 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastDay);
        plot.setTrendData({ { stamp(0), 1.0 }, { stamp(c.lastDay), 1.0 } });
        const QwtScaleDiv& div = plot.axisScaleDiv(QwtPlot::xBottom);
        EXPECT_DOUBLE_EQ(div.lowerBound(), c.from);
        EXPECT_DOUBLE_EQ(div.upperBound(), c.to);
        EXPECT_DOUBLE_EQ(plot.axisStepSize(QwtPlot::xBottom), c.step);
    }
}

TEST_F(PlotTest, DateLabelsCountDaysFromTheFirstStamp)
{
    plot.setTrendData({ { stamp(0), 1.0 }, { stamp(40), 1.0 } });
    const QwtScaleDraw* draw = plot.axisScaleDraw(QwtPlot::xBottom);
    // 31.7 must be cut to 31 and not rounded to 32, which would be 2 April.
    EXPECT_EQ(draw->label(31.7).text(), QLocale::system().toString(QDate(2015, 4, 1), QLocale::ShortFormat));
    EXPECT_EQ(TrendingCurvePlot::dateFromString(QStringLiteral("2015 03 07 - 09:05:02")), QDate(2015, 3, 7));
    // Ten characters are too short, even though the date itself is complete.
    EXPECT_FALSE(TrendingCurvePlot::dateFromString(QStringLiteral("2015 03 07")).isValid());
    // Long enough, but splitting at spaces gives "2015-03-07", "-" and "09", whose first two
    // fields are no numbers.
    EXPECT_FALSE(TrendingCurvePlot::dateFromString(QStringLiteral("2015-03-07 - 09")).isValid());
}

TEST_F(PlotTest, ValueAxisRisesAboveTheLargestValueInRoundSteps)
{
    // The maximum is the largest value plus one, rounded up: 49.1 gives 51. Each step changes only
    // above its limit of 20, 50 or 100, so 51 already takes 5.
    const struct {
        double largest, maximum, step;
    } cases[] = { { 0.2, 2, 1 }, { 0.8, 2, 1 }, { 19.5, 21, 2 }, { 49.1, 51, 5 }, { 99.2, 101, 10 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.largest);
        plot.setTrendData({ { stamp(0), 0.1 }, { stamp(1), c.largest } });
        EXPECT_DOUBLE_EQ(plot.maximum(), c.maximum);
        EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), c.maximum);
        EXPECT_DOUBLE_EQ(plot.axisStepSize(QwtPlot::yLeft), c.step);
    }
    // No data keeps the axis where it was.
    plot.setTrendData({});
    // 101 is left over from the last case, because an empty map returns before the maximum is
    // computed.
    EXPECT_DOUBLE_EQ(plot.maximum(), 101);
    EXPECT_EQ(plot.pointCount(), 0);
    EXPECT_EQ(plot.curve()->dataSize(), size_t(0));
}

TEST_F(PlotTest, ThresholdBandSitsAtItsShareOfTheAxis)
{
    plot.setTrendData({ { stamp(0), 0.8 } }); // maximum 2
    // With maximum 2, threshold 1 splits the gradient at 0.5. Thresholds 2 and 0 would put the
    // split at 0 and 1, and are held at 0.01 and 0.99 so that the stops on either side still fit.
    const struct {
        double threshold;
        const char* stops;
    } cases[] = {
        { 1.0, "stop:0.49 rgba(255, 0, 0, 50), stop:0.5 rgba(255, 255, 0, 200), stop:0.51 rgba(0, 255, 0, 50)" },
        { 2.0, "stop:0 rgba(255, 0, 0, 50), stop:0.01 rgba(255, 255, 0, 200), stop:0.02 rgba(0, 255, 0, 50)" },
        { 0.0, "stop:0.98 rgba(255, 0, 0, 50), stop:0.99 rgba(255, 255, 0, 200), stop:1 rgba(0, 255, 0, 50)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        plot.setThreshold(c.threshold);
        EXPECT_TRUE(plot.canvas()->styleSheet().contains(QLatin1String(c.stops)))
            << plot.canvas()->styleSheet().toStdString();
    }
}

TEST_F(PlotTest, SymbolsShrinkFromTwentyOnePoints)
{
    // 20 is the last count with large symbols.
    const struct {
        int points, curve, marker;
    } cases[] = { { 20, 10, 5 }, { 21, 5, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        plot.setTrendData(daily(c.points));
        EXPECT_EQ(plot.curve()->symbol()->size(), QSize(c.curve, c.curve));
        EXPECT_EQ(plot.marker()->symbol()->size(), QSize(c.marker, c.marker));
    }
}

TEST_F(PlotTest, APointIsMarkedOnlyWithinTwentyFivePixels)
{
    plot.setTrendData({ { stamp(0), 0.5 }, { stamp(10), 1.5 } });
    showLaidOut();
    const QPointF p = canvasPoint(0);
    // The offsets straddle the limit of 25. The point rarely sits on a whole pixel, so the
    // expected result comes from the computed distance and not from dx: a point at x 40.4 probed
    // at 65 is 24.6 away and still counts.
    for (int dx = 20; dx <= 30; ++dx) {
        SCOPED_TRACE(dx);
        const QPoint probe(qFloor(p.x()) + dx, qRound(p.y()));
        const double distance = QLineF(p, QPointF(probe)).length();
        // A new plot for each probe, because a miss leaves an earlier mark visible and would spoil
        // the check of the marker.
        TrendingCurvePlot fresh;
        fresh.initPlot();
        fresh.resize(plot.size());
        fresh.setTrendData({ { stamp(0), 0.5 }, { stamp(10), 1.5 } });
        fresh.show();
        fresh.replot();
        EXPECT_EQ(fresh.selectPointAt(probe), distance < 25.0) << distance;
        EXPECT_EQ(fresh.marker()->isVisible(), distance < 25.0);
    }
    ASSERT_TRUE(plot.selectPointAt(p.toPoint()));
    EXPECT_EQ(plot.selectedIndex(), 0);
    EXPECT_EQ(plot.toolTipText(), QStringLiteral("%1 : \u2206E 0.50").arg(QDate(2015, 3, 1).toString(Qt::TextDate)));
    // A miss leaves the mark where it was.
    EXPECT_FALSE(plot.selectPointAt(QPoint(-500, -500)));
    EXPECT_EQ(plot.selectedIndex(), 0);
    EXPECT_TRUE(plot.marker()->isVisible());
}

TEST_F(PlotTest, RemovingADayAsksAndAnnouncesItsDate)
{
    plot.setTrendData({ { stamp(0, 9), 0.5 }, { stamp(0, 18), 0.7 }, { stamp(5), 1.5 } });
    showLaidOut();
    QSignalSpy removed(&plot, &TrendingCurvePlot::sgRemoveDate);
    {
        // The inner block destroys this object before the second Answers registers; otherwise its
        // destructor would unregister the second one.
        Answers no(QMessageBox::No);
        ASSERT_TRUE(plot.selectPointAt(canvasPoint(0).toPoint()));
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&plot, &del);
        EXPECT_EQ(no.texts.size(), 1);
        EXPECT_TRUE(removed.isEmpty());
        // Declining keeps the mark, so the same day can be removed by the next key press.
        EXPECT_TRUE(plot.marker()->isVisible());
    }
    Answers yes(QMessageBox::Yes);
    // Far from every point the marked one stays the one removed.
    EXPECT_FALSE(plot.selectPointAt(QPoint(-500, -500)));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&plot, &backspace);
    ASSERT_EQ(removed.size(), 1);
    // The signal carries the first ten characters of the stamp, which stand for both stamps of
    // that day.
    EXPECT_EQ(removed.first().first().toString(), QStringLiteral("2015 03 01"));
    // The question shows the first 15 characters of the tool tip, so the expected text is cut in
    // the same way.
    const QString day = QStringLiteral("%1 : ").arg(QDate(2015, 3, 1).toString(Qt::TextDate)).left(15);
    EXPECT_EQ(yes.texts, QStringList(QStringLiteral("Do you want to remove %1?").arg(day)));
    EXPECT_FALSE(plot.marker()->isVisible());
    EXPECT_EQ(plot.selectedIndex(), -1);
    // Nothing marked: Delete asks nothing.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&plot, &del);
    EXPECT_EQ(yes.texts.size(), 1);
}

} // namespace
