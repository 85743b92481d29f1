/*
 * Slides pages by animating two of them at once, the current one out and the target in, over the
 * same offset. The next, previous and index requests all end in slideInWidget, which sets m_active
 * and starts the animations; animationDoneSlot then makes the target current, puts the old page
 * back in place and clears m_active. Until then currentIndex() still names the outgoing page.
 */
#include "SlidingStackedWidget.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

SlidingStackedWidget::SlidingStackedWidget(QWidget* parent)
    : QStackedWidget(parent)
{
}

void SlidingStackedWidget::setSpeed(int speed)
{
    m_speed = speed;
}

void SlidingStackedWidget::setAnimation(QEasingCurve::Type animationtype)
{
    m_animationType = animationtype;
}

void SlidingStackedWidget::setVerticalMode(bool vertical)
{
    m_vertical = vertical;
}

void SlidingStackedWidget::setWrap(bool wrap)
{
    m_wrap = wrap;
}

void SlidingStackedWidget::slideInNext()
{
    const int current = currentIndex();
    if (m_wrap || current < count() - 1)
        slideInIdx(current + 1);
}

void SlidingStackedWidget::slideInPrev()
{
    const int current = currentIndex();
    if (m_wrap || current > 0)
        slideInIdx(current - 1);
}

void SlidingStackedWidget::slideInIdx(int idx, t_direction direction)
{
    const int pages = count();
    if (pages == 0)
        return;
    // The direction is forced here because slideInWidget compares indexes: from index 3 of 4
    // pages, 4 becomes 0, and 0 < 3 would slide backwards.
    if (idx >= pages) {
        direction = m_vertical ? SlideTopToBottom : SlideRightToLeft;
        idx %= pages;
    } else if (idx < 0) {
        direction = m_vertical ? SlideBottomToTop : SlideLeftToRight;
        // A negative remainder stays negative in C++, so the page count is added: with 4 pages, -1
        // gives (-1 + 4) % 4 = 3.
        idx = (idx % pages + pages) % pages;
    }
    slideInWidget(widget(idx), direction);
}

void SlidingStackedWidget::slideInWidget(QWidget* target, t_direction direction)
{
    if (m_active)
        return;
    m_active = true;
    const int now = currentIndex();
    const int next = indexOf(target);
    if (now == next || now < 0 || next < 0) {
        m_active = false;
        return;
    }
    if (direction == SlideAutomatic) {
        if (now < next)
            direction = m_vertical ? SlideTopToBottom : SlideRightToLeft;
        else
            direction = m_vertical ? SlideBottomToTop : SlideLeftToRight;
    }

    const int width = frameRect().width();
    const int height = frameRect().height();
    QWidget* current = widget(now);
    target->setGeometry(0, 0, width, height);

    QPoint offset;
    switch (direction) {
    case SlideLeftToRight:
        offset = QPoint(width, 0);
        break;
    case SlideRightToLeft:
        offset = QPoint(-width, 0);
        break;
    case SlideTopToBottom:
        offset = QPoint(0, height);
        break;
    case SlideBottomToTop:
        offset = QPoint(0, -height);
        break;
    case SlideAutomatic:
        break;
    }

    m_nowPosition = current->pos();
    const QPoint nextPosition = target->pos();
    // The target starts one offset before its place: with a width of 800, SlideRightToLeft has the
    // offset -800, so the target runs from x = 800 to 0 while the current page runs from 0 to
    // -800.
    target->move(nextPosition - offset);
    target->show();
    target->raise();

    auto* outgoing = new QPropertyAnimation(current, "pos");
    outgoing->setDuration(m_speed);
    outgoing->setEasingCurve(m_animationType);
    outgoing->setStartValue(m_nowPosition);
    outgoing->setEndValue(m_nowPosition + offset);
    auto* incoming = new QPropertyAnimation(target, "pos");
    incoming->setDuration(m_speed);
    incoming->setEasingCurve(m_animationType);
    incoming->setStartValue(nextPosition - offset);
    incoming->setEndValue(nextPosition);

    auto* group = new QParallelAnimationGroup(this);
    group->addAnimation(outgoing);
    group->addAnimation(incoming);
    connect(group, &QParallelAnimationGroup::finished, this, &SlidingStackedWidget::animationDoneSlot);
    m_now = now;
    m_next = next;
    m_outgoing = current;
    m_incoming = target;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlidingStackedWidget::animationDoneSlot()
{
    // The outgoing page stays current when the incoming one went away during the slide.
    const bool arrived = m_incoming && indexOf(m_incoming) >= 0;
    if (arrived)
        setCurrentWidget(m_incoming);
    if (m_outgoing) {
        if (arrived)
            m_outgoing->hide();
        // The animation left this page one offset away; it is moved back for its next showing.
        m_outgoing->move(m_nowPosition);
    }
    // Cleared before the signal, so that a directly connected slot can start the next slide.
    m_active = false;
    emit animationFinished();
}
