/*
 * Reduces a map of time stamps and values to one point per day and draws it over a red-to-green
 * background split at the threshold. setTrendData fills the parallel lists m_dates, m_x and m_y,
 * then calls setThreshold, which rebuilds background and axes from them, so the lists must be
 * complete by then. Mouse, menu and key input share the point that selectPointAt stores in
 * m_selected. Removing a day only emits a signal; the lists stay as they are until setTrendData is
 * called again. initPlot has to come first, as it creates curve, marker and menu action.
 */
#include "TrendingCurvePlot.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPdfWriter>
#include <QTimer>
#include <QToolTip>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_renderer.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>

#include <cmath>

#include "Customization.h"
#include "FileChoiceService.h"
#include "PromptService.h"

DateScaleDraw::DateScaleDraw(const QDate& base)
    : m_base(base)
{
}

// The cast drops the fraction, so a tick at 31.7 is labelled as day 31 after the base.
QwtText DateScaleDraw::label(double value) const
{
    return QwtText(QLocale::system().toString(m_base.addDays(qint64(value)), QLocale::ShortFormat));
}

TrendingCurvePlot::TrendingCurvePlot(QWidget* parent)
    : QwtPlot(parent)
{
    setEnabled(true);
    setObjectName(QStringLiteral("_trendingCurvePlot"));
    setMouseTracking(true);
}

TrendingCurvePlot::~TrendingCurvePlot() = default;

