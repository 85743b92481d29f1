#include "ZVShrinkWidget.h"

#include <QMoveEvent>
#include <QResizeEvent>

ZVShrinkWidget::ZVShrinkWidget(QWidget* parent)
    : QWidget(parent)
    , m_position(pos())
{
}

void ZVShrinkWidget::expand()
{
    setGeometry(m_position.x(), m_position.y(), m_largestWidth, m_largestHeight);
    show();
}

void ZVShrinkWidget::collapse()
{
    hide();
    setGeometry(m_position.x(), m_position.y(), m_largestWidth, 0);
}

void ZVShrinkWidget::onHide()
{
    hide();
}

void ZVShrinkWidget::onShow()
{
    show();
}

void ZVShrinkWidget::resizeEvent(QResizeEvent* event)
{
    m_largestHeight = qMax(m_largestHeight, event->size().height());
    m_largestWidth = qMax(m_largestWidth, event->size().width());
    QWidget::resizeEvent(event);
}

void ZVShrinkWidget::moveEvent(QMoveEvent* event)
{
    m_position = event->pos();
    QWidget::moveEvent(event);
}
