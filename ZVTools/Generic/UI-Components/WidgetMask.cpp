/*
 * Covers a rectangle of its parent with black that fades in and out, and passes drops landing on
 * it on as a signal. showMask() and hideMask() start the fade; finishAnimation() then settles the
 * state, restarting the spinner or collapsing the widget.
 */
#include "WidgetMask.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPaintEvent>
#include <QPainter>

#include "CheckedConnect.h"

WidgetMask::WidgetMask(QWidget* parent)
    : QWidget(parent)
    , m_timer(this)
    , m_animation(this, "opacity", this)
{
    m_timer.start(75);
    checkedConnect(&m_timer, SIGNAL(timeout()), this, SLOT(timesup()));
    setAcceptDrops(true);
    m_animation.setDuration(250);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    checkedConnect(&m_animation, SIGNAL(finished()), this, SLOT(finishAnimation()));
}

void WidgetMask::setOpacity(int opacity)
{
    m_opacity = opacity;
    update();
}

void WidgetMask::showMask(const QRect& rect)
{
    setGeometry(rect);
    raise();
    // No start value is set, so the fade begins at the current opacity.
    m_animation.setEndValue(150);
    m_animation.start();
}

void WidgetMask::hideMask()
{
    m_animation.setEndValue(0);
    m_animation.start();
}

void WidgetMask::finishAnimation()
{
    if (m_opacity < 1) {
        // An empty rectangle keeps the faded-out mask from taking mouse events and drops meant for
        // the widgets below.
        setGeometry(QRect(0, 0, 0, 0));
        m_timer.stop();
    } else {
        m_frame = 0;
        m_timer.start(75);
    }
}

void WidgetMask::timesup()
{
    // Runs from 1 to m_spokes and back to 1; 0 is the state before the first tick.
    m_frame = m_frame < m_spokes ? m_frame + 1 : 1;
    update();
}

void WidgetMask::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, QColor(0, 0, 0, qBound(0, m_opacity, 255)));
    if (!m_showWaitCursor)
        return;
    painter.translate((exposed.left() + exposed.right()) / 2, (exposed.top() + exposed.bottom()) / 2);
    const int n = m_spokes;
    for (int i = 0; i < n; ++i) {
        // The brightest spoke leads a fading tail: with 16 spokes and frame 1, spoke 2 gets 255,
        // spoke 1 240, spoke 0 224 and spoke 3 16.
        const int grey = 255 - (((n + m_frame + 1 - i) % n) * 255 / n);
        painter.fillRect(QRect(QPoint(-3, -45), QPoint(2, -21)), QColor(grey, grey, grey, 255));
        painter.rotate(360 / n);
    }
}

void WidgetMask::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void WidgetMask::dropEvent(QDropEvent* event)
{
    emit sgDropFile(event);
}