void TrendingCurvePlot::initPlot()
{
    // Automatic redrawing is off while the items are attached and styled, and comes back on as the
    // last step.
    setAutoReplot(false);

    auto* grid = new QwtPlotGrid;
    grid->enableXMin(false);
    grid->enableYMin(false);
    QPen gridPen(QBrush(Qt::black, Qt::SolidPattern), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    grid->setMajorPen(gridPen);
    grid->attach(this);

    m_marker = new QwtPlotMarker(QString());
    m_marker->attach(this);
    m_marker->hide();

    m_curve = new QwtPlotCurve(QStringLiteral("CurveDeltaE"));
    m_curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    m_curve->setPen(QPen(Qt::white));
    m_curve->setYAxis(QwtPlot::yLeft);
    m_curve->attach(this);
    setSymbols(10, 5);

    // The plot is the action's parent, so the action outlives the short-lived menus that
    // contextMenuEvent adds it to.
    m_removeAction = new QAction(tr("Remove Date"), this);
    connect(m_removeAction, &QAction::triggered, this, &TrendingCurvePlot::onRemoveDate);

    canvas()->setMouseTracking(true);
    canvas()->setCursor(Qt::ArrowCursor);

    setAutoReplot(true);
}

// Curve and marker each own their symbol and delete the previous one, so every call creates a
// separate symbol for each.
void TrendingCurvePlot::setSymbols(int curveSide, int markerSide)
{
    if (m_curve)
        m_curve->setSymbol(new QwtSymbol(
            QwtSymbol::Ellipse, QBrush(Qt::white, Qt::SolidPattern), QPen(Qt::white), QSize(curveSide, curveSide)));
    if (m_marker)
        m_marker->setSymbol(new QwtSymbol(
            QwtSymbol::Ellipse, QBrush(Qt::black, Qt::SolidPattern), QPen(Qt::black), QSize(markerSide, markerSide)));
}

void TrendingCurvePlot::setThreshold(double threshold)
{
    m_threshold = threshold;
    // Keeps the division below away from zero.
    if (m_maximum < 1.0)
        m_maximum = 1.0;
    // The gradient runs from top to bottom, so the split is the share of the axis above the
    // threshold: threshold 0.5 of maximum 2 gives 0.75. The limits keep the neighbouring stops at
    // s - 0.01 and s + 0.01 within 0 to 1.
    const double s = qBound(0.01, 1.0 - m_threshold / m_maximum, 0.99);
    const auto stop = [](double v) { return QString::number(v, 'g', 6); };
    canvas()->setStyleSheet(QStringLiteral("background: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
                                           "stop:0 rgba(255, 0, 0, 50), stop:%1 rgba(255, 0, 0, 50), "
                                           "stop:%2 rgba(255, 255, 0, 200), stop:%3 rgba(0, 255, 0, 50), "
                                           "stop:1.0 rgba(0, 255, 0, 50));")
                                .arg(stop(s - 0.01), stop(s), stop(s + 0.01)));
    plotLayout()->setAlignCanvasToScales(true);
    setAxisTitle(QwtPlot::xBottom, tr("Date"));

    int span = 1;
    QDate base = QDate::currentDate();
    // m_dates is in ascending order, so its first and last entries bound the axis. Without data
    // the axis starts at today and spans one day.
    if (!m_dates.isEmpty()) {
        base = dateFromString(m_dates.first());
        span = qMax(1, int(base.daysTo(dateFromString(m_dates.last()))));
    }
    setAxisScaleDraw(QwtPlot::xBottom, new DateScaleDraw(base));
    // About twenty steps cover the span, with one step of margin at each end: 45 days give step 2
    // and an axis from -2 to 47.
    const int step = qMax(1, span / 20);
    setAxisScale(QwtPlot::xBottom, -step, span + step, step);
    setAxisMaxMajor(QwtPlot::xBottom, 1);
    setAxisMaxMinor(QwtPlot::xBottom, 0);
    setAxisLabelRotation(QwtPlot::xBottom, -50.0);
    setAxisLabelAlignment(QwtPlot::xBottom, Qt::AlignLeft | Qt::AlignBottom);

    enableAxis(QwtPlot::yLeft, true);
    setAxisTitle(QwtPlot::yLeft, QStringLiteral("\u2206E"));
    const double valueStep = m_maximum > 100 ? 10 : m_maximum > 50 ? 5 : m_maximum > 20 ? 2 : 1;
    setAxisScale(QwtPlot::yLeft, 0, m_maximum, valueStep);
    replot();
}

QDate TrendingCurvePlot::dateFromString(const QString& timeStamp)
{
    // A bare date such as "2015 03 07" has 10 characters and is refused. Fields that are not
    // numbers become 0, which also gives an invalid date.
    if (timeStamp.size() < 11)
        return QDate();
    const QStringList fields = timeStamp.split(QLatin1Char(' '));
    if (fields.size() < 3)
        return QDate();
    return QDate(fields.at(0).toInt(), fields.at(1).toInt(), fields.at(2).toInt());
}

void TrendingCurvePlot::clearSelection()
{
    if (m_marker)
        m_marker->hide();
    m_selected = -1;
}

void TrendingCurvePlot::setTrendData(const QMap<QString, double>& data)
{
    m_dates.clear();
    clearSelection();
    m_x.clear();
    m_y.clear();

    // The map sorts its keys as text, and with zero-padded fields that is order of time, so the
    // first key is the earliest day.
    const QString first = data.isEmpty() ? QString() : data.firstKey();
    // An empty map ends here too, since an empty string splits into one field. m_maximum keeps its
    // former value.
    if (first.split(QLatin1Char(' ')).size() < 3) {
        if (m_curve)
            m_curve->setSamples(QVector<QPointF>());
        setThreshold(m_threshold);
        return;
    }
    const QDate firstDay = dateFromString(first);
    QDate groupDate;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        const QDate day = dateFromString(it.key());
        // Stamps of one day are neighbours in the map, so comparing with the previous day is
        // enough. Values 0.3, 0.6 and 0.9 on one day become one point of 0.9 under the first
        // stamp. The isEmpty test admits a first stamp whose invalid day equals the initial
        // groupDate.
        if (m_dates.isEmpty() || day != groupDate) {
            groupDate = day;
            m_dates.append(it.key());
            // A stamp without a valid date counts as the first day rather than at a wild position.
            m_x.append(day.isValid() && firstDay.isValid() ? double(firstDay.daysTo(day)) : 0.0);
            m_y.append(it.value());
        } else {
            m_y.last() = it.value();
        }
    }
    double largest = 1.0;
    for (double y : qAsConst(m_y))
        largest = qMax(largest, y);
    // Leaves at least one unit above the highest point: 0.8 gives 2 and 19.5 gives 21.
    m_maximum = std::ceil(largest + 1);

    QVector<QPointF> samples;
    samples.reserve(m_x.size());
    for (int i = 0; i < m_x.size(); ++i)
        samples.append(QPointF(m_x.at(i), m_y.at(i)));
    if (m_curve)
        m_curve->setSamples(samples);
    setThreshold(m_threshold);
    if (m_x.size() <= 20)
        setSymbols(10, 5);
    else
        setSymbols(5, 2);
    replot();
    update();
    repaint();
}

