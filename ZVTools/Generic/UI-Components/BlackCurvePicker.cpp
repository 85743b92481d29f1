/*
 * Turns mouse events on the plot's canvas into edits of the control points. A press selects a near
 * point or asks through sgAddPoint for a new one, and later moves drag the selected point and
 * write the curve's samples. The selected index is kept both here and in the plot, whose key
 * handler reports it for removal, so the two are set together. The curve pointer is fetched from
 * the plot again before each use.
 */
#include "BlackCurvePicker.h"

#include <QApplication>
#include <QMouseEvent>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

#include <algorithm>
#include <vector>

#include "BlackCurvePlot.h"

namespace {

const QEvent::Type kMarkAgain = QEvent::Type(QEvent::User);

double clampPercent(double value)
{
    return std::min(100.0, std::max(0.0, value));
}

} // namespace

BlackCurvePicker::BlackCurvePicker(BlackCurvePlot* plot)
    : QObject(plot)
    , m_plot(plot)
    , m_curve(plot->_pointCurve)
{
    QWidget* canvas = plot->canvas();
    m_canvas = canvas;
    canvas->installEventFilter(this);
    // The canvas needs the keyboard focus: key presses it does not handle go on to its parent, the
    // plot, which reacts to Delete and Backspace.
    canvas->setFocusPolicy(Qt::StrongFocus);
    canvas->setCursor(Qt::ArrowCursor);
    canvas->setFocus(Qt::OtherFocusReason);
    canvas->setWhatsThis(tr("Move points with left mouse button"));
}

bool BlackCurvePicker::event(QEvent* event)
{
    if (event->type() == kMarkAgain) {
        markSelectedPoint(true);
        return true;
    }
    return QObject::event(event);
}

bool BlackCurvePicker::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* canvas = m_canvas.data();
    if (!canvas || watched != canvas)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_plot->replot();
        selectPointAt(static_cast<QMouseEvent*>(event)->pos());
        return true;
    case QEvent::MouseButtonRelease:
        canvas->setCursor(Qt::CrossCursor);
        return true;
    case QEvent::MouseMove:
        dragSelectedPointTo(static_cast<QMouseEvent*>(event)->pos());
        return true;
    case QEvent::FocusIn:
        markSelectedPoint(true);
        canvas->setCursor(Qt::CrossCursor);
        break;
    case QEvent::Paint:
        // The selection is marked again once the canvas is drawn.
        QApplication::postEvent(this, new QEvent(kMarkAgain));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The index is not checked here; marking and dragging test it against the curve's size themselves.
void BlackCurvePicker::onSelectKLPoint(int index)
{
    _selectedPoint = index;
    m_plot->_selectedPoint = index;
}

void BlackCurvePicker::markSelectedPoint(bool show)
{
    m_curve = m_plot->_pointCurve;
    if (!m_curve || _selectedPoint < 0 || _selectedPoint >= int(m_curve->dataSize())) {
        m_marked = false;
        return;
    }
    const int count = int(m_curve->dataSize());
    // The first two points and the last one are never marked. With 6 points, indices 2 to 4 can
    // be; with 3 points, none.
    m_marked = show && _selectedPoint >= 2 && _selectedPoint <= count - 2;
}

void BlackCurvePicker::selectPointAt(const QPoint& pos)
{
    m_curve = m_plot->_pointCurve;
    _selectedPoint = -1;
    double distance = 1e10;
    const int index = m_curve ? m_curve->closestPoint(pos, &distance) : -1;
    const int count = m_curve ? int(m_curve->dataSize()) : 0;
    // Closer than 10 pixels; a point exactly 10 away, up to rounding, is not taken.
    if (count > 0 && index >= 0 && distance < 10.0 - 1e-6) {
        _selectedPoint = index;
        markSelectedPoint(true);
        m_plot->canvas()->setCursor(Qt::ClosedHandCursor);
        if (index >= 2 && index <= count - 2)
            emit sgSwitch2CustomMode();
    } else {
        const int xAxis = m_curve ? m_curve->xAxis() : int(QwtPlot::xBottom);
        const int yAxis = m_curve ? m_curve->yAxis() : int(QwtPlot::yRight);
        // The pixel position becomes axis values, and the signal carries them cut to whole
        // percent: 42.7 is sent as 42.
        const double x = m_plot->invTransform(xAxis, pos.x());
        const double y = m_plot->invTransform(yAxis, pos.y());
        // At most 12 points come about.
        if (count <= 11)
            emit sgAddPoint(int(x), int(y));
        markSelectedPoint(false);
    }
    // Read after the signals, so a selection that a directly connected slot made through
    // onSelectKLPoint() is kept.
    m_plot->_selectedPoint = _selectedPoint;
}

void BlackCurvePicker::dragSelectedPointTo(const QPoint& pos)
{
    m_curve = m_plot->_pointCurve;
    if (_selectedPoint < 0 || !m_curve)
        return;
    const int n = int(m_curve->dataSize());
    const int s = _selectedPoint;
    // The first point never moves. Point 1 slides along the x axis at y 0, the last one moves up
    // and down at x 100, and those between move both ways.
    if (s == 0 || s >= n)
        return;
    const double pointerX = m_plot->invTransform(m_curve->xAxis(), pos.x());
    const double pointerY = m_plot->invTransform(m_curve->yAxis(), pos.y());
    std::vector<double> X(static_cast<size_t>(n)), Y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (i != s) {
            const QPointF p = m_curve->sample(size_t(i));
            X[size_t(i)] = clampPercent(p.x());
            Y[size_t(i)] = clampPercent(p.y());
            continue;
        }
        if (s == 1) {
            X[1] = pointerX;
            Y[1] = 0;
        } else if (s == n - 1) {
            X[size_t(s)] = 100;
            Y[size_t(s)] = pointerY;
        } else {
            X[size_t(s)] = pointerX <= X[size_t(s - 1)] ? X[size_t(s - 1)] : pointerX;
            Y[size_t(s)] = pointerY;
        }
        X[size_t(s)] = clampPercent(X[size_t(s)]);
        Y[size_t(s)] = clampPercent(Y[size_t(s)]);
        // The points left of the dragged one never lie above it.
        for (int j = s; j >= 1; --j) {
            if (Y[size_t(j - 1)] > Y[size_t(s)]) {
                Y[size_t(j - 1)] = Y[size_t(s)];
                emit sgPointChanged(j - 1, int(X[size_t(j - 1)]), int(Y[size_t(j - 1)]));
            }
        }
    }
    if (s != n - 1) {
        // Read from the curve: the right neighbour was not changed above.
        const QPointF right = m_curve->sample(size_t(s + 1));
        // Keeps the point at least 1 left of its right neighbour and below it. With the neighbour
        // at (60, 50), a pointer at (59.5, 70) gives (59, 49).
        if (X[size_t(s)] >= right.x() - 1)
            X[size_t(s)] = right.x() - 1;
        if (Y[size_t(s)] >= right.y())
            Y[size_t(s)] = right.y() - 1;
        X[size_t(s)] = clampPercent(X[size_t(s)]);
        Y[size_t(s)] = clampPercent(Y[size_t(s)]);
    }
    // The signal carries whole percent while the curve keeps the fractions. It is sent before
    // setSamples(), so a directly connected slot still finds the old samples in the curve.
    emit sgPointChanged(s, int(X[size_t(s)]), int(Y[size_t(s)]));
    m_curve->setSamples(X.data(), Y.data(), n);
    markSelectedPoint(true);
    m_plot->replot();
}