bool TrendingCurvePlot::selectPointAt(const QPoint& pos)
{
    // Stored even when nothing is hit, because onRedrawMarker repeats the search from this
    // position.
    m_lastProbe = pos;
    if (!m_curve || m_x.isEmpty())
        return false;
    double distance = 0;
    // Samples and lists have the same order, so the curve's index is valid for m_x, m_y and
    // m_dates.
    const int index = m_curve->closestPoint(pos, &distance);
    if (index < 0 || index >= m_x.size() || distance >= 25.0)
        return false;
    m_selected = index;
    const double x = m_x.at(index);
    const double y = m_y.at(index);
    const QPoint onCanvas(int(transform(QwtPlot::xBottom, x)), int(transform(QwtPlot::yLeft, y)));
    m_markerScreenPos = canvas()->mapToGlobal(onCanvas);
    m_toolTip = QStringLiteral("%1 : \u2206E %2")
                    .arg(dateFromString(m_dates.at(index)).toString(Qt::TextDate))
                    .arg(QString::number(y, 'f', 2));
    m_marker->setValue(x, y);
    m_marker->show();
    return true;
}

void TrendingCurvePlot::mouseMoveEvent(QMouseEvent* event)
{
    // The event reaches the plot, whose canvas is inset by the axes, hence the detour through
    // global coordinates.
    if (selectPointAt(canvas()->mapFromGlobal(event->globalPos())))
        QToolTip::showText(m_markerScreenPos, m_toolTip, this);
    else
        QToolTip::showText(QPoint(), QString());
}

void TrendingCurvePlot::leaveEvent(QEvent* event)
{
    QToolTip::showText(QPoint(), QString());
    QwtPlot::leaveEvent(event);
}

void TrendingCurvePlot::contextMenuEvent(QContextMenuEvent* event)
{
    if (!selectPointAt(canvas()->mapFromGlobal(event->globalPos())))
        return;
    QMenu menu(this);
    menu.addAction(m_removeAction);
    menu.exec(m_markerScreenPos);
}

void TrendingCurvePlot::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        onRemoveDate();
        return;
    }
    QwtPlot::keyPressEvent(event);
}

void TrendingCurvePlot::showEvent(QShowEvent* event)
{
    clearSelection();
    QwtPlot::showEvent(event);
}

void TrendingCurvePlot::onRemoveDate()
{
    if (!m_marker || !m_marker->isVisible() || m_selected < 0 || m_selected >= m_dates.size())
        return;
    // Cuts "2015 03 07 - 09:05:02" to "2015 03 07", the prefix that all stamps of that day share.
    m_dateToRemove = m_dates.at(m_selected).left(10);
    const QMessageBox::StandardButton answer
        = PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question,
            Customization::getInstance()->applicationName(), tr("Do you want to remove %1?").arg(m_toolTip.left(15)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes)
        return;
    // The selection goes before the signal, so a directly connected slot already finds the plot
    // without a marked point.
    clearSelection();
    emit sgRemoveDate(m_dateToRemove);
    // The timer is bound to this object and lapses if the plot is destroyed within the 800 ms.
    QTimer::singleShot(800, this, &TrendingCurvePlot::onRedrawMarker);
}

void TrendingCurvePlot::onRedrawMarker()
{
    selectPointAt(m_lastProbe);
}

void TrendingCurvePlot::onSavePlotAsPDF()
{
    const QString path = FileChoiceService::instance()->saveFileName(
        this, tr("PDF File Name"), QString(), tr("PDF Documents (*.pdf)"));
    if (path.isEmpty())
        return;
    QPdfWriter writer(path);
    // At the screen's resolution, fonts and symbols keep their proportion to the plot. The page is
    // set up before the painter starts on it.
    writer.setResolution(logicalDpiX());
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setCreator(Customization::getInstance()->applicationName());
    QwtPlotRenderer renderer;
    QPainter painter(&writer);
    renderer.render(this, &painter, QRectF(painter.viewport()));
}
